// The Palm database container (PDB for record databases, PRC for resource
// databases) as a byte buffer: reading its record list with every bound
// checked, and writing whole databases.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "outcome/outcome.h"

namespace pdb {

inline constexpr std::size_t kPdbNameSize = 32;
inline constexpr std::size_t kPdbHeaderSize = 78;
inline constexpr std::size_t kPdbCountOffset = 74;
inline constexpr std::size_t kPdbRecordEntrySize = 8;
inline constexpr std::size_t kPdbResourceEntrySize = 10;
inline constexpr std::uint16_t kPdbResourceDatabase = 0x0001;
// The largest record (or resource, or block) a handheld database can hold:
// each is one memory chunk of the handheld.
inline constexpr std::size_t kMaxRecordSize = 65536;
// The most records a handheld database can hold (its count is 16 bits).
inline constexpr std::uint32_t kMaxRecords = 0xFFFF;
// What may lie between the record list and the first record: two bytes of
// padding, the application block and the sort block.
inline constexpr std::size_t kPdbPaddingSize = 2;
inline constexpr std::size_t kMaxBytesBeforeRecords = kPdbPaddingSize + 2 * kMaxRecordSize;

// Record attribute bits (upper half); the lower half is the handheld category.
namespace record_attr {
inline constexpr std::uint8_t kDeleted = 0x80;
inline constexpr std::uint8_t kDirty = 0x40;
inline constexpr std::uint8_t kBusy = 0x20;
inline constexpr std::uint8_t kSecret = 0x10;
inline constexpr std::uint8_t kCategoryMask = 0x0F;
}  // namespace record_attr

struct RecordEntry {
  std::uint32_t offset = 0;
  std::uint8_t attributes = 0;
  std::uint32_t unique_id = 0;  // 24 bits
};

// The record list with a closing entry at the file's length, so record i
// spans entries[i].offset up to entries[i + 1].offset.
struct RecordList {
  std::vector<RecordEntry> entries;

  std::size_t size() const { return entries.empty() ? 0 : entries.size() - 1; }
  std::span<const std::uint8_t> Record(std::span<const std::uint8_t> file, std::size_t i) const {
    return file.subspan(entries[i].offset, entries[i + 1].offset - entries[i].offset);
  }
};

// The 32-bit count at offset 74 and the 8-byte entries after it. Refuses a
// count the file cannot hold or a handheld could not, offsets that lie past
// the end, descend, or point into the header or the list itself, a record
// larger than a handheld's, and more bytes before the first record (or after
// the list of an empty database) than its blocks can take: a file is never
// much larger than the records it holds. A failure's message is a sentence
// for the user, without the file name.
outcome::Result<RecordList> ReadRecordList(std::span<const std::uint8_t> file);

// Whether every byte of a record database, whose list `list` is, belongs to
// one of its parts: the header, the record list, at most two bytes of
// padding, the application and sort blocks, the records. Only then does a
// database written back from ParsePdb lose and move nothing. Fails, with
// the reason, for a record list that goes on past the header's count, other
// bytes between the list and the first record, and a block whose offset
// lies outside that space.
outcome::Result<> AccountsForEveryByte(std::span<const std::uint8_t> file, const RecordList& list);

class SourceFile;

// Leaves bytes it makes room for as they are: a file's buffer is read into
// at once, and zeroing megabytes first took a tenth of a load.
template <typename T>
struct UninitializedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UninitializedAllocator<U>;
  };
  UninitializedAllocator() = default;
  template <typename U>
  UninitializedAllocator(const UninitializedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* p) noexcept {
    ::new (static_cast<void*>(p)) U;
  }
  template <typename U, typename... Args>
  void construct(U* p, Args&&... args) {
    ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
  }
};

using FileBytes = std::vector<std::uint8_t, UninitializedAllocator<std::uint8_t>>;

// A record database held in memory with its checked record list.
struct RecordFile {
  FileBytes bytes;
  RecordList list;

  std::size_t size() const { return list.size(); }
  std::span<const std::uint8_t> Record(std::size_t i) const { return list.Record(bytes, i); }
  std::uint8_t Attributes(std::size_t i) const { return list.entries[i].attributes; }
  std::uint8_t Category(std::size_t i) const { return Attributes(i) & record_attr::kCategoryMask; }
  std::uint32_t UniqueId(std::size_t i) const { return list.entries[i].unique_id; }
};

// A copy of `bytes` as a record database when its record list checks out.
outcome::Result<RecordFile> RecordFileOf(std::span<const std::uint8_t> bytes);

enum class ReadStatus { kRead, kUnreadable, kDamaged };

// Reads a record database from an opened file with the checks of
// ReadRecordList: the header and the list come first, piece by piece, so a
// damaged one is refused having read little more than the fault; only a list
// that checks out has the rest of the file read. `reason`, when given, says
// why not: the read's failure (kUnreadable) or what is wrong with the file
// (kDamaged). Throws std::bad_alloc when the file does not fit in memory.
ReadStatus ReadRecordFile(SourceFile& file, RecordFile& out, std::string* reason = nullptr);

struct PdbRecord {
  std::vector<std::uint8_t> data;
  std::uint8_t attributes = 0;
  std::uint32_t unique_id = 0;
};

struct PdbResource {
  std::uint32_t type = 0;
  std::uint16_t id = 0;
  std::vector<std::uint8_t> data;
};

struct PdbDatabase {
  std::string name;  // at most 31 bytes are kept
  std::uint16_t attributes = 0;
  std::uint16_t version = 0;
  std::uint32_t creation_date = 0;
  std::uint32_t modification_date = 0;
  std::uint32_t backup_date = 0;
  std::uint32_t modification_number = 0;
  std::uint32_t type = 0;
  std::uint32_t creator = 0;
  std::uint32_t unique_id_seed = 0;
  // The application's and the sort blocks (offsets 52 and 56), kept whole so
  // that a database written back loses nothing.
  std::vector<std::uint8_t> app_info;
  std::vector<std::uint8_t> sort_info;
  std::vector<PdbRecord> records;      // record databases
  std::vector<PdbResource> resources;  // resource databases (attributes bit 0)

  bool IsResourceDatabase() const { return (attributes & kPdbResourceDatabase) != 0; }
};

// The whole file: header, record or resource list, two bytes of padding, the
// application and sort blocks, data.
std::vector<std::uint8_t> WritePdb(const PdbDatabase& db);

// Reads a whole database of either kind; the inverse of WritePdb. Fails as
// ReadRecordList does.
outcome::Result<PdbDatabase> ParsePdb(std::span<const std::uint8_t> file);

}  // namespace pdb
