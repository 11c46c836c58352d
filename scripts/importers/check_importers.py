"""Takes ruvexport's QIF and OFX exports of the bundled sample and of the
oracle backups through finance programs' readers nobody here wrote, and
checks what they read back against what the backup's files hold.

Usage: check_importers.py RUVEXPORT SAMPLE_FOLDER WORK_FOLDER
Prints one line per check and reader, PASS, FAIL or SKIP with the reason;
exits 1 when any check fails."""

import datetime
import os
import re
import sys
from collections import Counter
from decimal import Decimal

from comparing import account_name, balance_row, compare_rows, fmt, holds_words, match_accounts, money, words

import hostile
import oracle
import readers
import ruvpdb

QIF_SPLITTERS = set("/:[]^")
LATER = datetime.date(2003, 1, 1)  # the filter's start in the filtered exports


class Report:
    def __init__(self):
        self.counts = Counter()

    def check(self, name, where, reasons, skip=None):
        """One line: the check, where it ran, and what went wrong."""
        if skip:
            verdict, detail = "SKIP", skip
        elif reasons:
            verdict, detail = "FAIL", "; ".join(reasons[:4]) + (" (and %d more)" % (len(reasons) - 4)
                                                                   if len(reasons) > 4 else "")
        else:
            verdict, detail = "PASS", ""
        self.counts[verdict] += 1
        print("%s  %s [%s]%s" % (verdict, name, where, ": " + detail if detail else ""), flush=True)


class Exporter:
    def __init__(self, program, work):
        self.program, self.work = program, work

    def __call__(self, folder, name, *options, codes=(0,), tz=None, env=None):
        """Exports into WORK/name, expecting an exit status of `codes`, in
        time zone `tz` when given and with `env` (None removing a variable);
        (path or None, why not). The run stays in `last`."""
        path = os.path.join(self.work, name)
        env = {k: v for k, v in dict(os.environ, **({"TZ": tz} if tz else {}), **(env or {})).items()
               if v is not None}
        self.last = result = readers.run([self.program, *options, "-o", path, folder], env=env)
        if result.returncode not in codes:
            return None, "ruvexport %s: exit status %d: %s" % (
                " ".join(options), result.returncode, readers.first_line(result.stderr))
        return path, ""

    def offers(self, option):
        """Whether ruvexport has the option (options may come later than these checks)."""
        return option in readers.run([self.program, "--help"]).stdout

    def formats(self):
        """The values --help gives for --format, such as csv, qif and ofx."""
        found = re.search(r"--format <([^>]*)>", readers.run([self.program, "--help"]).stdout)
        return found.group(1).split("|") if found else []


