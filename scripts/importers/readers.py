"""The finance programs' readers, each run on an export and its result put in
one shape: accounts with the transactions, balance and texts the reader saw.
Nothing here judges; the checks compare these readings with the oracle."""

import csv
import datetime
import html
import json
import os
import re
import sqlite3
import subprocess
import warnings
from dataclasses import dataclass, field
from decimal import Decimal, ROUND_HALF_UP

HERE = os.path.dirname(os.path.abspath(__file__))


@dataclass
class Entry:
    """A transaction as a reader took it."""
    date: datetime.date
    amount: Decimal
    payee: str = ""
    memo: str = ""
    category: str = ""        # as the reader gives it: raw QIF text, or Skrooge's full name
    klass: str = ""           # a QIF class (Skrooge's tracker)
    fitid: str = ""
    nested_category: bool = False  # the reader made the category a subcategory
    linked: bool = False      # the reader booked it as one side of a transfer it links

    @property
    def key(self):
        return (self.date, self.amount)

    def texts(self):
        return " ".join((self.payee, self.memo, self.category, self.klass))


@dataclass
class Account:
    label: str                # the reader's name or ID of the account
    entries: list = field(default_factory=list)
    balance: Decimal = None   # a statement's ledger balance, as read
    balance_date: datetime.date = None
    added: list = field(default_factory=list)  # entries the reader made up (Skrooge's balancing)
    period: tuple = None      # a statement's first and last day, as read


@dataclass
class Reading:
    reader: str
    ok: bool
    error: str = ""
    accounts: list = field(default_factory=list)
    log: str = ""             # the reader's complaints, kept for the reasons


def run(command, **kwargs):
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **kwargs)


def first_line(text):
    lines = [line for line in text.strip().splitlines() if line.strip()]
    return lines[-1][:200] if lines else ""


# libofx: ofxdump prints one block per callback, "name():" and indented "key: value" lines.
# The amounts a reader holds, where it cannot hold every digit: libofx (and
# ledger-autosync, which converts ofxparse's amounts) keep a double, printed
# to the cent; Skrooge keeps 10 significant digits.
def as_double(amount):
    return Decimal("%.2f" % float(amount))


def as_ten_digits(amount):
    if not amount:
        return Decimal("0.00")
    exponent = Decimal(amount).adjusted() - 9
    return amount.quantize(Decimal(1).scaleb(exponent), ROUND_HALF_UP).quantize(Decimal("0.01")) \
        if exponent > -2 else amount


HELD = {"ofxdump": as_double, "Skrooge": as_ten_digits, "ledger-autosync": as_double}


def held(reader, amount):
    """`amount` as `reader` holds it."""
    return HELD.get(reader, lambda a: a)(amount)


def ofxdump(path, tz="UTC"):
    result = run(["ofxdump", path], env=dict(os.environ, TZ=tz))
    # Its own errors; those of the SGML parser it runs on a UTF-8 file are
    # expected, and the texts come through all the same.
    reading = Reading("ofxdump", result.returncode == 0, log="\n".join(
        line for line in result.stderr.splitlines() if line.startswith("LibOFX ERROR")))
    if not reading.ok:
        reading.error = "exit status %d: %s" % (result.returncode, first_line(result.stderr))
        return reading
    accounts = {}
    for block in result.stdout.split("\n\n"):
        lines = block.strip().splitlines()
        if not lines:
            continue
        fields = dict(re.match(r"\s*(.*?)\s*:\s?(.*)$", line).groups() for line in lines[1:] if ":" in line)
        kind = lines[0].strip()
        if kind not in ("ofx_proc_statement():", "ofx_proc_transaction():"):
            continue
        account = accounts.setdefault(fields.get("Account ID", ""), Account(fields.get("Account ID", "")))
        if kind == "ofx_proc_statement():":
            if "Ledger balance" in fields:
                account.balance = Decimal(fields["Ledger balance"])
                account.balance_date = _ctime_date(fields.get("Ledger balance date", ""))
            continue
        account.entries.append(Entry(
            date=_ctime_date(fields.get("Date posted", "")),
            amount=Decimal(fields.get("Total money amount", "nan")),
            payee=fields.get("Name of payee or transaction description", ""),
            memo=fields.get("Extra transaction information (memo)", ""),
            fitid=fields.get("Financial institution's ID for this transaction", "")))
    reading.accounts = list(accounts.values())
    return reading


def _ctime_date(text):
    match = re.search(r"(\w{3})\s+(\d+) [\d:]+ (\d+)", text)
    return datetime.datetime.strptime(" ".join(match.groups()), "%b %d %Y").date() if match else None


def ofxparse(path):
    import ofxparse as parser  # Debian's python3-ofxparse
    reading = Reading("ofxparse", True)
    try:
        with warnings.catch_warnings(), open(path, "rb") as f:
            warnings.simplefilter("ignore")
            ofx = parser.OfxParser.parse(f)
    except Exception as e:  # whatever the parser raises is its verdict on the file
        return Reading("ofxparse", False, "%s: %s" % (type(e).__name__, e))
    for a in ofx.accounts:
        s = a.statement
        account = Account(a.account_id, balance=getattr(s, "balance", None),
                          balance_date=_date(getattr(s, "balance_date", None)),
                          period=(_date(getattr(s, "start_date", None)), _date(getattr(s, "end_date", None))))
        account.currency = getattr(s, "currency", "")
        account.entries = [Entry(date=_date(t.date), amount=t.amount, payee=t.payee or "",
                                 memo=t.memo or "", fitid=t.id or "") for t in s.transactions]
        reading.accounts.append(account)
    return reading


