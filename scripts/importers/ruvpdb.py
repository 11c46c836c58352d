"""The handheld's second-generation backup files, read and written from the
file format's own tables (the PDB header, the record list and the record
layouts), independently of the project's C++ code: what this module reads
from a backup is what the importer checks expect to find in an export.

Texts are the handheld's Windows-1252 bytes; numbers are big-endian."""

import os
import struct
from dataclasses import dataclass, field

HEADER_SIZE = 78          # the record count's 16 bits end here; the list follows
LIST_ENTRY_SIZE = 8       # offset (4), attributes (1), unique ID (3)
ATTR_DELETED = 0x80       # the top record flag: deleted on the handheld
ATTR_DIRTY = 0x40
ATTR_CATEGORY = 0x0F
EPOCH_ORDINAL = 695056    # date(1904, 1, 1).toordinal(): handheld day 0

FILES = {
    "regular": "ruv_w_db.pdb",
    "repeating": "ruv_m_db.pdb",
    "accounts": "ruv_w_account.pdb",
    "currencies": "ruv_w_currency.pdb",
    "categories": "ruv_w_category.pdb",
    "trips": "ruv_w_trip.pdb",
    "projects": "ruv_w_project.pdb",
}
DATABASE_NAMES = {
    "regular": "RUV_W_DB", "repeating": "RUV_M_DB", "accounts": "RUV_W_Account",
    "currencies": "RUV_W_Currency", "categories": "RUV_W_Category",
    "trips": "RUV_W_Trip", "projects": "RUV_W_Project",
}


@dataclass
class Record:
    """One entry of the record list with its data."""
    data: bytes
    unique_id: int
    attributes: int = 0

    @property
    def deleted(self):
        return bool(self.attributes & ATTR_DELETED)


@dataclass
class Transaction:
    account: int
    date: int                 # handheld day count
    amount: float
    currency: int
    rate: float = 1.0
    transfer: int = 0
    category: int = 0
    trip: int = 0
    project: int = 0
    marks: int = 0            # bit 0 cleared, 1 billable, 3 receipt
    description: str = ""
    note: str = ""
    repeat: tuple = (0, 0, 0)  # kind, every, end day (repeating database only)

    def encode(self):
        kind, every, end = self.repeat
        fixed = struct.pack(">BBHddBBBBBBBBH", self.account, self.transfer, self.date,
                            self.amount, self.rate, self.currency, self.category,
                            self.trip, self.project, self.marks, 0, kind, every, end)
        return fixed + text_bytes(self.description) + b"\0" + text_bytes(self.note) + b"\0"

    @classmethod
    def decode(cls, data):
        (account, transfer, date, amount, rate, currency, category, trip, project,
         marks, _, kind, every, end) = struct.unpack_from(">BBHddBBBBBBBBH", data)
        texts = data[30:].split(b"\0")
        return cls(account=account, transfer=transfer, date=date, amount=amount,
                   rate=rate, currency=currency, category=category, trip=trip,
                   project=project, marks=marks,
                   description=text_of(texts[0]),
                   note=text_of(texts[1]) if len(texts) > 1 else "",
                   repeat=(kind, every, end))


@dataclass
class Backup:
    """A backup folder's content; transaction records keep their list entry."""
    regular: list = field(default_factory=list)     # [Record], data = Transaction bytes
    repeating: list = field(default_factory=list)
    accounts: list = field(default_factory=list)    # [(id, name, currency id[, record attributes])]
    currencies: list = field(default_factory=list)  # [(id, name, rate, is_base)]
    categories: list = field(default_factory=list)  # [(id, name)]
    trips: list = field(default_factory=list)
    projects: list = field(default_factory=list)

    def add(self, transaction, unique_id, attributes=0, repeating=False):
        (self.repeating if repeating else self.regular).append(
            Record(transaction.encode(), unique_id, attributes))


def text_bytes(text):
    """A text in the handheld's Windows-1252; the five bytes that code page
    leaves undefined stand for U+0081, U+008D, U+008F, U+0090 and U+009D,
    as Windows maps them."""
    return b"".join(bytes([ord(c)]) if 0x80 <= ord(c) <= 0x9F and c.encode("cp1252", "ignore") == b""
                    else c.encode("cp1252") for c in text)


