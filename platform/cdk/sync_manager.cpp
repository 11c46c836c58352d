/*
 * Serves conduits the record databases and preferences of a handheld from the files in one folder,
 * with all state in a single session object. ConnectHandheld starts the session and
 * SyncRegisterConduit must follow: database and preference calls are refused until both have
 * happened. The first opening of a database reads its file into memory and gives out a handle,
 * which indexes a table of pointers; record calls go through that handle and copy from memory. A
 * purge replaces the file first and then refreshes the memory from the written bytes.
 * DisconnectHandheld resets everything but the conduit handle counter.
 */
#include "platform/cdk/sync_manager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <new>
#include <stdexcept>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/pdb.h"
#include "platform/cdk/call_hooks.h"
#include "platform/cdk/handheld.h"
#include "platform/cdk/hotsync_log.h"

namespace {

using cdk::SyncCall;
using cdk::detail::RunCall;

// A handheld database has at most 65535 records (16-bit indexes and counts).
constexpr std::size_t kMaxRecords = 0xFFFF;
// Far more than the few preferences of an application take.
constexpr std::uint64_t kMaxPreferenceFileSize = 1 << 20;

// The sync manager's status tells a conduit only what kind of failure it
// met; the log gets the file and the reason.
std::int32_t FileFailure(const std::filesystem::path& file, std::int32_t status, const std::string& reason) {
  // Logs and hands the status back, so that a caller can report and return in one statement.
  LogAddEntry((file.string() + ": " + reason).c_str(), log_activity::kFailure, 0);
  return status;
}

// A record database as its file holds it: the bytes and their checked record
// list, so that a record is read where it lies.
struct Database {
  explicit Database(std::string_view database_name) : name(database_name) {}

  std::string name;
  std::filesystem::path file;
  // Held open for the session: a purge replaces the file through the entry it was read from.
  std::unique_ptr<pdb::SourceFile> source;
  pdb::RecordFile content;
  // The index of the first record with each unique ID. Built at the first
  // look-up by ID (most databases are read by index) and kept while the
  // file is unchanged.
  std::unordered_map<std::uint32_t, std::size_t> by_id;
  bool open = false;

  std::size_t size() const { return content.size(); }
  std::span<const std::uint8_t> Record(std::size_t i) const { return content.Record(i); }
  std::uint8_t Attributes(std::size_t i) const { return content.Attributes(i); }

  // Takes `read` as the database; a status when it is not a record database
  // the handheld could hold.
  std::int32_t Take(pdb::RecordFile read) {
    // The casts to 16 bits in CopyRecord and SyncGetDBRecordCount lose nothing because of this
    // limit.
    if (read.size() > kMaxRecords) {
      return FileFailure(file, sync_error::kDamagedDatabase, "More records than a handheld database can hold");
    }
    // The attribute word follows the 32-byte name at the start of the header. Resource entries are
    // laid out differently from record entries, so such a file must not be served as records.
    if ((pdb::ReadBE16(read.bytes.data() + 32) & pdb::kPdbResourceDatabase) != 0) {
      return FileFailure(file, sync_error::kDamagedDatabase, "A resource database, not a record database");
    }
    // Replaced only after both checks, so a refused file leaves the former content and index as
    // they were.
    content = std::move(read);
    // The index holds positions in the old content; kept, it would lead look-ups to the wrong
    // records.
    by_id.clear();
    return sync_error::kNone;
  }

