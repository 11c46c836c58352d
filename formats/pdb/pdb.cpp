/*
 * Reads and writes the database container, holding each parsed file to the same rules: data
 * offsets that do not descend or pass the end, and no record above the largest size. CheckCount
 * must come first, as it proves that the list lies inside the file; an OffsetCheck then takes the
 * offsets in order. ReadRecordList and ParsePdb do this over a buffer, while ReadRecordFile does
 * it between the reads of an opened file. Later code relies on these checks and slices records
 * without testing bounds again. AccountsForEveryByte is a stricter test for a list that has
 * already passed.
 */
#include "formats/pdb/pdb.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"

namespace pdb {
namespace {

// `reason` may be null; the caller then learns only that the check failed.
void Fail(std::string* reason, std::string why) {
  if (reason != nullptr) *reason = std::move(why);
}

// Messages count from 1: index 0 is "Record 1".
std::string RecordNumber(std::size_t i) { return "Record " + std::to_string(i + 1); }

// The block at the 32-bit offset stored at `at` (0 = none). It ends where the
// next thing after it starts: the other block, the first data, or the file's end.
std::vector<std::uint8_t> ReadBlock(std::span<const std::uint8_t> file, std::size_t at,
                                    std::size_t other_at, std::size_t first_data) {
  const std::uint32_t begin = ReadBE32(file.data() + at);
  // An offset at or past the end counts as no block here, not as a failure. The caller must have
  // made sure of a whole header, as both offsets are read from it.
  if (begin == 0 || begin >= file.size()) return {};
  std::size_t end = file.size();
  // With the application block at 100, the sort block at 150 and the first data at 200, the first
  // spans 100 to 150. The sort block ends at 200, because 100 does not lie after it. An absent
  // other block stores 0, which cannot lie after `begin`.
  for (const std::size_t next : {std::size_t{ReadBE32(file.data() + other_at)}, first_data}) {
    if (next > begin && next < end) end = next;
  }
  return {file.begin() + begin, file.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Whether the file has room for `count` entries of `entry_size` bytes after
// its header, and a handheld for that many records.
bool CheckCount(std::uint64_t file_size, std::size_t entry_size, std::uint32_t count, std::string* reason) {
  // Also keeps the unsigned subtraction below from wrapping.
  if (file_size < kPdbHeaderSize) {
    Fail(reason, "The file is shorter than a database header.");
    return false;
  }
  // Whole entries that fit: a file of 98 bytes has 20 after the header, room for two entries of 8
  // bytes.
  const std::uint64_t room = (file_size - kPdbHeaderSize) / entry_size;
  if (count > room) {
    Fail(reason, "The header announces " + std::to_string(count) +
                    " records but the file has room for the list of only " + std::to_string(room) + ".");
    return false;
  }
  // The record count is read as 32 bits, so a large enough file could pass the test above with
  // more records than this.
  if (count > kMaxRecords) {
    Fail(reason, "The header announces " + std::to_string(count) + " records, more than a handheld database can hold (" +
                    std::to_string(kMaxRecords) + ").");
    return false;
  }
  return true;
}

// The checks of one entry's data offset, in list order, then of the last
// record's end. The test is inline and the message built apart: a load runs
// it for every record.
class OffsetCheck {
 public:
  OffsetCheck(std::uint64_t file_size, std::uint64_t list_end)
      : file_size_(file_size), list_end_(list_end), previous_(list_end) {}

  bool Next(std::uint32_t i, std::uint32_t offset, std::string* reason) {
    // The order matters: `offset - previous_` would wrap if the offset were lower. Equal offsets
    // pass, as an empty record has the same start as the next one, and a record of exactly 65536
    // bytes passes too.
    if (offset > file_size_ || offset < previous_ || offset - previous_ > Room(i)) [[unlikely]] {
      Refuse(i, offset, reason);
      return false;
    }
    previous_ = offset;
    return true;
  }

  // After the `count` entries: the last record, or what follows an empty
  // list, up to the end of the file.
  bool Finish(std::uint32_t count, std::string* reason) {
    // The subtraction cannot wrap: previous_ is an accepted offset or the list's end, which
    // CheckCount found to be inside the file. Room(count) gives the record limit when there are
    // records and the limit for padding and blocks when there are none.
    if (file_size_ - previous_ <= Room(count)) return true;
    if (count == 0) TooMuchBeforeRecords(file_size_, reason);
    else Fail(reason, RecordNumber(count - 1) + kTooLarge);
    return false;
  }

 private:
  static constexpr char kTooLarge[] = " is larger than a handheld record can be.";

  // The most bytes entry i may start after the one before it (after the list for the first).
  static std::uint64_t Room(std::uint32_t i) { return i == 0 ? kMaxBytesBeforeRecords : kMaxRecordSize; }

  void TooMuchBeforeRecords(std::uint64_t end, std::string* reason) const {
    Fail(reason, "The file holds " + std::to_string(end - list_end_) +
                    " bytes outside its records, more than a database's application and sort blocks can take.");
  }

  // Repeats the tests of Next in the same order to find the one that failed, so the two must
  // change together. It relies on previous_ still being the last accepted offset.
  [[gnu::noinline, gnu::cold]] void Refuse(std::uint32_t i, std::uint32_t offset, std::string* reason) const {
    if (offset > file_size_) {
      Fail(reason, RecordNumber(i) + " starts past the end of the file.");
    } else if (offset < previous_) {
      Fail(reason, RecordNumber(i) + (i == 0 ? " starts inside the database header or its record list."
                                            : " starts before the record above it."));
    } else if (i == 0) {
      TooMuchBeforeRecords(offset, reason);
    } else {
      // The gap before entry i is the size of the record before it, so that record is named: a gap
      // too wide before index 3 blames index 2, "Record 3".
      Fail(reason, RecordNumber(i - 1) + kTooLarge);
    }
  }

  std::uint64_t file_size_;
  std::uint64_t list_end_;
  std::uint64_t previous_;  // the last offset checked; the list's end before the first
};

// Entries of `entry_size` bytes from offset 78, each starting with a 32-bit
// data offset at `offset_at`; checks the count and the offsets.
bool CheckList(std::span<const std::uint8_t> file, std::size_t entry_size, std::size_t offset_at,
               std::uint32_t count, std::string* reason) {
  // Must pass before the loop, which reads the entries without a bounds test of its own.
  if (!CheckCount(file.size(), entry_size, count, reason)) return false;
  OffsetCheck check(file.size(), kPdbHeaderSize + std::uint64_t{count} * entry_size);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (!check.Next(i, ReadBE32(file.data() + kPdbHeaderSize + i * entry_size + offset_at), reason)) return false;
  }
  return check.Finish(count, reason);
}

// Expects a count and offsets that CheckList has accepted.
RecordList ListOf(std::span<const std::uint8_t> file, std::uint32_t count) {
  RecordList list;
  list.entries.reserve(std::size_t{count} + 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = file.data() + kPdbHeaderSize + i * kPdbRecordEntrySize;
    list.entries.push_back({ReadBE32(e), e[4], ReadBE24(e + 5)});
  }
  // Gives the last record its end. An empty database has this entry alone, so entries[0] exists in
  // any list made here and marks where the records would begin.
  list.entries.push_back({static_cast<std::uint32_t>(file.size()), 0, 0});
  return list;
}

// Fills `out` from `offset`; false with the read's failure in `reason`.
bool ReadInto(SourceFile& file, std::uint64_t offset, std::span<std::uint8_t> out, std::string* reason) {
  const outcome::Result<> read = file.ReadAt(offset, out);
  if (!read) Fail(reason, read.failure().message);
  return read.ok();
}

std::uint32_t RecordCount(std::span<const std::uint8_t> file) {
  // A file without a whole header counts as 0 records; CheckCount, which the callers run next,
  // then refuses it for its length.
  return file.size() >= kPdbHeaderSize ? ReadBE32(file.data() + kPdbCountOffset) : 0;
}

}  // namespace

outcome::Result<RecordList> ReadRecordList(std::span<const std::uint8_t> file) {
  const std::uint32_t count = RecordCount(file);
  if (std::string reason; !CheckList(file, kPdbRecordEntrySize, 0, count, &reason)) {
    return outcome::Failure{std::move(reason)};
  }
  return ListOf(file, count);
}

// `list` must come from ReadRecordList over the same bytes: the header is read here without a
// length check, and front() needs the closing entry.
outcome::Result<> AccountsForEveryByte(std::span<const std::uint8_t> file, const RecordList& list) {
  const std::uint64_t list_end = kPdbHeaderSize + std::uint64_t{list.size()} * kPdbRecordEntrySize;
  const std::uint64_t first_record = list.entries.front().offset;  // the file's end when there is none
  std::uint64_t first_part = first_record;                         // after the list and the padding
  const std::uint32_t blocks[] = {ReadBE32(file.data() + 52), ReadBE32(file.data() + 56)};
  for (int i = 0; i < 2; ++i) {
    const std::uint32_t offset = blocks[i];
    if (offset == 0) continue;
    const std::string block = std::string("Its ") + (i == 0 ? "application" : "sort") + " block starts at " +
                              std::to_string(offset);
    // With no records, first_record is the file's end, so a block may then lie anywhere after the
    // list.
    if (offset < list_end || offset >= first_record) {
      return outcome::Failure{block + ", outside the space between its record list and its first record."};
    }
    // ParsePdb would read two blocks with one start as the same bytes twice, and WritePdb would
    // then write them twice. Both offsets are known not to be 0 here when they are equal.
    if (blocks[0] == blocks[1]) return outcome::Failure{block + ", where the other block starts too."};
    // The lowest start of a block or record. What follows it is covered, since ReadBlock lets a
    // block run up to the next part; only the gap between the list and this point is left to
    // judge.
    first_part = std::min<std::uint64_t>(first_part, offset);
  }
  if (first_part - list_end <= kPdbPaddingSize) return {};
  // The commonest lie: a count lower than the entries that follow it.
  std::uint64_t previous = list.size() > 0 ? list.entries[list.size() - 1].offset : list_end;
  std::size_t more = 0;
  for (std::uint64_t at = list_end; at + kPdbRecordEntrySize <= first_part; at += kPdbRecordEntrySize, ++more) {
    const std::uint32_t offset = ReadBE32(file.data() + at);
    // The first entry that could not continue the list ends the run.
    if (offset < previous || offset > file.size()) break;
    previous = offset;
  }
  // The run explains the gap only when it fills it up to the padding. With a count of 1 the list
  // ends at 86; if the first record starts at 96, the gap of 10 bytes holds one more entry and 2
  // bytes of padding.
  if (more > 0 && first_part - list_end - more * kPdbRecordEntrySize <= kPdbPaddingSize) {
    return outcome::Failure{"The header's count is " + std::to_string(list.size()) + ", but its record list holds " +
                            std::to_string(more) + " more entries."};
  }
  return outcome::Failure{std::to_string(first_part - list_end) +
                          " bytes after its record list belong to no record or block."};
}

outcome::Result<RecordFile> RecordFileOf(std::span<const std::uint8_t> bytes) {
  // Checked before the copy, so a refused file costs none.
  outcome::Result<RecordList> list = ReadRecordList(bytes);
  if (!list) return list.failure();
  return RecordFile{FileBytes(bytes.begin(), bytes.end()), *std::move(list)};
}

// `out` is filled as the reading goes on, so after a status other than kRead it may hold part of a
// file and must not be used.
ReadStatus ReadRecordFile(SourceFile& file, RecordFile& out, std::string* reason) {
  const std::uint64_t size = file.size();
  if (size > std::numeric_limits<std::uint32_t>::max()) {
    // Offsets are 32-bit: such a file cannot be a database.
    Fail(reason, "The file is larger than a database can be.");
    return ReadStatus::kDamaged;
  }
  FileBytes& bytes = out.bytes;
  // A file of everyday size gets its room up front, so that neither buffer
  // is copied as it grows; a larger one grows them as it is read and checked.
  constexpr std::uint64_t kUsualSize = 16 << 20;
  if (size <= kUsualSize) bytes.reserve(static_cast<std::size_t>(size));
  // A file shorter than the header is read as far as it goes and refused by CheckCount below. The
  // assignment also drops what `out` held before.
  bytes.assign(std::min<std::uint64_t>(size, kPdbHeaderSize), 0);
  if (!ReadInto(file, 0, bytes, reason)) return ReadStatus::kUnreadable;
  const std::uint32_t count = RecordCount(bytes);
  // Tests against the file's full size, not the bytes read so far, and thereby bounds the buffers
  // that the count sizes below.
  if (!CheckCount(size, kPdbRecordEntrySize, count, reason)) return ReadStatus::kDamaged;
  // The list in pieces, each checked before the next is read.
  const std::uint64_t list_end = kPdbHeaderSize + std::uint64_t{count} * kPdbRecordEntrySize;
  constexpr std::uint32_t kPiece = 8192;
  OffsetCheck check(size, list_end);
  std::vector<RecordEntry>& entries = out.list.entries;
  entries.clear();
  if (size <= kUsualSize) entries.reserve(std::size_t{count} + 1);
  for (std::uint32_t first = 0; first < count;) {
    // 20000 entries are read as 8192, 8192 and 3616.
    const std::uint32_t n = std::min(kPiece, count - first);
    const std::size_t at = bytes.size();
    // The allocator leaves the new bytes unset, so they have no defined value until ReadInto fills
    // them.
    bytes.resize(at + std::size_t{n} * kPdbRecordEntrySize);
    if (!ReadInto(file, at, std::span(bytes).subspan(at), reason)) return ReadStatus::kUnreadable;
    for (std::uint32_t i = first; i < first + n; ++i) {
      // Taken from data() after the resize, which may have moved the buffer.
      const std::uint8_t* e = bytes.data() + kPdbHeaderSize + std::size_t{i} * kPdbRecordEntrySize;
      const std::uint32_t offset = ReadBE32(e);
      if (!check.Next(i, offset, reason)) return ReadStatus::kDamaged;
      entries.push_back({offset, e[4], ReadBE24(e + 5)});
    }
    first += n;
  }
  if (!check.Finish(count, reason)) return ReadStatus::kDamaged;
  // The size was held to 32 bits at the start, so the cast loses nothing.
  entries.push_back({static_cast<std::uint32_t>(size), 0, 0});
  // The rest starts right after the list: padding, blocks and records. For a file that ends with
  // its list this is an empty read at the end, which ReadAt accepts.
  const std::size_t at = bytes.size();
  bytes.resize(static_cast<std::size_t>(size));
  if (!ReadInto(file, at, std::span(bytes).subspan(at), reason)) return ReadStatus::kUnreadable;
  return ReadStatus::kRead;
}

std::vector<std::uint8_t> WritePdb(const PdbDatabase& db) {
  const bool resources = db.IsResourceDatabase();
  const std::size_t count = resources ? db.resources.size() : db.records.size();
  const std::size_t entry_size = resources ? kPdbResourceEntrySize : kPdbRecordEntrySize;
  std::size_t data_size = db.app_info.size() + db.sort_info.size();
  for (const auto& r : db.records) data_size += r.data.size();
  for (const auto& r : db.resources) data_size += r.data.size();

  // Zeroes stand for what is not written below: the end of the name, the offset of an absent
  // block, the header bytes 72 to 75 and the two bytes of padding after the list.
  std::vector<std::uint8_t> out(kPdbHeaderSize + count * entry_size + 2 + data_size, 0);
  std::uint8_t* h = out.data();
  // Copies at most 31 bytes, so the field's last byte stays 0 and ends the name when it is read
  // back.
  std::memcpy(h, db.name.data(), std::min(db.name.size(), kPdbNameSize - 1));
  WriteBE16(h + 32, db.attributes);
  WriteBE16(h + 34, db.version);
  WriteBE32(h + 36, db.creation_date);
  WriteBE32(h + 40, db.modification_date);
  WriteBE32(h + 44, db.backup_date);
  WriteBE32(h + 48, db.modification_number);
  // The next free position for data. It moves on through the blocks and then the records, which
  // puts the parts in the order the checks of the list expect.
  std::size_t offset = kPdbHeaderSize + count * entry_size + 2;
  for (const auto& [block, at] : {std::pair{&db.app_info, 52}, std::pair{&db.sort_info, 56}}) {
    // An empty block keeps the offset 0, which ReadBlock takes as none.
    if (block->empty()) continue;
    WriteBE32(h + at, static_cast<std::uint32_t>(offset));
    std::copy(block->begin(), block->end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += block->size();
  }
  WriteBE32(h + 60, db.type);
  WriteBE32(h + 64, db.creator);
  WriteBE32(h + 68, db.unique_id_seed);
  // The lower half of the 32-bit count that RecordCount reads at 74; bytes 74 and 75 stay 0, so
  // both readings agree for up to 65535 records.
  WriteBE16(h + 76, static_cast<std::uint32_t>(count));

  // Each turn writes an entry and its data at the same `offset`, so the offsets cannot descend.
  // Two records of 10 and 4 bytes without blocks have their list end at 94, their data at 96 and
  // 106, and the file's end at 110.
  for (std::size_t i = 0; i < count; ++i) {
    std::uint8_t* e = h + kPdbHeaderSize + i * entry_size;
    const std::vector<std::uint8_t>& data = resources ? db.resources[i].data : db.records[i].data;
    if (resources) {
      WriteBE32(e, db.resources[i].type);
      WriteBE16(e + 4, db.resources[i].id);
      WriteBE32(e + 6, static_cast<std::uint32_t>(offset));
    } else {
      WriteBE32(e, static_cast<std::uint32_t>(offset));
      e[4] = db.records[i].attributes;
      WriteBE24(e + 5, db.records[i].unique_id);
    }
    std::copy(data.begin(), data.end(), out.begin() + static_cast<std::ptrdiff_t>(offset));
    offset += data.size();
  }
  return out;
}

outcome::Result<PdbDatabase> ParsePdb(std::span<const std::uint8_t> file) {
  if (file.size() < kPdbHeaderSize) return outcome::Failure{"The file is shorter than a database header."};
  const std::uint8_t* h = file.data();
  PdbDatabase db;
  const auto* name = reinterpret_cast<const char*>(h);
  // Stops at the first zero byte, or takes all 32 bytes when there is none, without reading beyond
  // the field.
  db.name.assign(name, strnlen(name, kPdbNameSize));
  db.attributes = static_cast<std::uint16_t>(ReadBE16(h + 32));
  db.version = static_cast<std::uint16_t>(ReadBE16(h + 34));
  db.creation_date = ReadBE32(h + 36);
  db.modification_date = ReadBE32(h + 40);
  db.backup_date = ReadBE32(h + 44);
  db.modification_number = ReadBE32(h + 48);
  db.type = ReadBE32(h + 60);
  db.creator = ReadBE32(h + 64);
  db.unique_id_seed = ReadBE32(h + 68);

  if (!db.IsResourceDatabase()) {
    const outcome::Result<RecordList> list = ReadRecordList(file);
    if (!list) return list.failure();
    // The closing entry makes entries[0] valid without records too; a last block then runs to the
    // file's end.
    db.app_info = ReadBlock(file, 52, 56, list->entries[0].offset);
    db.sort_info = ReadBlock(file, 56, 52, list->entries[0].offset);
    db.records.reserve(list->size());
    for (std::size_t i = 0; i < list->size(); ++i) {
      const auto bytes = list->Record(file, i);
      db.records.push_back({{bytes.begin(), bytes.end()}, list->entries[i].attributes,
                            list->entries[i].unique_id});
    }
    return db;
  }

  // Resource databases use the 16-bit count at 76, where record databases have 32 bits read from
  // 74.
  const std::uint32_t count = ReadBE16(h + 76);
  // The data offset stands at 6 in the entry, after a type of 4 bytes and an id of 2.
  if (std::string reason; !CheckList(file, kPdbResourceEntrySize, 6, count, &reason)) {
    return outcome::Failure{std::move(reason)};
  }
  const std::size_t first_data = count > 0 ? ReadBE32(h + kPdbHeaderSize + 6) : file.size();
  db.app_info = ReadBlock(file, 52, 56, first_data);
  db.sort_info = ReadBlock(file, 56, 52, first_data);
  db.resources.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::uint8_t* e = h + kPdbHeaderSize + i * kPdbResourceEntrySize;
    const std::uint32_t begin = ReadBE32(e + 6);
    // This list has no closing entry: a resource ends where the next one starts, and the last at
    // the file's end. CheckList has made sure that `end` is not below `begin`.
    const std::uint32_t end = i + 1 < count ? ReadBE32(e + kPdbResourceEntrySize + 6)
                                            : static_cast<std::uint32_t>(file.size());
    db.resources.push_back({ReadBE32(e), static_cast<std::uint16_t>(ReadBE16(e + 4)),
                            {file.begin() + begin, file.begin() + end}});
  }
  return db;
}

}  // namespace pdb