def _date(value):
    return value.date() if isinstance(value, datetime.datetime) else value


# ledger-autosync turns one statement into ledger's entries; ledger reads them
# back, checking the balance assertions.
def ledger_autosync(path, account, ledger_file=None, fid=None):
    command = ["ledger-autosync", "--assertions", "-a", account, path]
    command[1:1] = ["-l", ledger_file] if ledger_file else ["-L"]
    if fid:
        command[1:1] = ["--fid", fid]
    result = run(command)
    return result.returncode, result.stdout, first_line(result.stderr)


def ledger_postings(path, assertions=True):
    """{account: [(date, amount, payee)]} of a ledger file, or the error ledger gives."""
    result = run(["ledger", "-f", path, "csv", "--date-format", "%Y-%m-%d"]
                 + ([] if assertions else ["--permissive"]))
    if result.returncode != 0:
        return None, first_line(result.stderr)
    postings = {}
    for row in csv.reader(result.stdout.splitlines()):
        date, _, payee, account, commodity, amount = row[:6]
        postings.setdefault(account, []).append(
            (datetime.date.fromisoformat(date), Decimal(amount), payee))
    return postings, ""


def hledger_postings(path, assertions=True):
    """{account: [(date, amount, payee)]} of a journal as hledger reads it, or the error it gives."""
    result = run(["hledger", "-f", path, "print", "-O", "csv"] + ([] if assertions else ["--ignore-assertions"]))
    if result.returncode != 0:
        return None, first_line(result.stderr)
    postings = {}
    for row in list(csv.DictReader(result.stdout.splitlines())):
        postings.setdefault(row["account"], []).append(
            (datetime.date.fromisoformat(row["date"]), Decimal(row["amount"]), row["description"]))
    return postings, ""


def python_csv(path):
    """The rows of a CSV export as Python's csv module reads them (Windows-1252, as the export writes)."""
    with open(path, newline="", encoding="cp1252") as f:
        return list(csv.reader(f))


@dataclass
class Cell:
    """A spreadsheet cell as LibreOffice made it: its type ("string",
    "float", "date"), its value (a number's or a date's), the text it
    shows, and its formula when it computed one."""
    kind: str
    value: str
    text: str
    formula: str = ""


def libreoffice_csv(path, work, language="1033"):
    """The rows of a CSV file as LibreOffice Calc opens it (Windows-1252,
    as the export writes; en-US unless `language` says otherwise; special
    numbers such as dates detected), read back from the flat ODF file it
    converts it to. Or None and the error."""
    out = os.path.join(work, "libreoffice")
    home = os.path.join(work, "libreoffice-home")
    os.makedirs(home, exist_ok=True)
    name = os.path.splitext(os.path.basename(path))[0] + ".fods"
    if os.path.exists(os.path.join(out, name)):
        os.remove(os.path.join(out, name))
    # Separator ",", text in quotes, Windows-1252, from line 1, the
    # language, quoted fields not forced to text, special numbers detected.
    options = "44,34,1,1,,%s,false,true" % language
    result = run(["soffice", "-env:UserInstallation=file://" + home, "--headless", "--norestore",
                  "--infilter=Text - txt - csv (StarCalc):" + options, "--convert-to", "fods", "--outdir", out, path],
                 env=dict(os.environ, HOME=home))
    try:
        with open(os.path.join(out, name), encoding="utf-8") as f:
            document = f.read()
    except OSError:
        return None, "exit status %d: %s" % (result.returncode, first_line(result.stderr + result.stdout))
    rows = []
    for row in re.findall(r"<table:table-row[^>]*>(.*?)</table:table-row>", document, re.S):
        cells = []
        for attributes, content in re.findall(r"<table:table-cell([^>]*?)(?:/>|>(.*?)</table:table-cell>)", row, re.S):
            if 'office:value-type' not in attributes:
                continue  # the empty rest of a row
            found = dict(re.findall(r'(office:value-type|office:value|office:date-value|table:formula|'
                                    r'table:number-columns-repeated)="([^"]*)"', attributes))
            cell = Cell(found.get("office:value-type", ""),
                        html.unescape(found.get("office:value", found.get("office:date-value", ""))),
                        "\n".join(_odf_text(p) for p in re.findall(r"<text:p[^>]*>(.*?)</text:p>", content or "", re.S)),
                        html.unescape(found.get("table:formula", "")))
            cells += [cell] * int(found.get("table:number-columns-repeated", "1"))
        rows.append(cells)
    return rows, ""


