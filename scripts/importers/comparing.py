"""How the importer checks compare what a reader read with what an export
must hold: texts by their words, accounts by name or by the transactions
they share, rows by date and amount as the reader can hold it."""

import itertools
import unicodedata
from collections import Counter
from decimal import Decimal

import oracle
import readers


def words(text):
    """Runs of letters and digits; modifier letters (such as U+02C6, a
    look-alike of ^) separate words, as punctuation does."""
    def letter(c):
        kind = unicodedata.category(c)
        return kind[0] in "LN" and kind != "Lm"
    return ["".join(g) for is_word, g in itertools.groupby(text or "", letter) if is_word]


def holds_words(haystack, needle):
    """Whether the words of `needle` stand in `haystack` in a row: a text
    arrived whole, its letters intact, whatever stands between its words."""
    n, h = words(needle), words(haystack)
    return not n or any(h[i:i + len(n)] == n for i in range(len(h) - len(n) + 1))


def money(values):
    return sum(values, Decimal("0.00"))


def match_accounts(reading, names, expected):
    """{account id: reader's account}: by the account's name in the reader's
    label, else by the transactions the two share."""
    found, left = {}, []
    for account in reading.accounts:
        label = words(account.label)
        exact = [i for i, n in names.items() if words(n) == label]
        inside = [i for i, n in names.items() if holds_words(account.label, n)]
        candidates = exact or (inside if len(inside) == 1 else [])
        if len(candidates) == 1 and candidates[0] not in found:
            found[candidates[0]] = account
        else:
            left.append(account)
    for account in left:
        keys = Counter(e.key for e in account.entries)
        shared = {i: sum((keys & Counter(r.key for r in rows)).values())
                  for i, rows in expected.items() if i not in found}
        best = max(shared, key=shared.get, default=None)
        if best is not None and shared[best] > 0:
            found[best] = account
        elif account.entries:
            found.setdefault(("unknown", account.label), account)
    return found


def balance_row(rows):
    """The rows' sum as a row of its own, for what a reader makes of it."""
    return oracle.Row(0, 0, None, money(r.amount for r in rows), "", "", "", "", "", "", False, True, False)


def fmt(key):
    return "%s %s" % key


def account_name(names, ident):
    """An account of the backup by name; one only a reader has, by its label."""
    return names.get(ident, ident[1] if isinstance(ident, tuple) else ident)


def compare_rows(matched, expected, names, reader=None):
    """Every expected row once, nothing else, each amount as `reader` can
    hold it: the reasons it is not so."""
    reasons = []
    for ident in sorted(set(expected) | set(matched), key=str):
        want = Counter((r.date, readers.held(reader, r.amount)) for r in expected.get(ident, []))
        got = Counter(e.key for e in matched[ident].entries) if ident in matched else Counter()
        name = account_name(names, ident)
        if ident not in matched and want:
            reasons.append("%s: no account read (%d rows expected)" % (name, sum(want.values())))
            continue
        missing, extra = want - got, got - want
        twice = [k for k in extra if k in want]
        if missing:
            reasons.append("%s: %d missing (%s)" % (name, sum(missing.values()), ", ".join(map(fmt, list(missing)[:3]))))
        if twice:
            reasons.append("%s: read more than once: %s" % (name, ", ".join(map(fmt, twice[:3]))))
        others = [k for k in extra if k not in want]
        if others:
            reasons.append("%s: %d not rows of its list (%s)" % (name, sum(extra[k] for k in others),
                                                            ", ".join(map(fmt, others[:3]))))
    return reasons