class Suite(hostile.Checks):
    def __init__(self, program, sample, work):
        self.report = Report()
        self.work = work
        self.export = Exporter(program, work)
        self.sample = sample

    # -- the readings of one export ---------------------------------------
    def readings(self, path, kind):
        if kind == "qif":
            return [readers.finance_qif(path), readers.skrooge(path, self.work)]
        return [readers.ofxdump(path), readers.ofxparse(path), readers.skrooge(path, self.work)]

    def export_and_read(self, folder, label, kind, *options, codes=(0,)):
        path, error = self.export(folder, "%s-%s.%s" % (label, "-".join(
            re.sub(r"[^A-Za-z0-9]", "", o) for o in options) or "all", kind), "--format", kind, *options,
                                  codes=codes)
        return path, error, (self.readings(path, kind) if path else [])

    # -- the checks on every export ---------------------------------------
    def arrives_once(self, where, readings, expected, names, error, only=False):
        """With `only`, accounts a reader made up for the other side of a
        transfer are no part of the export: only the expected ones count."""
        for reading in readings or [None]:
            reader = reading.reader if reading else "ruvexport"
            if error or not reading.ok:
                self.report.check("every transaction arrives once with its amount", "%s, %s" % (where, reader),
                                  [error or reading.error])
                continue
            matched = match_accounts(reading, names, expected)
            if only:
                matched = {i: a for i, a in matched.items() if i in expected}
            self.report.check("every transaction arrives once with its amount", "%s, %s" % (where, reader),
                              compare_rows(matched, expected, names, reader))

    def totals(self, where, readings, expected, names, only=False):
        """Each reader's own total of an account (a statement's ledger
        balance, Skrooge's account balance) against the rows written. Where
        Skrooge cannot hold an amount's digits it balances the account to
        the statement's balance, a double: equal to ten digits."""
        for reading in readings:
            if not reading.ok or reading.reader == "Finance::QIF":
                continue  # QIF states no balance; Finance::QIF sums nothing
            reasons = []
            for ident, account in match_accounts(reading, names, expected).items():
                if only and ident not in expected:
                    continue
                rows = expected.get(ident, [])
                exact = money(r.amount for r in rows)
                # A statement's balance is one amount; Skrooge adds up what it holds of each row.
                want = readers.held(reading.reader, exact) if reading.reader == "ofxdump" else \
                    money(readers.held(reading.reader, r.amount) for r in rows)
                if reading.reader == "Skrooge":
                    got = money(e.amount for e in account.entries + account.added)
                    made_up = [e.amount for e in account.added if e.amount]
                    beyond = any(readers.held("Skrooge", r.amount) != r.amount for r in rows)
                    if beyond and abs(got - exact) <= abs(exact) * Decimal("1e-10"):
                        continue
                    if made_up:
                        reasons.append("%s: Skrooge added balancing entries of %s" % (
                            account_name(names, ident), ", ".join(map(str, made_up))))
                else:
                    got = account.balance
                if got != want:
                    reasons.append("%s: total %s, the written rows sum to %s" % (account_name(names, ident), got, want))
            self.report.check("every account's total equals the sum of the written rows",
                              "%s, %s" % (where, reading.reader), reasons)

    def ledger(self, where, folder, backup, label, previous=None):
        """Each account's OFX through ledger-autosync into one ledger file,
        which ledger and hledger must accept with the balance assertions;
        with `previous` (the ledger file of the earlier export) only what is
        new is printed. ledger-autosync takes amounts as doubles: where one
        is beyond a double's cents, its balance assertion cannot hold and
        the journal is read without."""
        names = oracle.account_names(backup)
        expected = oracle.statements(backup)
        ledger_file = os.path.join(self.work, label + ".ledger")
        entries, reasons, as_is = [], [], []
        # ledger reads no amount of more than about 250 digits.
        too_long = {i for i, rows in expected.items() if any(len(str(abs(r.amount))) > 250 for r in rows + [balance_row(rows)])}
        if too_long:
            self.report.check("ledger and hledger read each account", where, [], skip="ledger reads no amount of "
                              "more than 250 digits, which %s holds" % ", ".join(names[i] for i in sorted(too_long)))
            expected = {i: rows for i, rows in expected.items() if i not in too_long}
        for ident in (i for i in names if i not in too_long):
            path, error = self.export(folder, "%s-account%d.ofx" % (label, ident), "--format", "ofx",
                                      "--account", "#%d" % ident, codes=(0, 3))
            if not path:
                reasons.append(error)
                continue
            account = "Assets:RUV:a%d" % ident
            status, out, err = readers.ledger_autosync(path, account, previous)
            if status != 0:
                as_is.append("%s: %s" % (names[ident], err))
            if status != 0 and "EmptyInstitution" in err:
                # Without an institution in the sign-on ledger-autosync wants
                # --fid; the rest of the chain is still worth seeing.
                status, out, err = readers.ledger_autosync(path, account, previous, fid="1")
            if status != 0:
                reasons.append("%s: ledger-autosync failed: %s" % (names[ident], err))
                continue
            entries.append(out)
        with open(ledger_file, "w", encoding="utf-8") as f:
            f.write("\n".join(entries))
        self.report.check("ledger-autosync takes each account's OFX as it stands, without --fid", where, as_is)
        if previous is not None:
            return ledger_file, reasons
        doubles = [r for rows in expected.values() for r in rows + [balance_row(rows)]
                   if readers.held("ledger-autosync", r.amount) != r.amount]
        for program, read in (("ledger", readers.ledger_postings), ("hledger", readers.hledger_postings)):
            failures = list(reasons)
            postings, error = read(ledger_file, assertions=not doubles)
            if postings is None:
                failures.append("%s refused the entries: %s" % (program, error))
            else:
                for ident, rows in expected.items():
                    got = [p for p in postings.get("Assets:RUV:a%d" % ident, [])
                           if not p[2].startswith("--Autosync")]
                    want = Counter((r.date, readers.held("ledger-autosync", r.amount)) for r in rows)
                    if Counter((d, a) for d, a, _ in got) != want:
                        failures.append("%s: %s holds %d postings summing to %s, the export %d rows summing to %s" % (
                            names[ident], program, len(got), money(a for _, a, _ in got), len(rows),
                            money(r.amount for r in rows)))
            self.report.check("%s accepts ledger-autosync's entries%s, every row once" % (
                program, " (without balance assertions: ledger-autosync takes %s as a double)" % doubles[0].amount
                if doubles else " with balance assertions"), where, failures)
            if program == "ledger":
                ledger_failures = failures
        return ledger_file, ledger_failures

    # -- the backups ------------------------------------------------------
    def run(self):
        first_folder, second_folder, empty_deleted_folder, hostile_folder, bare_folder, dates_folder = \
            oracle.write_backups(self.work)

        self.common(self.sample, "sample")
        first = self.common(first_folder, "oracle")
        first_ledger = os.path.join(self.work, "oracle.ledger")
        self.oracle_texts(first)
        self.filtered(first_folder)
        self.one_account(first_folder)
        self.later_export(first_folder, second_folder, first_ledger)
        self.nothing_to_export(first_folder)
        self.empty_deleted(empty_deleted_folder)
        self.transfers_once(first_folder)
        self.other_ofx_forms(first_folder)
        self.hostile(hostile_folder, bare_folder)
        self.iso_dates(dates_folder)
        c = self.report.counts
        print("%d passed, %d failed, %d skipped" % (c["PASS"], c["FAIL"], c["SKIP"]))
        return 1 if c["FAIL"] else 0

    def common(self, folder, label, codes=(0,)):
        """All accounts in QIF and OFX through every reader, each account's
        OFX through ledger; ruvexport exiting with one of `codes`."""
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        deleted = oracle.statements(backup, deleted=True)
        kept = {}
        for kind in ("qif", "ofx"):
            path, error, readings = self.export_and_read(folder, label, kind, codes=codes)
            where = "%s, %s, all accounts" % (label, kind.upper())
            self.arrives_once(where, readings, expected, names, error)
            self.totals(where, [r for r in readings if r.ok], expected, names)
            if any(deleted.values()):
                self.never_deleted(where, readings, deleted, names)
            kept[kind] = readings
        self.not_doubled(label, kept["qif"], expected, names)
        self.ledger("%s, OFX, each account" % label, folder, backup, label)
        return backup, kept

    def never_deleted(self, where, readings, deleted, names):
        for reading in readings:
            if not reading.ok:
                continue
            keys = {r.key: r for rows in deleted.values() for r in rows}
            found = [fmt(e.key) + " " + keys[e.key].description for a in reading.accounts
                     for e in a.entries if e.key in keys]
            self.report.check("records marked deleted never arrive", "%s, %s" % (where, reading.reader),
                              ["read: " + ", ".join(found)] if found else [])

    def not_doubled(self, label, readings, expected, names):
        """Skrooge books a QIF transfer in both accounts itself: one between
        accounts of different currencies must still leave each account its
        own rows and total."""
        involved = {r.account for rows in expected.values() for r in rows if r.other_currency}
        for reading in readings:
            if reading.reader != "Skrooge" or not involved:
                continue
            if not reading.ok:
                self.report.check("different-currency transfers are not doubled", "%s, QIF, Skrooge" % label,
                                  [reading.error])
                continue
            matched = match_accounts(reading, names, expected)
            reasons = []
            for ident in sorted(involved):
                rows, got = expected[ident], matched.get(ident)
                entries = got.entries if got else []
                if len(entries) != len(rows) or money(e.amount for e in entries) != money(r.amount for r in rows):
                    reasons.append("%s: %d entries summing to %s, the export %d rows summing to %s" % (
                        names[ident], len(entries), money(e.amount for e in entries), len(rows),
                        money(r.amount for r in rows)))
            self.report.check("different-currency transfers are not doubled", "%s, QIF, Skrooge" % label, reasons)

    def oracle_texts(self, first):
        backup, kept = first
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        for kind, readings in kept.items():
            for reading in readings:
                if not reading.ok:
                    continue
                matched = match_accounts(reading, names, expected)
                where = "oracle, %s, %s" % (kind.upper(), reading.reader)
                self.report.check("texts with non-ASCII letters arrive intact", where,
                                  non_ascii_losses(matched, expected, names, kind == "qif"))
                if kind == "qif":
                    self.report.check("QIF names with / : [ ] ^ or a tab arrive as one name each", where,
                                      qif_name_faults(reading, matched, expected, names))
                    self.report.check("the category of a transfer is kept in QIF", where,
                                      transfer_category_losses(matched, expected, names))
                else:
                    self.report.check("OFX memos keep category, transfer, project and trip", where,
                                      memo_losses(matched, expected))

    def filtered(self, folder):
        """`--account Checking --from 2003-01-01`: the rows the filter picks,
        and the account's whole balance up to the statement's date."""
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = oracle.statements(backup, only=oracle.CHECKING, date_from=LATER)
        for kind in ("qif", "ofx"):
            path, error, readings = self.export_and_read(folder, "oracle", kind, "--account", "Checking",
                                                         "--from", LATER.isoformat())
            where = "oracle, %s, --account Checking --from %s" % (kind.upper(), LATER)
            self.arrives_once(where, readings, expected, names, error, only=True)
            for reading in readings:
                if kind != "ofx" or not reading.ok or reading.reader == "Skrooge":
                    continue
                account = match_accounts(reading, names, expected).get(oracle.CHECKING)
                if account is None or account.balance_date is None:
                    reasons = ["no statement balance read"]
                else:
                    whole = oracle.balance_up_to(backup, oracle.CHECKING, account.balance_date)
                    reasons = [] if account.balance == whole else [
                        "LEDGERBAL %s, the account's balance up to %s is %s" % (
                            account.balance, account.balance_date, whole)]
                self.report.check("a filtered OFX states the account's whole balance up to DTASOF",
                                  "%s, %s" % (where, reading.reader), reasons)

    def one_account(self, folder):
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = oracle.statements(backup, only=oracle.SAVINGS)
        for kind in ("qif", "ofx"):
            path, error, readings = self.export_and_read(folder, "oracle", kind, "--account", "Savings été")
            where = "oracle, %s, --account 'Savings été'" % kind.upper()
            self.arrives_once(where, readings, expected, names, error, only=True)
            self.totals(where, [r for r in readings if r.ok], expected, names, only=True)

    def later_export(self, first_folder, second_folder, first_ledger):
        """The backup after a sync: surviving transactions keep their FITIDs,
        the new one gets an unused one, and ledger-autosync imports only it."""
        first, second = ruvpdb.read_backup(first_folder), ruvpdb.read_backup(second_folder)
        names = oracle.account_names(first)
        paths = [self.export(folder, label + "-fitid.ofx", "--format", "ofx")
                 for folder, label in ((first_folder, "oracle"), (second_folder, "oracle-later"))]
        for reader in (readers.ofxdump, readers.ofxparse):
            reasons, maps = [p[1] for p in paths if not p[0]], []
            for (path, _), backup in zip(paths, (first, second)):
                reading = reader(path) if path else None
                if reading and not reading.ok:
                    reasons.append(reading.error)
                elif reading:
                    maps.append(fitids(reading, backup, names, reasons))
            if len(maps) == 2:
                (before, used), (after, _) = maps
                changed = [k for k in before.keys() & after.keys() if before[k] != after[k]]
                if changed:
                    reasons.append("%d surviving transactions changed FITID (e.g. %s became %s)" % (
                        len(changed), before[changed[0]], after[changed[0]]))
                reasons += ["the new transaction got FITID %s, used before in %s" % (after[k], names[k[0]])
                            for k in after.keys() - before.keys() if (k[0], after[k]) in used]
            self.report.check("FITIDs stay for surviving transactions, the new one gets an unused one",
                              "oracle, then the backup after a sync, %s" % reader.__name__, reasons)

        new_ledger, failures = self.ledger("the backup after a sync, deduplicated against the first import",
                                           second_folder, second, "oracle-later-import", previous=first_ledger)
        reasons = list(failures)
        # A statement's balance assertion holds for the whole ledger, not the new entries alone.
        postings, error = readers.ledger_postings(new_ledger, assertions=False)
        if postings is None:
            reasons.append("ledger refused the new entries: " + error)
        else:
            added = sorted((d, a) for account, rows in postings.items() if account.startswith("Assets:RUV")
                           for d, a, payee in rows if not payee.startswith("--Autosync"))
            want = sorted(r.key for rows in oracle.statements(second).values() for r in rows
                          if r.uid == oracle.NEW_UID)
            if added != want:
                reasons.append("imported %s, the new transaction is %s" % (
                    ", ".join(map(fmt, added[:6])) + (" ..." if len(added) > 6 else "") or "nothing",
                    ", ".join(map(fmt, want))))
        self.report.check("a ledger-autosync import of the first then the later export adds exactly the new one",
                          "oracle, then the backup after a sync", reasons)

    def nothing_to_export(self, folder):
        """An export without rows is still a file each reader takes: all
        accounts from a day after the last row, and an account without rows."""
        for options, label in ((("--from", "2080-01-01"), "all accounts, --from 2080-01-01"),
                               (("--account", "Empty account"), "--account 'Empty account'")):
            for kind in ("qif", "ofx"):
                path, error, readings = self.export_and_read(folder, "oracle-nothing", kind, *options)
                where = "oracle, %s, %s" % (kind.upper(), label)
                if not path:
                    self.report.check("an export with nothing to export is a valid file", where, [error])
                    continue
                if kind == "qif":
                    self.report.check("an export with nothing to export is a valid file", where + ", the file",
                                      ["0 bytes: no account, no type header"] if os.path.getsize(path) == 0 else [])
                for reading in readings:
                    reasons = [] if reading.ok else [reading.error]
                    if reading.ok and any(a.entries for a in reading.accounts):
                        reasons.append("transactions read from an empty export")
                    if reading.ok and reading.log:
                        reasons.append(readers.first_line(reading.log))
                    if kind == "ofx" and options[0] == "--account" and reading.ok and reading.reader == "ofxparse" \
                            and len(reading.accounts) != 1:
                        reasons.append("the named account has no statement")
                    self.report.check("an export with nothing to export is a valid file",
                                      "%s, %s" % (where, reading.reader), reasons)
                if kind == "ofx":
                    reasons = self.ledger_takes_after_the_books(folder, path, options)
                    self.report.check("an export with nothing to export is a valid file",
                                      "%s, ledger-autosync and ledger" % where, reasons)

    def ledger_takes_after_the_books(self, folder, path, options):
        """Imports the unfiltered export of the same account first, as the
        user's books would hold it, then the export at `path`: its balance
        assertion is the account's whole balance, which an empty book could
        not meet. The reasons ledger-autosync or ledger refused, if any."""
        account = list(options[1:2]) if options[0] == "--account" else []
        books = os.path.join(self.work, "oracle-nothing-books.ofx")
        result = readers.run([self.export.program, "--format", "ofx", *(["--account", *account] if account else []),
                              "-o", books, folder])
        if result.returncode != 0:
            return ["ruvexport: " + readers.first_line(result.stderr)]
        ledger_file = os.path.join(self.work, "oracle-nothing.ledger")
        open(ledger_file, "w", encoding="utf-8").close()
        for ofx in (books, path):
            status, out, err = readers.ledger_autosync(ofx, "Assets:RUV:nothing", ledger_file=ledger_file)
            if status != 0:
                return ["ledger-autosync failed: " + err]
            with open(ledger_file, "a", encoding="utf-8") as f:
                f.write(out)
        postings, error = readers.ledger_postings(ledger_file)
        return [] if postings is not None else ["ledger refused: " + error]

    def empty_deleted(self, folder):
        """A record deleted on the handheld without its data (zero length)
        is left out; everything else is exported as from the oracle."""
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        for kind in ("qif", "ofx"):
            path, error = self.export(folder, "oracle-empty-deleted.%s" % kind, "--format", kind)
            reading = (readers.finance_qif if kind == "qif" else readers.ofxparse)(path) if path else None
            where = "oracle with a deleted record without data, %s" % kind.upper()
            if not reading:
                self.report.check("every transaction arrives once with its amount", where, [error])
                continue
            self.arrives_once(where, [reading], expected, names, "")

    def transfers_once(self, folder, label="oracle", codes=(0,)):
        """`--transfers once`, where ruvexport offers it: each same-currency
        transfer written only in the account that holds its record (as
        Finance::QIF reads it), and Skrooge, which books the other side
        itself, gets every account's total."""
        where = "%s, QIF, --transfers once" % label
        if not self.export.offers("--transfers"):
            self.report.check("a same-currency transfer is written once", where, [],
                              skip="ruvexport has no --transfers option")
            return
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        once = {i: [r for r in rows if r.held or not r.linked] for i, rows in expected.items()}
        path, error = self.export(folder, "%s-transfers-once.qif" % label, "--format", "qif", "--transfers", "once",
                                  codes=codes)
        qif, skrooge = (readers.finance_qif(path), readers.skrooge(path, self.work)) if path else (None, None)
        if not path or not qif.ok:
            self.report.check("a same-currency transfer is written once", where, [error or qif.error])
        else:
            self.report.check("a same-currency transfer is written once", where + ", Finance::QIF",
                              compare_rows(match_accounts(qif, names, once), once, names))
        if path and skrooge.ok:
            self.totals(where, [skrooge], expected, names)
        elif path:
            self.report.check("every account's total equals the sum of the written rows", where + ", Skrooge",
                              [skrooge.error])

    def other_ofx_forms(self, folder):
        """A second OFX form beside --format ofx (OFX 2 in XML, say), where
        ruvexport offers one: through the libofx-based readers, which read
        both forms (ofxparse reads no text beyond ASCII in the XML one)."""
        forms = [f for f in self.export.formats() if f.startswith("ofx") and f != "ofx"]
        if not forms:
            self.report.check("every transaction arrives once with its amount", "oracle, a second OFX form", [],
                              skip="ruvexport offers one OFX form")
        backup = ruvpdb.read_backup(folder)
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        for form in forms:
            path, error = self.export(folder, "oracle-all-%s.ofx" % form, "--format", form)
            readings = [readers.ofxdump(path), readers.skrooge(path, self.work)] if path else []
            where = "oracle, --format %s, all accounts" % form
            self.arrives_once(where, readings, expected, names, error)
            self.totals(where, [r for r in readings if r.ok], expected, names)
            self.never_deleted(where, readings, oracle.statements(backup, deleted=True), names)


