"""What an export of a backup must hold, computed from the backup's files
alone: each account's rows as the account's own list shows them (ordinary
transactions, a transfer in both accounts with opposite signs, the amount in
the account's currency written with two decimals), records the handheld
marked deleted left out. Also the backups the importer checks run on."""

import datetime
import os
import re
import sys
from dataclasses import dataclass
from decimal import Decimal, ROUND_HALF_UP

import ruvpdb
from ruvpdb import Backup, Transaction, ATTR_DELETED, ATTR_DIRTY

CLEARED, BILLABLE, RECEIPT = 1, 2, 8


def day(y, m, d):
    return datetime.date(y, m, d).toordinal() - ruvpdb.EPOCH_ORDINAL


def calendar_date(days):
    return datetime.date.fromordinal(ruvpdb.EPOCH_ORDINAL + days)


def written(value, precision=2):
    """An amount as its text has it: taken to 16 significant digits, then
    rounded to `precision` decimals."""
    return Decimal("%.16g" % value).quantize(Decimal(1).scaleb(-precision), ROUND_HALF_UP)


@dataclass
class Row:
    uid: int
    account: int              # the account whose statement holds the row
    date: datetime.date
    amount: Decimal
    description: str
    note: str                 # line breaks as "|"
    category: str             # "" for none
    project: str
    trip: str
    transfer_to: str          # a transfer's other account, "" for other rows
    other_currency: bool      # a transfer between accounts of different currencies
    held: bool                # the record is the statement's account's (not a transfer's other side)
    cleared: bool

    @property
    def key(self):
        return (self.date, self.amount)


def _name(entries, ident):
    return next((e[1] for e in entries if e[0] == ident), "") if ident else ""


def statements(backup, deleted=False, date_from=None, only=None):
    """{account id: [Row]} in record order, for every account (or `only`);
    with `deleted` the rows of the records marked deleted instead."""
    currency_of = {a[0]: a[2] for a in backup.accounts}
    result = {a[0]: [] for a in backup.accounts if only is None or a[0] == only}
    for record in backup.regular:
        if record.deleted != deleted or not record.data:
            continue
        t = Transaction.decode(record.data)
        if date_from and calendar_date(t.date) < date_from:
            continue
        for account in (t.account, t.transfer) if t.transfer else (t.account,):
            if account not in result:
                continue
            sign = -1 if t.transfer and account == t.transfer else 1
            amount = t.amount if currency_of.get(account) == t.currency else t.amount * t.rate
            other = t.account if account == t.transfer else t.transfer
            result[account].append(Row(
                uid=record.unique_id, account=account, date=calendar_date(t.date),
                amount=written(sign * amount), description=t.description,
                note=re.sub(r"\r\n|\r|\n", "|", t.note),
                category=_name(backup.categories, t.category),
                project=_name(backup.projects, t.project), trip=_name(backup.trips, t.trip),
                transfer_to=_name(backup.accounts, other) if t.transfer else "",
                other_currency=bool(t.transfer) and currency_of.get(t.account) != currency_of.get(t.transfer),
                held=account == t.account, cleared=bool(t.marks & CLEARED)))
    return result


def balance_up_to(backup, account, last_day):
    """The account's balance over its written amounts up to `last_day`."""
    return sum((r.amount for r in statements(backup, only=account)[account] if r.date <= last_day),
               Decimal("0.00"))


# The oracle: names a finance program may misread, transfers of one and of two
# currencies, a category on a transfer, a long note, deleted records, and
# amounts whose rounded sum is not the sum of their written forms.
CHECKING, SAVINGS, LONDON, EURO, CARD, EMPTY = 1, 2, 3, 4, 5, 6
USD, EUR, GBP = 1, 2, 3
CAFE, TRAVEL_AIR, FOOD_GROCERIES, BRACKETED, BOOKS, TABBED, CARET, GROCERIES = range(1, 9)
NEW_UID = 0x20001
DELETED_SINCE = "Market"  # the description of a record the next backup no longer has

LONG_NOTE = ("Dürer's engravings, bought at the museum shop on the way back; "
             "the receipt is in the blue folder.\n" + "Café au lait and a long talk about "
             "the prints, the paper and the frames. " * 6 + "\nThe end of the note: été.")


