"""What an export of a backup must hold, computed from the backup's files
alone: each account's rows as the account's own list shows them (ordinary
transactions, a transfer in both accounts with opposite signs, the amount in
the account's currency written with two decimals), records the handheld
marked deleted left out. Also the backups the importer checks run on."""

import datetime
import decimal
import math
import os
import re
import sys
from collections import Counter
from dataclasses import dataclass
from decimal import Decimal, ROUND_HALF_UP

import ruvpdb
from ruvpdb import Backup, Transaction, ATTR_DELETED, ATTR_DIRTY

CLEARED, BILLABLE, RECEIPT = 1, 2, 8


def day(y, m, d):
    return datetime.date(y, m, d).toordinal() - ruvpdb.EPOCH_ORDINAL


def calendar_date(days):
    return datetime.date.fromordinal(ruvpdb.EPOCH_ORDINAL + days)


# Amounts of up to 309 digits and their sums, exact.
decimal.getcontext().prec = 400


def written(value, precision=2):
    """An amount as its text has it: taken to 16 significant digits, then
    rounded to `precision` decimals, in plain digits at any size."""
    return Decimal("%.16g" % value).quantize(Decimal(1).scaleb(-precision), ROUND_HALF_UP)


def one_line(text, joint="|"):
    """A text on one line: each line break (CR LF, CR or LF) and each other
    control character becomes `joint`."""
    return re.sub(r"\r\n|[\x00-\x1f\x7f-\x9f]", joint, text)


def joint_of(delimiter):
    """What stands for a line break: the delimiter where it is printable, else a blank."""
    return delimiter if delimiter and not re.match(r"[\x00-\x1f\x7f-\x9f]", delimiter) else " "


def missing_account_name(ident):
    return "Missing account #%d" % ident


@dataclass
class Row:
    uid: int
    account: int              # the account whose statement holds the row
    date: datetime.date
    amount: Decimal
    description: str
    note: str                 # line breaks as the joint
    category: str             # "" for none
    project: str
    trip: str
    transfer_to: str          # the other account of a transfer between two accounts, "" for other rows
    other_currency: bool      # a transfer between accounts of different currencies
    held: bool                # the record is the statement's account's (not a transfer's other side)
    cleared: bool
    kind: str = ""            # "" no transfer; "between" accounts; "itself"; "missing": the other end has no record
    other: int = 0            # a transfer's other account

    @property
    def key(self):
        return (self.date, self.amount)

    @property
    def linked(self):
        """Whether QIF links it to the other account."""
        return self.kind == "between" and not self.other_currency


def _name(entries, ident, joint="|"):
    return next((one_line(e[1], joint) for e in entries if e[0] == ident), "") if ident else ""


def _sides(t, recorded):
    """(kind, [(account, held)]): the statements that show the record."""
    if not t.transfer:
        return "", [(t.account, True)]
    if t.transfer == t.account:
        return "itself", [(t.account, True)]
    if t.account in recorded and t.transfer in recorded:
        return "between", [(t.account, True), (t.transfer, False)]
    # Once, in the account that has a record: an importer would book the
    # other end into an account that does not exist.
    return "missing", [(t.transfer, False)] if t.transfer in recorded else [(t.account, True)]


def transactions(backup, deleted=False):
    return [(record, Transaction.decode(record.data)) for record in backup.regular
            if record.deleted == deleted and record.data]


def missing_accounts(backup):
    """Accounts without a record that hold transactions of their own, in
    the order of their first one."""
    recorded = {a[0] for a in backup.accounts}
    found = []
    for _, t in transactions(backup):
        for account, _ in _sides(t, recorded)[1]:
            if account not in recorded and account not in found:
                found.append(account)
    return found


def account_names(backup, joint="|"):
    """{account id: the name an export gives it}: each name on one line,
    " #ID" after names that several accounts share ignoring case, and
    "Missing account #ID" for those without a record."""
    names = {}
    for a in backup.accounts:
        names.setdefault(a[0], one_line(a[1], joint))
    for ident in missing_accounts(backup):
        names[ident] = missing_account_name(ident)
    folded = Counter(n.casefold() for n in names.values())
    return {i: n + " #%d" % i if folded[n.casefold()] > 1 else n for i, n in names.items()}


