"""The importer checks on the hostile backups (oracle.hostile_backup): what a
handheld can hold and finance programs trip over, taken through every
reader. Mixed into check_importers.Suite, whose export, readings and
checks these use."""

import re
from collections import Counter

import oracle
import readers
import ruvpdb
from comparing import holds_words, match_accounts

LEFT_OUT = 3  # ruvexport's exit status for a file written without what it cannot hold
# Readers judge the file whatever the status; left_out_named judges that.
WRITTEN = (0, LEFT_OUT)


class Checks:
    def hostile(self, folder, bare_folder):
        backup, kept = self.common(folder, "hostile", codes=WRITTEN)
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        self.left_out_named(folder, backup)
        for kind, readings in kept.items():
            self.accounts_kept_apart("hostile, %s" % kind.upper(), readings, names, expected)
            self.transfers_counted("hostile, %s" % kind.upper(), readings, names, expected)
        self.transfers_unlinked_without_categories(kept["qif"], expected, names)
        self.transfers_once(folder, "hostile", codes=WRITTEN)
        self.line_break_delimiter(folder, backup)
        self.currency_codes(folder)
        self.same_bytes(folder)
        self.days_in_zones(folder, backup)
        self.ends_before_the_first_day(folder)
        bare = ruvpdb.read_backup(bare_folder)
        _, kept = self.common(bare_folder, "hostile without account records", codes=WRITTEN)
        for kind, readings in kept.items():
            self.accounts_kept_apart("hostile without account records, %s" % kind.upper(), readings,
                                     oracle.account_names(bare),
                                     {i: rows for i, rows in oracle.statements(bare).items() if rows})

    def left_out_named(self, folder, backup):
        """Amounts that are no number or infinite: the file is written
        without them, each named on standard error, and the exit status is 3."""
        left_out = oracle.left_out(backup)
        for kind in ("qif", "ofx"):
            path, error = self.export(folder, "hostile-left-out.%s" % kind, "--format", kind, codes=(LEFT_OUT,))
            reasons = [error] if error else []
            if path:
                err = self.export.last.stderr
                reasons += ["%r (record ID %d) not named" % (t.description, record.unique_id) for record, t in left_out
                            if '"%s", record ID %d' % (t.description, record.unique_id) not in err]
                text = open(path, encoding="utf-8").read()
                amounts = re.findall(r"^T(.*)\r$|<(?:TRNAMT|BALAMT)>([^<]*)<", text, re.M)
                reasons += ["the amount %r written" % "".join(a) for a in amounts
                            if not re.fullmatch(r"-?\d+\.\d\d", "".join(a))]
            self.report.check("what no finance program holds is left out, named, with exit status 3",
                              "hostile, %s" % kind.upper(), reasons)

    def accounts_kept_apart(self, where, readings, names, expected):
        """No reader merges two accounts, makes one up (Skrooge's "None" for a
        link to nowhere) or misses one that holds transactions."""
        for reading in readings:
            if not reading.ok:
                continue
            matched = match_accounts(reading, names, expected)
            with_entries = [a for a in reading.accounts if a.entries]
            reasons = ["%s: no account of its own" % names[i] for i in expected if i not in matched]
            reasons += ["made up the account %r" % a.label for a in with_entries
                        if a not in matched.values() or a.label == "None"]
            if len(with_entries) != len(expected):
                reasons.append("%d accounts with transactions, the export %d" % (len(with_entries), len(expected)))
            self.report.check("accounts of one name, or without a record, stay accounts of their own",
                              "%s, %s" % (where, reading.reader), reasons)

    def transfers_counted(self, where, readings, names, expected):
        """Each transaction as often as the export must write it: a transfer
        between two accounts once in each, any other one once."""
        want = Counter(r.description for rows in expected.values() for r in rows)
        for reading in readings:
            if not reading.ok or reading.reader == "Skrooge":
                continue  # Skrooge links the two sides of a QIF transfer: its totals judge it
            got = Counter(e.payee for a in reading.accounts for e in a.entries)
            reasons = ["%r read %d times, written %d" % (d, got[d], n) for d, n in want.items() if got[d] != n]
            self.report.check("each transfer is read once, or once in each of its two accounts",
                              "%s, %s" % (where, reading.reader), reasons)

    def transfers_unlinked_without_categories(self, readings, expected, names):
        """A linked transfer carries no category or class an importer would
        count its money under; one with an account without a record is not
        linked at all; what they do not carry is in the memo."""
        for reading in readings:
            if not reading.ok:
                continue
            matched = match_accounts(reading, names, expected)
            reasons = []
            for ident, rows in expected.items():
                entries = {e.key: e for e in matched[ident].entries} if ident in matched else {}
                for r in (r for r in rows if r.kind):
                    e = entries.get(r.key)
                    if e is None:
                        continue
                    if reading.reader == "Skrooge":
                        if e.category or e.klass:
                            reasons.append("%s: booked under %r" % (r.description, e.category or e.klass))
                        if e.linked != r.linked:
                            reasons.append("%s: %slinked" % (r.description, "" if e.linked else "not "))
                    elif e.category != ("[%s]" % r.transfer_to if r.linked else ""):
                        reasons.append("%s: L%s" % (r.description, e.category))
                    for text in (r.category, r.project, r.trip):
                        if text and not holds_words(e.memo, text):
                            reasons.append("%s: %r not in the memo" % (r.description, text))
            self.report.check("a transfer's category, project and trip stay in its memo",
                              "hostile, QIF, %s" % reading.reader, reasons)

    def line_break_delimiter(self, folder, backup):
        """A line break as --delimiter writes no record from a note: the
        note arrives whole, on one line, and nothing else arrives."""
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup, joint=" ").items() if rows}
        for kind in ("qif", "ofx"):
            path, error, readings = self.export_and_read(folder, "hostile-newline", kind, "--delimiter", "\n",
                                                         codes=WRITTEN)
            where = "hostile, %s, --delimiter newline" % kind.upper()
            self.arrives_once(where, readings, expected, names, error)
            for reading in (r for r in readings if r.ok):
                memos = [e.memo for a in reading.accounts for e in a.entries if "first line" in e.memo]
                whole = any(holds_words(m, oracle.QIF_RECORDS_NOTE) and "\n" not in m for m in memos)
                self.report.check("a note's lines arrive in its memo and nowhere else", "%s, %s" % (
                    where, reading.reader), [] if whole else ["the note arrived as %r" % memos])

    def currency_codes(self, folder):
        """A currency whose name is no code is written as the default, which
        ruvexport names; --currency-code gives it its own."""
        for options, code in (((), "usd"), (("--currency-code", "Yen=JPY"), "jpy")):
            path, error = self.export(folder, "hostile-yen%s.ofx" % code, "--format", "ofx", "--account", "Yen account",
                                      *options)
            reasons = [error] if error else []
            if path:
                said = "Yen" in self.export.last.stderr and "no ISO 4217 code" in self.export.last.stderr
                if said != (code == "usd"):
                    reasons.append("standard error: %r" % self.export.last.stderr)
                reading = readers.ofxparse(path)
                currencies = [a.currency for a in reading.accounts] if reading.ok else [reading.error]
                if currencies != [code]:
                    reasons.append("ofxparse read the currency %s" % currencies)
                status, out, err = readers.ledger_autosync(path, "Assets:Yen")
                if status != 0 or (code == "jpy") != ("JPY" in out):
                    reasons.append("ledger-autosync: %s" % (err or out.splitlines()[1:2]))
            self.report.check("a currency without a code is named, and --currency-code gives one",
                              "hostile, OFX, %s" % (" ".join(options) or "the default"), reasons)

    def same_bytes(self, folder):
        """Without SOURCE_DATE_EPOCH the export's time is the backup's: the
        same backup gives the same bytes."""
        texts = []
        for n in (1, 2):
            path, error = self.export(folder, "hostile-again%d.ofx" % n, "--format", "ofx", codes=WRITTEN,
                                      env={"SOURCE_DATE_EPOCH": None})
            texts.append(open(path, "rb").read() if path else error)
        self.report.check("an export made again from the same backup has the same bytes", "hostile, OFX",
                          [] if texts[0] == texts[1] else ["two runs differ"])

    def days_in_zones(self, folder, backup):
        """libofx shows a day in its time zone, ofxparse in UTC: exported in
        the zone the readers run in, every day stays the day it was, from
        1904 to 2083, at UTC-11, UTC+14 and UTC+5:45. (Skrooge takes a day
        before 1970 at the zone's present offset: in a zone that has since
        moved across the date line, such as Kiritimati, it shifts.)"""
        names = oracle.account_names(backup)
        expected = {i: rows for i, rows in oracle.statements(backup).items() if rows}
        for zone in ("Etc/GMT+11", "Etc/GMT-14", "Asia/Kathmandu"):
            path, error = self.export(folder, "hostile-%s.ofx" % zone.replace("/", "-"), "--format", "ofx",
                                      codes=WRITTEN, tz=zone)
            readings = [readers.ofxdump(path, tz=zone), readers.ofxparse(path),
                        readers.skrooge(path, self.work, tz=zone)] if path else []
            self.arrives_once("hostile, OFX, TZ=%s" % zone, readings, expected, names, error)

    def ends_before_the_first_day(self, folder):
        """--to before an account's first transaction: its statement does not
        start after it ends."""
        path, error = self.export(folder, "hostile-before.ofx", "--format", "ofx", "--account", "Savings", "--to",
                                  "2002-01-31")
        reading = readers.ofxparse(path) if path else None
        reasons = [error] if error else [] if reading.ok else [reading.error]
        if reading and reading.ok:
            reasons += ["%s: DTSTART %s after DTEND %s" % (a.label, *a.period) for a in reading.accounts
                        if a.period[0] > a.period[1]]
        self.report.check("DTSTART is never after DTEND", "hostile, OFX, --account Savings --to 2002-01-31", reasons)

    def iso_dates(self, folder):
        """--dates iso: the CSV export's dates as Python's csv and hledger read
        them, 1904 to 2083 without a century guessed; no date stays "NA"."""
        path, error = self.export(folder, "dates.csv", "--dates", "iso", "--locale", "en_US", "--columns",
                                  "Date,Description,Total amount")
        want = {d: oracle.calendar_date(days) for days, d in oracle.DATED if days}
        for reader in ("Python's csv", "hledger", "LibreOffice"):
            reasons = [error] if error else []
            if path and reader == "hledger":
                got, problem = readers.hledger_csv(path, ("date", "description", "amount"))
                reasons += [problem] if got is None else [
                    "%s read as %s, written %s" % (d, got.get(d), day) for d, day in want.items() if got.get(d) != day]
            elif path and reader == "LibreOffice":
                cells, problem = readers.libreoffice_csv(path, self.work)
                read = {row[1].text: row[0] for row in cells[1:] if len(row) >= 2} if cells else {}
                reasons += [problem] if cells is None else [
                    "%s read as %s %r, written %s" % (d, read[d].kind, read[d].value, day) if d in read else
                    "%s not read" % d for d, day in want.items()
                    if d not in read or (read[d].kind, read[d].value) != ("date", day.isoformat())]
                undated = read.get("Undated")
                if cells is not None and (undated is None or (undated.kind, undated.text) != ("string", "NA")):
                    reasons.append("no date read as %r" % (undated,))
            elif path:
                rows = {r[1]: r[0] for r in readers.python_csv(path)[1:]}
                reasons += ["%s read as %r, written %s" % (d, rows.get(d), day) for d, day in want.items()
                            if rows.get(d) != day.isoformat()]
                if rows.get("Undated") != "NA":
                    reasons.append("no date read as %r" % rows.get("Undated"))
            self.report.check("ISO dates read as the days they are", "dates, CSV --dates iso, %s" % reader, reasons)
        self.formulas_stay_texts(path, error)

    def formulas_stay_texts(self, path, error):
        """Payees a spreadsheet would compute reach LibreOffice as texts,
        each the payee after the apostrophe that keeps it one; a payee that
        is a number, and every amount, as a number."""
        reasons = [error] if error else []
        cells, problem = readers.libreoffice_csv(path, self.work) if path else ([], "")
        if cells is None:
            reasons.append(problem)
        by_amount = {}  # each payee has an amount of its own
        for row in (cells or [])[1:]:
            if len(row) >= 3 and row[2].kind == "float":
                by_amount.setdefault(float(row[2].value), row)
        for n, payee in enumerate(oracle.FORMULAS):
            row = by_amount.get(-10.0 - n)
            if row is None:
                reasons.append("the row of %r not read" % payee)
                continue
            computed = [c for c in row if c.formula]
            if computed:
                reasons.append("%r computed as %s" % (payee, ", ".join(c.formula for c in computed)))
            number = re.fullmatch(r"[-+]?[0-9]+(\.[0-9]+)?", payee) is not None
            want = ("float", str(float(payee)).rstrip("0").rstrip(".")) if number else ("string", "'" + payee)
            got = (row[1].kind, row[1].value.rstrip("0").rstrip(".") if number else row[1].text)
            if got != want and not computed:
                reasons.append("%r read as %s %r" % (payee, got[0], got[1]))
        self.report.check("texts a spreadsheet would compute stay texts", "dates, CSV --dates iso, LibreOffice",
                          reasons)