def text_of(data):
    return "".join(b.decode("cp1252", "ignore") or chr(b[0]) for b in (bytes([x]) for x in data))


def write_pdb(path, name, records, creator=b"RUV2", kind=b"DATA"):
    header = bytearray(HEADER_SIZE)
    header[0:32] = name.encode("ascii").ljust(32, b"\0")[:32]
    header[60:64] = kind
    header[64:68] = creator
    struct.pack_into(">H", header, 76, len(records))
    offset = HEADER_SIZE + LIST_ENTRY_SIZE * len(records) + 2  # two gap bytes, as Palm writes
    entries = bytearray()
    for r in records:
        entries += struct.pack(">IB", offset, r.attributes) + r.unique_id.to_bytes(3, "big")
        offset += len(r.data)
    with open(path, "wb") as f:
        f.write(bytes(header) + bytes(entries) + b"\0\0" + b"".join(r.data for r in records))


def read_pdb(path):
    with open(path, "rb") as f:
        content = f.read()
    count = struct.unpack_from(">H", content, 76)[0]
    entries = [struct.unpack_from(">IB3s", content, HEADER_SIZE + LIST_ENTRY_SIZE * i)
               for i in range(count)]
    ends = [e[0] for e in entries[1:]] + [len(content)]
    return content[0:32].rstrip(b"\0"), [
        Record(content[offset:end], int.from_bytes(uid, "big"), attributes)
        for (offset, attributes, uid), end in zip(entries, ends)]


def _name(data, at):
    return text_of(data[at:].split(b"\0")[0])


def write_backup(folder, backup):
    os.makedirs(folder, exist_ok=True)
    path = lambda key: os.path.join(folder, FILES[key])
    write_pdb(path("regular"), DATABASE_NAMES["regular"], backup.regular)
    if backup.repeating:
        write_pdb(path("repeating"), DATABASE_NAMES["repeating"], backup.repeating)
    write_pdb(path("accounts"), DATABASE_NAMES["accounts"], [
        Record(struct.pack(">d6xB11x", 0.0, currency) + text_bytes(name) + b"\0", uid, *attributes)
        for uid, name, currency, *attributes in backup.accounts])
    # The base currency is the record in handheld category 0; the others sit in 1.
    write_pdb(path("currencies"), DATABASE_NAMES["currencies"], [
        Record(struct.pack(">dBx", rate, 0) + text_bytes(name) + b"\0", uid, 0 if base else 1)
        for uid, name, rate, base in backup.currencies])
    for key in ("categories", "trips", "projects"):
        write_pdb(path(key), DATABASE_NAMES[key], [
            Record(b"\0" + text_bytes(name) + b"\0", uid) for uid, name in getattr(backup, key)])


def read_backup(folder):
    """Reads a folder as the handheld left it, deleted records included."""
    names = {n.lower(): n for n in os.listdir(folder)}
    path = lambda key: os.path.join(folder, names.get(FILES[key], FILES[key]))
    b = Backup()
    b.regular = read_pdb(path("regular"))[1]
    if FILES["repeating"] in names:
        b.repeating = read_pdb(path("repeating"))[1]
    b.accounts = [(r.unique_id, _name(r.data, 26), r.data[14])
                  for r in read_pdb(path("accounts"))[1] if _name(r.data, 26)]
    currencies = read_pdb(path("currencies"))[1]
    base = [r.unique_id for r in currencies if r.attributes & ATTR_CATEGORY == 0]
    b.currencies = [(r.unique_id, _name(r.data, 10), struct.unpack_from(">d", r.data)[0],
                     bool(base) and r.unique_id == base[-1])
                    for r in currencies if _name(r.data, 10)]
    for key in ("categories", "trips", "projects"):
        setattr(b, key, [(r.unique_id, _name(r.data, 1)) for r in read_pdb(path(key))[1]
                         if _name(r.data, 1)])
    return b
