#!/usr/bin/python3
"""A stand-in for ruvexport's --format qif and ofx, written from the oracle's
rows in the forms the importer checks accept, so that the checks themselves
can be seen to pass on a sound export:

    RUVEXPORT=scripts/importers/reference_export.py bash scripts/test-importers.sh

It takes the options the checks use: --format qif|ofx, --account NAME or
#ID, --from YYYY-MM-DD, --transfers both|once, -o FILE, FOLDER."""

import argparse
import datetime
import sys
from decimal import Decimal

import oracle
import ruvpdb

# Look-alikes of the characters QIF readers split a name on.
QIF_LOOK_ALIKES = str.maketrans({"/": "\u2215", ":": "\u2236", "[": "\uff3b", "]": "\uff3d", "^": "\u02c6"})
MEMO_LENGTH, NAME_LENGTH = 255, 32


def qif_text(text):
    return "".join(" " if ord(c) < 32 else c for c in text)


def qif_name(text):
    """A name in a field readers split: N and L."""
    return qif_text(text).translate(QIF_LOOK_ALIKES)


def memo_parts(row, ofx):
    """The structured parts first, the note last, so that a cut memo loses the note's end."""
    parts = []
    if ofx and len(row.description) > NAME_LENGTH:
        parts.append(row.description)
    if row.category and (ofx or row.transfer_to):
        parts.append("Category: " + row.category)
    if row.transfer_to and (ofx or row.other_currency):
        parts.append("Transfer: " + row.transfer_to)
    if row.project and ofx:
        parts.append("Project: " + row.project)
    if row.trip:
        parts.append("Trip: " + row.trip)
    if row.note:
        parts.append(row.note)
    return "; ".join(parts)


def write_qif(backup, statements, transfers):
    names = {a[0]: a[1] for a in backup.accounts}
    lines = []
    for ident, rows in statements.items():
        lines += ["!Account", "N" + qif_name(names[ident]), "TBank", "^", "!Type:Bank"]
        for r in rows:
            if transfers == "once" and r.transfer_to and not r.other_currency and not r.held:
                continue
            lines += ["D" + r.date.strftime("%m/%d/%Y"), "T%s" % r.amount, "P" + qif_text(r.description)]
            if memo := memo_parts(r, ofx=False):
                lines.append("M" + qif_text(memo))
            link = "[%s]" % qif_name(r.transfer_to) if r.transfer_to and not r.other_currency else qif_name(r.category)
            if link or r.project:
                lines.append("L" + link + ("/" + qif_name(r.project) if r.project else ""))
            if r.cleared:
                lines.append("C*")
            lines.append("^")
    return "\r\n".join(lines) + "\r\n"


def _sgml(text):
    return qif_text(text).replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")


def write_ofx(backup, statements, date_from):
    currency = {a[0]: next(c[1] for c in backup.currencies if c[0] == a[2]) for a in backup.accounts}
    last = max((r.date for rows in statements.values() for r in rows), default=datetime.date(2000, 1, 1))
    out = ["OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE", "ENCODING:UTF-8",
           "CHARSET:NONE", "COMPRESSION:NONE", "OLDFILEUID:NONE", "NEWFILEUID:NONE", ""]
    element = lambda tag, text: out.append("<%s>%s</%s>" % (tag, _sgml(str(text)), tag))
    day = lambda d: d.strftime("%Y%m%d")
    out += ["<OFX>", "<SIGNONMSGSRSV1>", "<SONRS>", "<STATUS>", "<CODE>0</CODE>", "<SEVERITY>INFO</SEVERITY>",
            "</STATUS>"]
    element("DTSERVER", day(last))
    element("LANGUAGE", "ENG")
    out += ["<FI>", "<ORG>RUV</ORG>", "<FID>1</FID>", "</FI>", "</SONRS>", "</SIGNONMSGSRSV1>", "<BANKMSGSRSV1>"]
    for n, (ident, rows) in enumerate(statements.items(), 1):
        whole = oracle.statements(backup, only=ident)[ident]
        as_of = max((r.date for r in rows), default=last)
        out += ["<STMTTRNRS>", "<TRNUID>%d</TRNUID>" % n, "<STATUS>", "<CODE>0</CODE>",
                "<SEVERITY>INFO</SEVERITY>", "</STATUS>", "<STMTRS>"]
        element("CURDEF", currency[ident])
        out += ["<BANKACCTFROM>", "<BANKID>RUV</BANKID>"]
        element("ACCTID", "RUV-%d" % ident)  # the account's unique ID: kept when it is renamed
        out += ["<ACCTTYPE>CHECKING</ACCTTYPE>", "</BANKACCTFROM>", "<BANKTRANLIST>"]
        element("DTSTART", day(date_from or min((r.date for r in rows), default=as_of)))
        element("DTEND", day(as_of))
        for r in rows:
            out.append("<STMTTRN>")
            element("TRNTYPE", "XFER" if r.transfer_to else "DEBIT" if r.amount < 0 else "CREDIT")
            element("DTPOSTED", day(r.date))
            element("TRNAMT", r.amount)
            element("FITID", "%06X" % r.uid)
            if r.description:
                element("NAME", r.description[:NAME_LENGTH].rstrip())
            if memo := memo_parts(r, ofx=True):
                element("MEMO", memo[:MEMO_LENGTH])
            out.append("</STMTTRN>")
        out += ["</BANKTRANLIST>", "<LEDGERBAL>"]
        element("BALAMT", sum((r.amount for r in whole if r.date <= as_of), Decimal("0.00")))
        element("DTASOF", day(as_of))
        out += ["</LEDGERBAL>", "</STMTRS>", "</STMTTRNRS>"]
    out += ["</BANKMSGSRSV1>", "</OFX>"]
    return "\r\n".join(out) + "\r\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--format", choices=("qif", "ofx"), required=True)
    parser.add_argument("--account")
    parser.add_argument("--from", dest="date_from", type=datetime.date.fromisoformat)
    parser.add_argument("--transfers", choices=("both", "once"), default="both")
    parser.add_argument("-o", "--output", required=True)
    parser.add_argument("folder")
    args = parser.parse_args()
    backup = ruvpdb.read_backup(args.folder)
    only = None
    if args.account:
        only = next((a[0] for a in backup.accounts
                     if a[1] == args.account or "#%d" % a[0] == args.account), None)
        if only is None:
            sys.exit("no account %s" % args.account)
    statements = oracle.statements(backup, date_from=args.date_from, only=only)
    if only is None:
        with_rows = {i: rows for i, rows in statements.items() if rows}
        statements = with_rows or statements  # nothing matched: every account's empty statement
    text = (write_qif(backup, statements, args.transfers) if args.format == "qif"
            else write_ofx(backup, statements, args.date_from))
    with open(args.output, "w", encoding="utf-8", newline="") as f:
        f.write(text)


if __name__ == "__main__":
    main()
