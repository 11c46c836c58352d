#!/usr/bin/python3
"""A stand-in for ruvexport's --format qif and ofx (and the CSV export's
dates), written from the oracle's rows in the forms the importer checks
accept, so that the checks themselves can be seen to pass on a sound export:

    RUVEXPORT=scripts/importers/reference_export.py bash scripts/test-importers.sh

It takes the options the checks use: --format qif|ofx, --account NAME or
#ID, --from and --to YYYY-MM-DD, --transfers both|once, --delimiter C,
--currency-code NAME=CODE, --dates iso with --columns and --locale, -o FILE,
FOLDER; and exits 3 when it leaves a transaction out."""

import argparse
import calendar
import datetime
import sys
import time
from decimal import Decimal

import oracle
import ruvpdb

# Look-alikes of the characters QIF readers split a name on.
QIF_LOOK_ALIKES = str.maketrans({"/": "\u2215", ":": "\u2236", "[": "\uff3b", "]": "\uff3d", "^": "\u02c6"})
MEMO_LENGTH, NAME_LENGTH = 255, 32
LEFT_OUT = 3


def qif_name(text):
    """A name in a field readers split: N and L."""
    return text.translate(QIF_LOOK_ALIKES)


def transfer_part(row):
    if row.kind == "itself":
        return "Transfer to its own account"
    if row.kind == "missing":
        return "Transfer %s missing account #%d" % ("to" if row.held else "from", row.other)
    return "Transfer: " + row.transfer_to if row.kind == "between" else ""


def memo_parts(row, ofx):
    """The structured parts first, the note last, so that a cut memo loses the note's end."""
    parts = []
    if ofx and len(row.description) > NAME_LENGTH:
        parts.append(row.description)
    if row.category and (ofx or row.kind):
        parts.append("Category: " + row.category)
    if row.project and (ofx or row.kind):
        parts.append("Project: " + row.project)
    if row.kind and (ofx or not row.linked):
        parts.append(transfer_part(row))
    if row.trip:
        parts.append("Trip: " + row.trip)
    if row.note:
        parts.append(row.note)
    return "; ".join(parts)


def write_qif(backup, statements, transfers, names):
    lines = []
    for ident, rows in statements.items():
        lines += ["!Account", "N" + qif_name(names[ident]), "TBank"]
        if ident not in {a[0] for a in backup.accounts}:
            lines.append("DNo account record on the handheld")
        lines += ["^", "!Type:Bank"]
        for r in rows:
            if transfers == "once" and r.linked and not r.held:
                continue
            lines += ["D" + r.date.strftime("%m/%d/%Y"), "T%s" % r.amount, "P" + r.description]
            if memo := memo_parts(r, ofx=False):
                lines.append("M" + memo)
            if r.linked:
                lines.append("L[%s]" % qif_name(r.transfer_to))
            elif not r.kind and (r.category or r.project):
                lines.append("L" + qif_name(r.category) + ("/" + qif_name(r.project) if r.project else ""))
            if r.cleared:
                lines.append("C*")
            lines.append("^")
    return "\r\n".join(lines) + "\r\n" if lines else ""