def oracle_backup():
    b = Backup()
    b.currencies = [(USD, "USD", 1.0, True), (EUR, "EUR", 1.1, False), (GBP, "GBP", 1.3, False)]
    b.accounts = [(CHECKING, "Checking", USD), (SAVINGS, "Savings été", USD),
                  (LONDON, "London Card", GBP), (EURO, "Euro Konto", EUR),
                  (CARD, "Card [old] ^2/3: x", USD), (EMPTY, "Empty account", USD)]
    b.categories = [(CAFE, "Café"), (TRAVEL_AIR, "Travel/Air"), (FOOD_GROCERIES, "Food:Groceries"),
                    (BRACKETED, "[Savings été]"), (BOOKS, "Books"), (TABBED, "Tab\there"),
                    (CARET, "Up^Down"), (GROCERIES, "Groceries")]
    b.trips = [(1, "Dürer tour"), (2, "Paris: 2003")]
    b.projects = [(1, "A/B"), (2, "Dürer"), (3, "Plain")]
    uid = iter(range(0x10001, 0x20000))
    add = lambda t, attributes=0: b.add(t, next(uid), attributes)
    add(Transaction(CHECKING, day(2002, 12, 1), 2500.00, USD, marks=CLEARED, description="Paycheck"))
    add(Transaction(CHECKING, day(2002, 12, 5), -45.67, USD, category=CAFE, trip=1, project=2,
                    marks=RECEIPT, description="Café Dürer", note="Kaffee für zwei\nsehr gut"))
    add(Transaction(CHECKING, day(2002, 12, 6), -666.66, USD, category=BOOKS,
                    description="Deleted before the sync"), ATTR_DELETED | ATTR_DIRTY)
    add(Transaction(CHECKING, day(2002, 12, 8), -120.00, USD, category=TRAVEL_AIR, project=1,
                    description="Flight/Air ticket [LHR]: ^"))
    add(Transaction(CHECKING, day(2002, 12, 10), -33.33, USD, category=FOOD_GROCERIES,
                    description=DELETED_SINCE), ATTR_DIRTY)
    add(Transaction(CHECKING, day(2002, 12, 12), -12.34, USD, category=BRACKETED,
                    description="Bracketed category"))
    add(Transaction(CHECKING, day(2002, 12, 14), -7.77, USD, category=TABBED, description="Tabbed category"))
    add(Transaction(CHECKING, day(2002, 12, 15), -8.88, USD, category=CARET, description="Caret category"))
    add(Transaction(CHECKING, day(2002, 12, 20), -300.00, USD, transfer=SAVINGS, category=BOOKS,
                    project=3, description="To savings, with a category"))
    add(Transaction(CHECKING, day(2002, 12, 22), -100.00, USD, rate=0.7693, transfer=LONDON,
                    description="Pay the London card"))
    add(Transaction(CHECKING, day(2002, 12, 23), -50.00, EUR, rate=1.1, transfer=EURO, trip=2,
                    description="Euros for the trip"))
    add(Transaction(CHECKING, day(2002, 12, 24), -10.00, EUR, rate=1.1234, trip=2,
                    description="Museum ticket"))
    add(Transaction(CHECKING, day(2003, 1, 5), -99.99, USD, category=BOOKS, project=1, trip=1,
                    marks=CLEARED | BILLABLE,
                    description="Bookshop with a description longer than thirty-two characters: Dürer",
                    note=LONG_NOTE))
    for d in (10, 11, 12):
        add(Transaction(SAVINGS, day(2003, 1, d), 1.006, USD, description="Interest été %d" % d))
    add(Transaction(CHECKING, day(2003, 2, 1), 10.004, USD, description="Refund one"))
    add(Transaction(CHECKING, day(2003, 2, 2), 10.004, USD, description="Refund two"))
    add(Transaction(CARD, day(2003, 1, 20), -25.00, USD, category=GROCERIES, description="Shop ^ with caret"))
    add(Transaction(CARD, day(2003, 1, 21), -15.50, USD, category=CAFE, description="Coffee"))
    add(Transaction(SAVINGS, day(2003, 3, 10), -200.00, USD, transfer=CARD, description="Card payment"))
    add(Transaction(LONDON, day(2003, 3, 12), -20.00, GBP, category=CAFE, description="Tea in London"))
    add(Transaction(CHECKING, day(2003, 3, 1), 100.00, USD, description=""))
    b.add(Transaction(CHECKING, day(2003, 1, 1), -900.00, USD, description="Rent", repeat=(3, 1, 0)),
          next(uid), repeating=True)
    return b


def with_empty_deleted_record():
    """The oracle with a record deleted on the handheld without its data."""
    b = oracle_backup()
    b.regular.insert(1, ruvpdb.Record(b"", 0x1FFFF, ATTR_DELETED))
    return b


def after_sync(first):
    """The next backup: the records marked deleted purged, as the conduit does
    after a sync, among them one the user deleted since the first backup
    ("Market"), the later records moved up, and one new record with a new
    unique ID."""
    b = Backup(**{k: list(v) for k, v in vars(first).items()})
    b.regular = [r for r in b.regular
                 if not r.deleted and Transaction.decode(r.data).description != DELETED_SINCE]
    b.add(Transaction(CHECKING, day(2003, 3, 15), -42.42, USD, category=CAFE,
                      description="New after the sync: Café"), NEW_UID)
    return b


def write_backups(folder):
    """The oracle's backups as folders in `folder`: (first, the one after a
    sync, the first with a deleted record without data)."""
    first = oracle_backup()
    paths = tuple(os.path.join(folder, name) for name in ("oracle-first", "oracle-second", "oracle-empty-deleted"))
    for path, backup in zip(paths, (first, after_sync(first), with_empty_deleted_record())):
        ruvpdb.write_backup(path, backup)
    return paths


if __name__ == "__main__":
    # oracle.py FOLDER: writes the backups there, to try an export by hand.
    print("\n".join(write_backups(sys.argv[1])))