def left_out(backup):
    """The transactions no finance program can hold: an amount that is not a number or infinite."""
    return [(record, t) for record, t in transactions(backup) if _amounts(backup, t) is None]


def _currency_of(backup, account):
    """An account's currency; one without a record takes the first account's, as the list's look-ups do."""
    currencies = {a[0]: a[2] for a in backup.accounts}
    return currencies.get(account, backup.accounts[0][2] if backup.accounts else None)


def _amounts(backup, t):
    """{account: amount} on each side that shows the record; None when one is not finite."""
    recorded = {a[0] for a in backup.accounts}
    kind, sides = _sides(t, recorded)
    ends = [t.account, t.transfer] if kind == "between" else [a for a, _ in sides]
    amounts = {}
    for account in ends:
        currency = _currency_of(backup, account)
        amount = t.amount if currency is None or currency == t.currency else t.amount * t.rate
        if not math.isfinite(amount):
            return None
        amounts[account] = amount
    return amounts


def statements(backup, deleted=False, date_from=None, only=None, joint="|", date_to=None):
    """{account id: [Row]} in record order, for every account (or `only`),
    those without a record after the others, from `date_from` to `date_to`
    where given; with `deleted` the rows of the records marked deleted
    instead."""
    recorded = {a[0] for a in backup.accounts}
    names = account_names(backup, joint)
    accounts = [a[0] for a in backup.accounts] + missing_accounts(backup)
    result = {a: [] for a in accounts if only is None or a == only}
    for record, t in transactions(backup, deleted):
        if date_from and calendar_date(t.date) < date_from or date_to and calendar_date(t.date) > date_to:
            continue
        kind, sides = _sides(t, recorded)
        amounts = _amounts(backup, t)
        if amounts is None:
            continue
        for account, held in sides:
            if account not in result:
                continue
            other = t.transfer if held else t.account
            result[account].append(Row(
                uid=record.unique_id, account=account, date=calendar_date(t.date),
                amount=written(amounts[account] if held else -amounts[account]),
                description=one_line(t.description, joint), note=one_line(t.note, joint),
                category=_name(backup.categories, t.category, joint),
                project=_name(backup.projects, t.project, joint), trip=_name(backup.trips, t.trip, joint),
                transfer_to=names[other] if kind == "between" else "",
                other_currency=kind == "between" and _currency_of(backup, t.account) != _currency_of(backup, t.transfer),
                held=held, cleared=bool(t.marks & CLEARED), kind=kind, other=other if kind else 0))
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


# The hostile backup: what a handheld can hold and finance programs trip
# over. Amounts that are no number or overflow (left out), amounts of 10^16
# and more, transactions of accounts without a record, transfers to and
# from them, to their own account and between two accounts of one name,
# a note of QIF records, a transfer with a project, a currency without a
# code, a control character in a name, and the first and last days a
# handheld can date.
H_CHECKING, H_NAMESAKE, H_SAVINGS, H_EURO, H_YEN = 1, 2, 3, 4, 5
H_LOST, H_LOST_TO, H_LOST_FROM, H_LOST_OTHER = 99, 77, 88, 66
YEN = 4
QIF_RECORDS_NOTE = "first line\n^\nD02/02/2002\nT-5.00\nPPhantom\n^\nlast line"