def _sgml(text):
    return text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def in_both_zones(d):
    """A time of day `d` both in UTC and in the local zone, as UTC."""
    offset = time.localtime(calendar.timegm((d.year, d.month, d.day, 12, 0, 0))).tm_gmtoff
    second = 12 * 3600 - offset // 2
    return "%s%02d%02d%02d[0:GMT]" % (d.strftime("%Y%m%d"), second // 3600, second // 60 % 60, second % 60)


def currency_code(backup, ident, codes, defaulted):
    currency = oracle._currency_of(backup, ident)
    name = next((c[1] for c in backup.currencies if c[0] == currency), "")
    code = codes.get(name) or codes.get("#%d" % currency if currency else "")
    if code or (len(name) == 3 and name.isupper() and name.isascii() and name.isalpha()):
        return code or name, ""
    defaulted.append(name)
    return "USD", name


def write_ofx(backup, statements, date_from, date_to, codes, defaulted):
    everything = [r for rows in oracle.statements(backup).values() for r in rows]
    today = max((r.date for r in everything), default=datetime.date(2000, 1, 1))
    out = ["OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:UTF-8",
           "CHARSET:NONE", "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", ""]
    element = lambda tag, text: out.append("<%s>%s</%s>" % (tag, _sgml(str(text)), tag))
    out += ["<OFX>", "<SIGNONMSGSRSV1>", "<SONRS>", "<STATUS>", "<CODE>0</CODE>", "<SEVERITY>INFO</SEVERITY>",
            "</STATUS>"]
    element("DTSERVER", today.strftime("%Y%m%d"))
    element("LANGUAGE", "ENG")
    out += ["<FI>", "<ORG>RUV</ORG>", "<FID>1</FID>", "</FI>", "</SONRS>", "</SIGNONMSGSRSV1>", "<BANKMSGSRSV1>"]
    recorded = {a[0] for a in backup.accounts}
    for n, (ident, rows) in enumerate(statements.items(), 1):
        whole = oracle.statements(backup, only=ident)[ident]
        start = date_from or min((r.date for r in whole), default=None)
        end = date_to or max((r.date for r in whole), default=None)
        if start and end and date_from and not date_to:
            end = max(end, start)
        end = end or max(today, start or today)
        start = min(start or min(end, today), end)
        code, name = currency_code(backup, ident, codes, defaulted)
        out += ["<STMTTRNRS>", "<TRNUID>%d</TRNUID>" % n, "<STATUS>", "<CODE>0</CODE>",
                "<SEVERITY>INFO</SEVERITY>", "</STATUS>", "<STMTRS>"]
        element("CURDEF", code)
        out += ["<BANKACCTFROM>", "<BANKID>RUV</BANKID>"]
        element("ACCTID", "RUV-%d" % ident if ident in recorded else "MISSING-%d" % ident)
        out += ["<ACCTTYPE>CHECKING</ACCTTYPE>", "</BANKACCTFROM>", "<BANKTRANLIST>"]
        element("DTSTART", in_both_zones(start))
        element("DTEND", in_both_zones(end))
        for r in rows:
            out.append("<STMTTRN>")
            element("TRNTYPE", "XFER" if r.kind else "DEBIT" if r.amount < 0 else "CREDIT")
            element("DTPOSTED", in_both_zones(r.date))
            element("TRNAMT", r.amount)
            element("FITID", "%06X" % r.uid)
            if r.description:
                element("NAME", r.description[:NAME_LENGTH].rstrip())
            memo = memo_parts(r, ofx=True)
            if name:
                memo = "; ".join(p for p in (memo, "Currency: " + name) if p)
            if memo:
                element("MEMO", memo[:MEMO_LENGTH])
            out.append("</STMTTRN>")
        out += ["</BANKTRANLIST>", "<LEDGERBAL>"]
        element("BALAMT", sum((r.amount for r in whole if r.date <= end), Decimal("0.00")))
        element("DTASOF", in_both_zones(end))
        out += ["</LEDGERBAL>", "</STMTRS>", "</STMTTRNRS>"]
    out += ["</BANKMSGSRSV1>", "</OFX>"]
    return "\r\n".join(out) + "\r\n"


def write_csv(backup, statements, columns):
    """The CSV export's Date, Description and Total amount, its dates as YYYY-MM-DD."""
    fields = {"Date": lambda r: r.date.isoformat() if r.date != oracle.calendar_date(0) else "NA",
              "Description": lambda r: r.description, "Total amount": lambda r: str(r.amount)}
    chosen = [c.strip() for c in columns.split(",")]
    lines = [",".join('"%s"' % c for c in chosen)]
    lines += [",".join('"%s"' % fields[c](r) for c in chosen) for rows in statements.values() for r in rows]
    return "\r\n".join(lines) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", choices=("csv", "qif", "ofx"), default="csv")
    parser.add_argument("--account")
    parser.add_argument("--from", dest="date_from", type=datetime.date.fromisoformat)
    parser.add_argument("--to", dest="date_to", type=datetime.date.fromisoformat)
    parser.add_argument("--transfers", choices=("both", "once"), default="both")
    parser.add_argument("--delimiter", default="|")
    parser.add_argument("--currency-code", action="append", default=[])
    parser.add_argument("--dates", choices=("locale", "iso"), default="locale")
    parser.add_argument("--columns", default="Date,Description,Total amount")
    parser.add_argument("--locale")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("folder")
    args = parser.parse_args()
    backup = ruvpdb.read_backup(args.folder)
    joint = oracle.joint_of(args.delimiter)
    names = oracle.account_names(backup, joint)
    only = None
    if args.account:
        only = next((i for i, n in names.items()
                     if args.account in (n, "#%d" % i) or n == "%s #%d" % (args.account, i)), None)
        if only is None:
            sys.exit("no account %s" % args.account)
    statements = oracle.statements(backup, date_from=args.date_from, date_to=args.date_to, only=only, joint=joint)
    if only is None:
        with_rows = {i: rows for i, rows in statements.items() if rows}
        statements = with_rows or statements  # nothing matched: every account's empty statement
    codes = dict(c.rsplit("=", 1) for c in args.currency_code)
    defaulted = []
    if args.format == "qif":
        text = write_qif(backup, statements, args.transfers, names)
    elif args.format == "ofx":
        text = write_ofx(backup, statements, args.date_from, args.date_to, codes, defaulted)
    else:
        text = write_csv(backup, statements, args.columns)
    with open(args.output, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    for name in dict.fromkeys(defaulted):
        print("reference_export: no ISO 4217 code for the currency \"%s\": written as USD" % name, file=sys.stderr)
    chosen = lambda t: (only is None or only in (t.account, t.transfer)) and not (
        args.date_from and oracle.calendar_date(t.date) < args.date_from or
        args.date_to and oracle.calendar_date(t.date) > args.date_to)
    left_out = [(r, t) for r, t in oracle.left_out(backup) if chosen(t)] if args.format != "csv" else []
    for record, t in left_out:
        print('reference_export: left out "%s", record ID %d' % (t.description, record.unique_id), file=sys.stderr)
    return LEFT_OUT if left_out else 0


if __name__ == "__main__":
    sys.exit(main())