  // Reads the database's file from `files`.
  std::int32_t Read(const pdb::FileSource& files) {
    outcome::Result<std::unique_ptr<pdb::SourceFile>> opened = files.Open(file);
    // A file that cannot be opened or read to its end gives the conduit the same status as a
    // missing one; only the log tells them apart.
    if (!opened) return FileFailure(file, sync_error::kNotFound, opened.failure().message);
    source = *std::move(opened);
    pdb::RecordFile read;
    std::string reason;
    // Running out of memory is caught here and falls through to the last return, so that the
    // conduit gets a status and no exception.
    try {
      switch (pdb::ReadRecordFile(*source, read, &reason)) {
        case pdb::ReadStatus::kRead:
          return Take(std::move(read));
        case pdb::ReadStatus::kUnreadable:
          return FileFailure(file, sync_error::kNotFound, "Could not be read to its end");
        case pdb::ReadStatus::kDamaged:
          return FileFailure(file, sync_error::kDamagedDatabase, reason);
      }
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    return FileFailure(file, sync_error::kDamagedDatabase, "Too large to hold in memory");
  }

  std::optional<std::size_t> IndexOf(std::uint32_t id) {
    // An empty map means "not built yet". A database without records comes here at each look-up,
    // but then the loop has nothing to do.
    if (by_id.empty()) {
      // emplace leaves an existing key alone: IDs 5, 3, 5 give 5 -> 0 and 3 -> 1.
      for (std::size_t i = 0; i < size(); ++i) by_id.emplace(content.UniqueId(i), i);  // keeps the first
    }
    const auto it = by_id.find(id);
    if (it == by_id.end()) return std::nullopt;
    return it->second;
  }
};

// A database or preference file as first read: its status stays for the session.
template <typename T>
struct Loaded {
  std::int32_t status = sync_error::kNone;
  T content;
};

// Everything that lasts from connecting a handheld to disconnecting it. Pointers in the handle
// table lead into the databases held here, so an entry must not be removed from the list while its
// handle is open.
struct Session {
  bool connected = false;
  std::filesystem::path folder;
  // Not owned: a file source given to ConnectHandheld must outlive the session.
  pdb::FileSource* files = &pdb::FileSystem();
  // A handful of databases; their addresses stay put for the open handles.
  std::vector<std::unique_ptr<Loaded<Database>>> databases;
  std::map<std::string, Loaded<pdb::PdbDatabase>, std::less<>> preferences;
  std::array<Database*, 256> open{};  // by handle; handle 0 is never given out
  std::vector<std::filesystem::path> refused;  // files that could not be taken as they are
  bool registered = false;
  ConduitHandle conduit = 0;
  // Starts at 1 and is carried over from session to session, so a handle from an earlier session
  // does not match a later registration.
  ConduitHandle next_conduit = 1;
};

Session session;

Session& TheSession() { return session; }

// Reads a preference file whole and parses it. Unlike a database's file, it is not held open
// afterwards, since nothing here writes it back.
Loaded<pdb::PdbDatabase> ReadPreferences(const std::filesystem::path& file) {
  const Session& s = TheSession();
  const outcome::Result<std::unique_ptr<pdb::SourceFile>> source = s.files->Open(file);
  if (!source) return {FileFailure(file, sync_error::kNotFound, source.failure().message), {}};
  // Checked before the bytes are read, so an oversized file is never loaded. A file of exactly
  // 1048576 bytes still passes.
  if ((*source)->size() > kMaxPreferenceFileSize) {
    return {FileFailure(file, sync_error::kDamagedDatabase, "Larger than 1 MiB, too large for preferences"), {}};
  }
  const outcome::Result<std::vector<std::uint8_t>> bytes = pdb::ReadAll(**source);
  if (!bytes) return {FileFailure(file, sync_error::kNotFound, "Could not be read to its end"), {}};
  outcome::Result<pdb::PdbDatabase> db = pdb::ParsePdb(*bytes);
  if (!db) return {FileFailure(file, sync_error::kDamagedDatabase, db.failure().message), {}};
  return {sync_error::kNone, *std::move(db)};
}

Loaded<pdb::PdbDatabase> ReadPreferenceFile(const std::string& name) {
  Session& s = TheSession();
  const std::filesystem::path file = s.files->Find(s.folder, name + ".prc");
  Loaded<pdb::PdbDatabase> loaded = ReadPreferences(file);
  // A file that is not there is listed too, as its status is kNotFound.
  if (loaded.status != sync_error::kNone) s.refused.push_back(file);
  return loaded;
}

// Gives the session's one entry for a name, reading the file at the first request. A failed read
// is kept as well: later requests get the same status without another try or another log entry.
Loaded<Database>& FindOrReadDatabase(std::string_view name) {
  auto& databases = TheSession().databases;
  for (const auto& loaded : databases) {
    // The whole name is compared, by its characters and not by the caller's pointer, so a conduit
    // may reuse one buffer for several names.
    if (loaded->content.name == name) return *loaded;
  }
  // Allocated on its own, so the address put into the handle table stays valid when the list
  // grows.
  auto loaded = std::make_unique<Loaded<Database>>(Loaded<Database>{sync_error::kNone, Database(name)});
  const Session& s = TheSession();
  loaded->content.file = s.files->Find(s.folder, loaded->content.name + ".pdb");
  loaded->status = loaded->content.Read(*s.files);
  if (loaded->status != sync_error::kNone) TheSession().refused.push_back(loaded->content.file);
  return *databases.emplace_back(std::move(loaded));
}

// Sync manager calls about databases need a registered conduit.
std::int32_t SessionStatus() {
  // The missing handheld is reported first, even when no conduit is registered either.
  const Session& s = TheSession();
  if (!s.connected) return sync_error::kNoHandheld;
  if (!s.registered) return sync_error::kNotRegistered;
  return sync_error::kNone;
}

// The table has a slot for each value a DbHandle can take, so the look-up needs no range check.
// Handle 0 and closed handles give null.
Database* OpenDatabase(DbHandle handle) { return TheSession().open[handle]; }

// Runs before the session is checked, so it must cope with unknown handles; they give an empty
// name. The view points into the session's entry, which outlives closing the database.
std::string_view NameOf(DbHandle handle) {
  const Database* db = OpenDatabase(handle);
  return db != nullptr ? std::string_view(db->name) : std::string_view();
}

// Fills in the description of the record before it looks at the buffer. A conduit whose 2-byte
// buffer is too small for a 3-byte record thus learns the size 3 and can ask again with a larger
// one.
std::int32_t CopyRecord(const Database& db, std::size_t index, SyncRecordRequest& request) {
  const std::span<const std::uint8_t> record = db.Record(index);
  const std::uint8_t attributes = db.Attributes(index);
  request.record_id = db.content.UniqueId(index);
  request.record_index = static_cast<std::uint16_t>(index);
  // One byte of the file holds both flags and category: kDeleted | 0x01 becomes attributes
  // kDeleted and category 1.
  request.attributes = static_cast<std::uint8_t>(attributes & ~pdb::record_attr::kCategoryMask);
  request.category = static_cast<std::uint16_t>(attributes & pdb::record_attr::kCategoryMask);
  request.record_size = static_cast<std::uint32_t>(record.size());
  if (request.buffer == nullptr) return sync_error::kBadArgument;
  if (record.size() > request.buffer_size) return sync_error::kBufferTooSmall;
  // An empty record may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (!record.empty()) std::memcpy(request.buffer, record.data(), record.size());
  return sync_error::kNone;
}

// Runs `read` on the open database of the request when the session allows it.
template <typename Read>
std::int32_t ReadRecord(SyncCall call, SyncRecordRequest& request, Read read) {
  // The name is looked up outside the lambda because RunCall takes it along with the call. The
  // checks stay inside, so they belong to the call being run.
  return RunCall(call, NameOf(request.db), [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    Database* db = OpenDatabase(request.db);
    if (db == nullptr) return sync_error::kBadHandle;
    return read(*db);
  });
}

}  // namespace

std::int32_t SyncRegisterConduit(ConduitHandle* handle) {
  return RunCall(SyncCall::kRegisterConduit, {}, [&]() -> std::int32_t {
    Session& s = TheSession();
    if (!s.connected) return sync_error::kNoHandheld;
    if (s.registered) return sync_error::kAlreadyRegistered;
    // Checked before anything changes, so a call with a null pointer leaves no registration behind
    // that nobody could end.
    if (handle == nullptr) return sync_error::kBadArgument;
    s.registered = true;
    s.conduit = s.next_conduit++;
    *handle = s.conduit;
    return sync_error::kNone;
  });
}

// Ends the registration only. Open databases keep their handles, but calls on them return
// kNotRegistered until a conduit registers again.
std::int32_t SyncUnRegisterConduit(ConduitHandle handle) {
  return RunCall(SyncCall::kUnRegisterConduit, {}, [&]() -> std::int32_t {
    Session& s = TheSession();
    if (!s.registered) return sync_error::kNotRegistered;
    if (handle != s.conduit) return sync_error::kBadHandle;
    s.registered = false;
    return sync_error::kNone;
  });
}

std::int32_t SyncOpenDB(const char* name, std::int32_t card, DbHandle* handle, std::uint8_t mode) {
  // Building a string_view from a null pointer is undefined, so a null name becomes an empty view
  // here and is refused inside the call.
  const std::string_view db_name = name != nullptr ? std::string_view(name) : std::string_view();
  return RunCall(SyncCall::kOpenDB, db_name, [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    // The mode must be non-zero, but its single bits make no difference here.
    if (name == nullptr || handle == nullptr || card != 0 || mode == 0) return sync_error::kBadArgument;
    Loaded<Database>& loaded = FindOrReadDatabase(db_name);
    if (loaded.status != sync_error::kNone) return loaded.status;
    // One handle per database: the close clears a single flag, so a second handle would outlive
    // it.
    if (loaded.content.open) return sync_error::kAlreadyOpen;
    auto& open = TheSession().open;
    // The search starts at slot 1, which keeps 0 free as "no handle" and leaves room for 255 open
    // databases. The slot's position is the handle, and the lowest free one is reused first.
    const auto free = std::find(open.begin() + 1, open.end(), nullptr);
    if (free == open.end()) return sync_error::kTooManyOpen;
    *free = &loaded.content;
    loaded.content.open = true;
    *handle = static_cast<DbHandle>(free - open.begin());
    return sync_error::kNone;
  });
}

std::int32_t SyncCloseDB(DbHandle handle) {
  return RunCall(SyncCall::kCloseDB, NameOf(handle), [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    Database* db = OpenDatabase(handle);
    if (db == nullptr) return sync_error::kBadHandle;
    // Only the flag and the slot are cleared. The content stays in the session, so opening the
    // database again does not read the file.
    db->open = false;
    TheSession().open[handle] = nullptr;
    return sync_error::kNone;
  });
}

std::int32_t SyncGetDBRecordCount(DbHandle handle, std::uint16_t* count) {
  return RunCall(SyncCall::kGetDBRecordCount, NameOf(handle), [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    const Database* db = OpenDatabase(handle);
    if (db == nullptr) return sync_error::kBadHandle;
    if (count == nullptr) return sync_error::kBadArgument;
    *count = static_cast<std::uint16_t>(db->size());
    return sync_error::kNone;
  });
}

std::int32_t SyncReadRecordByIndex(SyncRecordRequest& request) {
  return ReadRecord(SyncCall::kReadRecordByIndex, request, [&](const Database& db) -> std::int32_t {
    const std::size_t index = request.record_index;
    // With 3 records, indexes 0 to 2 are valid and 3 gives kNotFound, which lets a conduit read
    // upwards until that status.
    if (index >= db.size()) return sync_error::kNotFound;
    return CopyRecord(db, index, request);
  });
}

std::int32_t SyncReadRecordByID(SyncRecordRequest& request) {
  // Takes the database as non-const because the first look-up by ID builds its index.
  return ReadRecord(SyncCall::kReadRecordByID, request, [&](Database& db) -> std::int32_t {
    const std::optional<std::size_t> index = db.IndexOf(request.record_id);
    if (!index) return sync_error::kNotFound;
    return CopyRecord(db, *index, request);
  });
}

// Removes the deleted records in two steps: the file is replaced first, and only then does the
// memory take over the written bytes. A failure up to the replacement leaves both with the records
// they had.
std::int32_t SyncPurgeDeletedRecs(DbHandle handle) {
  return RunCall(SyncCall::kPurgeDeletedRecs, NameOf(handle), [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    Database* db = OpenDatabase(handle);
    if (db == nullptr) return sync_error::kBadHandle;
    const auto deleted = [](std::uint8_t attributes) { return (attributes & pdb::record_attr::kDeleted) != 0; };
    bool any = false;
    for (std::size_t i = 0; i < db->size(); ++i) any = any || deleted(db->Attributes(i));
    // Written back from its parts, a file would lose what lies outside them;
    // and records beyond its count were read by nobody.
    if (const outcome::Result<> whole = pdb::AccountsForEveryByte(db->content.bytes, db->content.list); !whole) {
      // Comes before the test for deleted records, so a file with unaccounted bytes fails even
      // when there is nothing to purge; the added sentence is logged only when deleted records
      // stay.
      return FileFailure(db->file, sync_error::kDamagedDatabase,
                         whole.failure().message + (any ? " It is not rewritten: its deleted records stay." : ""));
    }
    // Returning here keeps an unchanged file from being written at all.
    if (!any) return sync_error::kNone;
    pdb::PdbDatabase kept = *pdb::ParsePdb(db->content.bytes);  // checked when it was read
    std::erase_if(kept.records, [&](const pdb::PdbRecord& r) { return deleted(r.attributes); });
    std::vector<std::uint8_t> content = pdb::WritePdb(kept);
    // The file is replaced, never rewritten in place, so a failed or cut
    // write leaves it as it was.
    const outcome::Result<pdb::SourceFile::Replaced> replaced = db->source->Replace(content);
    // The content in memory has not been touched yet, so the conduit can go on reading the old
    // records.
    if (!replaced) {
      LogAddEntry(replaced.failure().message.c_str(), log_activity::kFailure, 0);
      return sync_error::kWriteFailed;
    }
    // The replacement is a new file under this name, while other hard links still lead to the old
    // one. The purge has succeeded, so this is logged as text and not as a failure.
    if (replaced->parted_links) {
      LogAddEntry((db->file.string() + ": its other hard links keep the records before the purge").c_str(),
                  log_activity::kText, 0);
    }
    auto taken = pdb::RecordFileOf(content);
    // Take also drops the ID index, which the purge has made stale: with IDs 7, 8 and 9 and 8
    // deleted, ID 9 moves from index 2 to 1.
    return taken ? db->Take(std::move(*taken)) : sync_error::kDamagedDatabase;
  });
}

std::int32_t SyncReadAppPreference(SyncPreferenceRequest& request) {
  return RunCall(SyncCall::kReadAppPreference, {}, [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    if (request.buffer == nullptr) return sync_error::kBadArgument;
    const std::string file_name = request.saved != 0 ? "Saved_Preferences" : "Unsaved_Preferences";
    auto& preferences = TheSession().preferences;
    auto it = preferences.find(file_name);
    // Reads the file at the first request and keeps a failure too, so each of the two files is
    // read at most once in a session.
    if (it == preferences.end()) it = preferences.emplace(file_name, ReadPreferenceFile(file_name)).first;
    if (it->second.status != sync_error::kNone) return it->second.status;
    const auto& resources = it->second.content.resources;
    const auto found = std::find_if(resources.begin(), resources.end(), [&](const pdb::PdbResource& r) {
      return r.type == request.creator && r.id == request.preference_id;
    });
    if (found == resources.end()) return sync_error::kNotFound;
    // The request reports sizes in 16 bits, so a resource of 70000 bytes counts as 65535.
    const std::size_t size = std::min<std::size_t>(found->data.size(), 0xFFFF);
    // Unlike a record, a preference is cut to fit and the call still succeeds: 64 bytes into a
    // buffer of 10 give returned_size 10 and actual_size 64.
    const std::size_t copied = std::min<std::size_t>(size, request.buffer_size);
    if (copied > 0) std::memcpy(request.buffer, found->data.data(), copied);
    request.returned_size = static_cast<std::uint16_t>(copied);
    request.actual_size = static_cast<std::uint16_t>(size);
    return sync_error::kNone;
  });
}

std::uint16_t SyncHHToHostWord(std::uint16_t handheld_word) {
  // Copying the bytes out keeps their order in memory, so the result is the same on any host.
  // Bytes 0x88 0xF8 give 0x88F8, though a little-endian host holds them as 0xF888.
  std::uint8_t bytes[2];
  std::memcpy(bytes, &handheld_word, sizeof bytes);
  return static_cast<std::uint16_t>(pdb::ReadBE16(bytes));
}

namespace cdk {

void ConnectHandheld(const std::filesystem::path& folder, pdb::FileSource* files) {
  // Drops what an earlier session read and opened, and puts the file source back to the file
  // system, which stays in use when `files` is null.
  DisconnectHandheld();
  Session& s = TheSession();
  s.connected = true;
  s.folder = folder;
  if (files != nullptr) s.files = files;
}

void DisconnectHandheld() {
  Session& s = TheSession();
  const ConduitHandle next = s.next_conduit;
  s = Session{};
  s.next_conduit = next;
}

// The list belongs to the session, so it has to be fetched before DisconnectHandheld empties it.
std::vector<std::filesystem::path> RefusedFiles() { return TheSession().refused; }

// Listed by handle, which need not be the order of opening, as freed handles are given out again.
std::vector<std::string> OpenDatabases() {
  std::vector<std::string> names;
  for (const Database* db : TheSession().open) {
    if (db != nullptr) names.push_back(db->name);
  }
  return names;
}

}  // namespace cdk