def hostile_backup():
    b = Backup()
    b.currencies = [(USD, "USD", 1.0, True), (EUR, "EUR", 1.1, False), (YEN, "Yen", 0.009, False)]
    b.accounts = [(H_CHECKING, "Checking", USD), (H_NAMESAKE, "Checking", USD), (H_SAVINGS, "Savings", USD),
                  (H_EURO, "Euro", EUR), (H_YEN, "Yen account", YEN)]
    b.categories = [(1, "Books"), (2, "Odd\x81name")]
    b.trips = [(1, "Rome")]
    b.projects = [(1, "House")]
    uid = iter(range(0x30001, 0x40000))
    add = lambda t: b.add(t, next(uid))
    inf = float("inf")
    add(Transaction(H_CHECKING, day(2002, 2, 1), -12.34, USD, category=1, description="Plain"))
    add(Transaction(H_CHECKING, day(2002, 2, 2), float("nan"), USD, description="Not a number"))
    add(Transaction(H_CHECKING, day(2002, 2, 3), -5.0, EUR, rate=inf, description="Infinite rate"))
    add(Transaction(H_CHECKING, day(2002, 2, 4), 1e300, EUR, rate=1e10, description="Overflow"))
    add(Transaction(H_EURO, day(2002, 2, 5), -80.0, EUR, rate=float("nan"), transfer=H_CHECKING,
                    description="One end not a number"))
    add(Transaction(H_SAVINGS, day(2002, 2, 6), 1e16, USD, description="Ten quadrillion"))
    add(Transaction(H_SAVINGS, day(2002, 2, 7), -1.2345678901234568e17, USD, description="Large"))
    add(Transaction(H_LOST, day(2002, 2, 8), -5.0, USD, category=1, description="Lost account"))
    add(Transaction(H_CHECKING, day(2002, 2, 9), -7.0, USD, transfer=H_LOST_TO, category=1, project=1,
                    description="To a lost account"))
    add(Transaction(H_LOST_FROM, day(2002, 2, 10), -9.0, USD, transfer=H_SAVINGS, description="From a lost account"))
    add(Transaction(H_CHECKING, day(2002, 2, 11), -20.0, USD, transfer=H_NAMESAKE, description="Between namesakes"))
    add(Transaction(H_CHECKING, day(2002, 2, 12), -53.0, USD, transfer=H_CHECKING, description="To itself"))
    add(Transaction(H_LOST, day(2002, 2, 13), -3.0, USD, transfer=H_LOST_OTHER, description="Between lost accounts"))
    add(Transaction(H_CHECKING, day(2002, 2, 14), -1.5, USD, category=2, description="Note of QIF records",
                    note=QIF_RECORDS_NOTE))
    add(Transaction(H_CHECKING, day(2002, 2, 15), -30.0, USD, transfer=H_SAVINGS, category=1, project=1, trip=1,
                    description="To savings for the house"))
    add(Transaction(H_YEN, day(2002, 2, 16), -4500.0, YEN, description="Ramen"))
    add(Transaction(H_CHECKING, 0, -1.0, USD, description="Undated"))
    add(Transaction(H_CHECKING, 1, -2.0, USD, description="First day"))
    add(Transaction(H_CHECKING, 65535, -3.0, USD, description="Last day"))
    return b


# Days a two-digit year misleads a spreadsheet or a ledger on, and the
# handheld's first and last, and its "no date".
DATED = [(1, "First day"), (day(1969, 12, 31), "Before 1970"), (day(2031, 1, 1), "In 2031"),
         (65535, "Last day"), (0, "Undated")]


# Payees a spreadsheet would compute, link or fetch with if they reached a
# cell as they are; "-12.5" is a number and stays one.
FORMULAS = ["=1+1", '=HYPERLINK("http://example.invalid/","open")', "+1+1", "-1+1", "@SUM(1,1)", "-12.5"]


def dates_backup():
    """The days of DATED, and the payees of FORMULAS on a day of their own."""
    b = Backup()
    b.currencies = [(USD, "USD", 1.0, True)]
    b.accounts = [(CHECKING, "Checking", USD)]
    for n, (days, description) in enumerate(DATED):
        b.add(Transaction(CHECKING, days, -1.0 - n, USD, description=description), 0x40001 + n)
    for n, description in enumerate(FORMULAS):
        b.add(Transaction(CHECKING, day(2002, 3, 1), -10.0 - n, USD, description=description), 0x40101 + n)
    return b


def without_accounts():
    """A backup whose account records are gone: every transaction under the account it names."""
    b = hostile_backup()
    b.accounts = []
    return b


def write_backups(folder):
    """The oracle's backups as folders in `folder`: (first, the one after a
    sync, the first with a deleted record without data, the hostile one,
    the hostile one without account records, the dates)."""
    first = oracle_backup()
    paths = tuple(os.path.join(folder, name) for name in
                  ("oracle-first", "oracle-second", "oracle-empty-deleted", "hostile", "hostile-no-accounts", "dates"))
    for path, backup in zip(paths, (first, after_sync(first), with_empty_deleted_record(), hostile_backup(),
                                    without_accounts(), dates_backup())):
        ruvpdb.write_backup(path, backup)
    return paths


if __name__ == "__main__":
    # oracle.py FOLDER: writes the backups there, to try an export by hand.
    print("\n".join(write_backups(sys.argv[1])))