def _odf_text(paragraph):
    """A paragraph's text, its runs of spaces and its tabs as they are."""
    paragraph = re.sub(r'<text:s text:c="(\d+)"/>', lambda m: " " * int(m.group(1)), paragraph)
    paragraph = paragraph.replace("<text:s/>", " ").replace("<text:tab/>", "\t")
    return html.unescape(re.sub(r"<[^>]+>", "", paragraph))


def hledger_csv(path, fields, date_format="%Y-%m-%d"):
    """{description: date} of a CSV export as hledger reads it with rules
    naming its `fields`; a row dated "NA" is skipped. Or the error it gives."""
    rules = path + ".rules"
    with open(rules, "w") as f:
        f.write("skip 1\nfields %s\ndate-format %s\naccount1 Assets:RUV\nif ^\"?NA\"?,\n  skip\n" % (
            ", ".join(fields), date_format))
    result = run(["hledger", "-f", path, "--rules-file", rules, "print", "-O", "csv"])
    if result.returncode != 0:
        return None, first_line(result.stderr)
    return {row["description"]: datetime.date.fromisoformat(row["date"])
            for row in csv.DictReader(result.stdout.splitlines())}, ""


def finance_qif(path):
    result = run(["/usr/bin/perl", os.path.join(HERE, "finance_qif.pl"), path])  # Debian's, with its Finance::QIF
    reading = Reading("Finance::QIF", result.returncode == 0, log=result.stderr.strip())
    if not reading.ok:
        reading.error = "exit status %d: %s" % (result.returncode, first_line(result.stderr))
        return reading
    account = None
    for line in result.stdout.splitlines():
        record = json.loads(line)
        if record.get("header") == "Account":
            account = Account(record.get("name", ""))
            reading.accounts.append(account)
        elif record.get("header", "").startswith("Type:"):
            if account is None:  # entries before any account header
                account = Account("")
                reading.accounts.append(account)
            account.entries.append(Entry(
                date=_qif_date(record.get("date", "")), amount=_decimal(record.get("transaction")),
                payee=record.get("payee", ""), memo=record.get("memo", ""),
                category=record.get("category", "")))
    return reading


def _qif_date(text):
    try:
        return datetime.datetime.strptime(text.replace("'", "/"), "%m/%d/%Y").date()
    except ValueError:
        return None


def _decimal(text):
    try:
        return Decimal((text or "").replace(",", ""))
    except ArithmeticError:
        return Decimal("nan")


def skrooge(path, work, tz=None):
    """Skrooge's import of a QIF or OFX file, read back from the document
    skroogeconvert writes; in time zone `tz` when given."""
    name = "skrooge-" + os.path.basename(path)
    out = os.path.join(work, name + ".sqlite")
    if os.path.exists(out):
        os.remove(out)
    # A KDE program without a display or a desktop session: Qt's offscreen
    # platform, and a home, runtime and temporary folder of its own.
    home = os.path.join(work, "skrooge-home")
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, TMPDIR=home,
               XDG_RUNTIME_DIR=os.path.join(home, "run"), **({"TZ": tz} if tz else {}))
    os.makedirs(env["XDG_RUNTIME_DIR"], mode=0o700, exist_ok=True)
    command = ["skroogeconvert", "--in", path, "--out", out]
    if path.endswith(".qif"):
        # QIF leaves the date's form open; Skrooge guesses it from the dates and
        # takes 01/05/2003 for 1 May when no day is past the 12th. A user
        # names the form in the import settings, as here.
        command += ["--param", "date_format", "--value", "MM-DD-YYYY"]
    result = run(command, env=env)
    reading = Reading("Skrooge", result.returncode == 0 and "SUCCESSFUL" in result.stdout + result.stderr)
    if not reading.ok:
        reading.error = "exit status %d: %s" % (result.returncode, first_line(result.stdout + result.stderr))
        return reading
    db = sqlite3.connect(out)
    categories = {i: (name, parent) for i, name, parent in db.execute(
        "select id, t_fullname, rd_category_id from category")}
    for account_id, label in db.execute("select id, t_name from account order by id"):
        account = Account(label)
        for date, value, payee, comment, category, tracker, group in db.execute(
                """select o.d_date, sum(s.f_value), p.t_name, o.t_comment, min(s.r_category_id),
                          min(r.t_name), o.i_group_id
                   from operation o join suboperation s on s.rd_operation_id = o.id
                   left join payee p on o.r_payee_id = p.id
                   left join refund r on s.r_refund_id = r.id
                   where o.rd_account_id = ? and o.t_template = 'N'
                   group by o.id order by o.id""", (account_id,)):
            amount = Decimal(repr(value)).quantize(Decimal("0.01")) if abs(value) >= 0.005 else Decimal("0.00")
            category_name, parent = categories.get(category, ("", 0))
            entry = Entry(date=_iso_date(date), amount=amount, payee=payee or "", memo=comment or "",
                          category=category_name or "", klass=tracker or "",
                          nested_category=bool(parent), linked=bool(group))
            (account.entries if entry.date else account.added).append(entry)
        reading.accounts.append(account)
    db.close()
    return reading


def _iso_date(text):
    try:
        return datetime.date.fromisoformat(text)
    except (TypeError, ValueError):
        return None  # Skrooge dates its balancing entries 0000-00-00