def fitids(reading, backup, names, reasons):
    """({(account, unique ID): FITID}, {(account, FITID) read}) of an OFX
    reading; a FITID twice in one statement goes into `reasons`."""
    expected, by_uid, used = oracle.statements(backup), {}, set()
    for ident, account in match_accounts(reading, names, expected).items():
        counts = Counter(e.fitid for e in account.entries)
        reasons += ["%s: FITID %s stands %d times in one statement" % (account_name(names, ident), i, n)
                    for i, n in counts.items() if n > 1]
        used |= {(ident, i) for i in counts}
        keyed = {e.key: e.fitid for e in account.entries}
        by_uid.update({(ident, r.uid): keyed.get(r.key) for r in expected.get(ident, [])})
    return by_uid, used


def non_ascii_losses(matched, expected, names, qif):
    """Texts with letters beyond ASCII that a reader lost or garbled. In QIF
    a name with the characters QIF splits on is judged by the names check,
    and a transfer a reader links to the other account needs no name."""
    reasons = []
    for ident, rows in expected.items():
        account = matched.get(ident)
        if account is None:
            continue
        # OFX has no field for a bank account's name; QIF names it in N.
        if qif and not names[ident].isascii() and not QIF_SPLITTERS & set(names[ident]) \
                and not holds_words(account.label, names[ident]):
            reasons.append("account %r read as %r" % (names[ident], account.label))
        by_key = {e.key: e for e in account.entries}
        for r in rows:
            entry = by_key.get(r.key)
            texts = [r.description, r.category, r.project, r.trip, r.note[:40]]
            if not (entry and entry.linked):
                texts.append(r.transfer_to)
            for text in (t for t in texts if t and not t.isascii() and not (qif and QIF_SPLITTERS & set(t))):
                if entry is None or not holds_words(entry.texts(), text):
                    reasons.append("%r of %s not read%s" % (text, fmt(r.key), "" if entry else " (row missing)"))
    return reasons


def qif_fields(text):
    """A QIF category field as the format reads it: `[account]` a transfer,
    else `category:subcategory`, then `/class:subclass`."""
    head, _, klass = text.partition("/")
    if head.startswith("["):
        return {"transfer": head.strip("[]"), "categories": [], "classes": klass.split(":") if klass else []}
    return {"transfer": "", "categories": head.split(":") if head else [],
            "classes": klass.split(":") if klass else []}


def one_name(read, want):
    """The reasons a name read is not the one wanted, whole and unsplit."""
    if words(read) != words(want):
        return "%r read as %r" % (want, read)
    bad = sorted(c for c in read if c in QIF_SPLITTERS or ord(c) < 32)
    return "%r kept %r, which QIF readers split on" % (want, "".join(bad)) if bad else ""


def qif_name_faults(reading, matched, expected, names):
    reasons = []
    rows_of = {ident: {r.key: r for r in rows} for ident, rows in expected.items()}
    extra_accounts = [a.label for a in reading.accounts if a not in matched.values() or a.label == ""]
    if extra_accounts:
        reasons.append("accounts not in the backup: %s" % ", ".join(map(repr, extra_accounts)))
    for ident, account in matched.items():
        if ident in names and (problem := one_name(account.label, names[ident])):
            reasons.append("account " + problem)
        for e in account.entries:
            r = rows_of.get(ident, {}).get(e.key)
            if r is None or r.kind:
                continue  # transfers are judged by their own checks
            if reading.reader == "Skrooge":
                got = {"transfer": "linked" if e.linked else "", "categories": [e.category] if e.category else [],
                       "classes": [e.klass] if e.klass else []}
                if e.nested_category:
                    reasons.append("category %r became %r" % (r.category, e.category))
                    continue
            else:
                got = qif_fields(e.category)
            if got["transfer"]:
                reasons.append("category %r of %s read as a transfer" % (r.category, fmt(r.key)))
                continue
            for want, parts, what in ((r.category, got["categories"], "category"),
                                      (r.project, got["classes"], "class")):
                if len(parts) > 1:
                    reasons.append("%s %r split into %s" % (what, want, parts))
                elif want and (problem := one_name(parts[0] if parts else "", want)):
                    reasons.append(what + " " + problem)
    return sorted(set(reasons), key=reasons.index)


def transfer_category_losses(matched, expected, names):
    reasons = []
    for ident, rows in expected.items():
        entries = {e.key: e for e in matched[ident].entries} if ident in matched else {}
        for r in rows:
            if r.kind and r.category:
                e = entries.get(r.key)
                if e is None or not holds_words(e.memo + " " + e.payee, r.category):
                    reasons.append("%s in %s: category %r not in the memo" % (fmt(r.key), names[ident], r.category))
    return reasons


def memo_losses(matched, expected):
    reasons = []
    for ident, rows in expected.items():
        entries = {e.key: e for e in matched[ident].entries} if ident in matched else {}
        for r in rows:
            e = entries.get(r.key)
            if e is None:
                continue
            lost = [t for t in (r.category, r.transfer_to, r.project, r.trip) if t and not holds_words(e.memo, t)]
            if lost:
                reasons.append("%s: %s missing from a memo of %d characters" % (
                    fmt(r.key), ", ".join(map(repr, lost)), len(e.memo)))
    return reasons


def main():
    program, sample, work = sys.argv[1:4]
    os.makedirs(work, exist_ok=True)
    return Suite(program, sample, work).run()


if __name__ == "__main__":
    sys.exit(main())
