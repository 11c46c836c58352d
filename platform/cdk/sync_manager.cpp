#include "platform/cdk/sync_manager.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include "handheld/big_endian.h"
#include "handheld/database_files.h"
#include "handheld/pdb.h"
#include "platform/cdk/call_hooks.h"
#include "platform/cdk/handheld.h"

namespace {

using cdk::SyncCall;
using cdk::detail::RunCall;

// A handheld database has at most 65535 records (16-bit indexes and counts).
constexpr std::size_t kMaxRecords = 0xFFFF;

struct Database {
  std::string name;
  std::filesystem::path file;
  handheld::PdbDatabase pdb;
  std::unordered_map<std::uint32_t, std::size_t> index_of_id;  // the first record with each ID
  bool open = false;

  void IndexRecords() {
    index_of_id.clear();
    for (std::size_t i = 0; i < pdb.records.size(); ++i) index_of_id.emplace(pdb.records[i].unique_id, i);
  }
};

// A database or preference file as first read: its status stays for the session.
template <typename T>
struct Loaded {
  std::int32_t status = sync_error::kNone;
  T content;
};

struct Session {
  bool connected = false;
  std::filesystem::path folder;
  std::map<std::string, Loaded<Database>, std::less<>> databases;
  std::map<std::string, Loaded<handheld::PdbDatabase>, std::less<>> preferences;
  std::array<Database*, 256> open{};  // by handle; handle 0 is never given out
  bool registered = false;
  ConduitHandle conduit = 0;
  ConduitHandle next_conduit = 1;
};

Session& TheSession() {
  static Session session;
  return session;
}

// The file `name` with `extension` in the handheld's folder, parsed.
Loaded<handheld::PdbDatabase> ReadDatabaseFile(const std::string& name, const char* extension,
                                               std::filesystem::path* file) {
  *file = handheld::FindDatabaseFile(TheSession().folder, name + extension);
  const auto bytes = handheld::ReadWholeFile(*file);
  if (!bytes) return {sync_error::kNotFound, {}};
  auto db = handheld::ParsePdb(*bytes);
  if (!db) return {sync_error::kDamagedDatabase, {}};
  return {sync_error::kNone, std::move(*db)};
}

Loaded<Database>& DatabaseNamed(std::string_view name) {
  auto& databases = TheSession().databases;
  if (auto it = databases.find(name); it != databases.end()) return it->second;
  Loaded<Database> loaded;
  loaded.content.name = std::string(name);
  auto file = ReadDatabaseFile(loaded.content.name, ".pdb", &loaded.content.file);
  loaded.status = file.status;
  if (loaded.status == sync_error::kNone &&
      (file.content.IsResourceDatabase() || file.content.records.size() > kMaxRecords)) {
    loaded.status = sync_error::kDamagedDatabase;
  }
  loaded.content.pdb = std::move(file.content);
  loaded.content.IndexRecords();
  return databases.emplace(std::string(name), std::move(loaded)).first->second;
}

// Sync manager calls about databases need a registered conduit.
std::int32_t SessionStatus() {
  const Session& s = TheSession();
  if (!s.connected) return sync_error::kNoHandheld;
  if (!s.registered) return sync_error::kNotRegistered;
  return sync_error::kNone;
}

Database* OpenDatabase(DbHandle handle) { return TheSession().open[handle]; }

std::string_view NameOf(DbHandle handle) {
  const Database* db = OpenDatabase(handle);
  return db != nullptr ? std::string_view(db->name) : std::string_view();
}

std::int32_t CopyRecord(const handheld::PdbRecord& record, SyncRecordRequest& request) {
  request.record_id = record.unique_id;
  request.attributes = static_cast<std::uint8_t>(record.attributes & ~handheld::record_attr::kCategoryMask);
  request.category = static_cast<std::uint16_t>(record.attributes & handheld::record_attr::kCategoryMask);
  request.record_size = static_cast<std::uint32_t>(record.data.size());
  if (request.buffer == nullptr) return sync_error::kBadArgument;
  if (record.data.size() > request.buffer_size) return sync_error::kBufferTooSmall;
  if (!record.data.empty()) std::memcpy(request.buffer, record.data.data(), record.data.size());
  return sync_error::kNone;
}

// Runs `read` on the open database of the request when the session allows it.
template <typename Read>
std::int32_t ReadRecord(SyncCall call, SyncRecordRequest& request, Read read) {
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
    if (handle == nullptr) return sync_error::kBadArgument;
    s.registered = true;
    s.conduit = s.next_conduit++;
    *handle = s.conduit;
    return sync_error::kNone;
  });
}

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
  const std::string_view db_name = name != nullptr ? std::string_view(name) : std::string_view();
  return RunCall(SyncCall::kOpenDB, db_name, [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    if (name == nullptr || handle == nullptr || card != 0 || mode == 0) return sync_error::kBadArgument;
    Loaded<Database>& loaded = DatabaseNamed(db_name);
    if (loaded.status != sync_error::kNone) return loaded.status;
    if (loaded.content.open) return sync_error::kAlreadyOpen;
    auto& open = TheSession().open;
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
    *count = static_cast<std::uint16_t>(db->pdb.records.size());
    return sync_error::kNone;
  });
}

std::int32_t SyncReadRecordByIndex(SyncRecordRequest& request) {
  return ReadRecord(SyncCall::kReadRecordByIndex, request, [&](const Database& db) -> std::int32_t {
    if (request.record_index >= db.pdb.records.size()) return sync_error::kNotFound;
    return CopyRecord(db.pdb.records[request.record_index], request);
  });
}

std::int32_t SyncReadRecordByID(SyncRecordRequest& request) {
  return ReadRecord(SyncCall::kReadRecordByID, request, [&](const Database& db) -> std::int32_t {
    const std::uint32_t id = request.record_id;  // the request is packed: no reference into it
    const auto it = db.index_of_id.find(id);
    if (it == db.index_of_id.end()) return sync_error::kNotFound;
    request.record_index = static_cast<std::uint16_t>(it->second);
    return CopyRecord(db.pdb.records[it->second], request);
  });
}

std::int32_t SyncPurgeDeletedRecs(DbHandle handle) {
  return RunCall(SyncCall::kPurgeDeletedRecs, NameOf(handle), [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    Database* db = OpenDatabase(handle);
    if (db == nullptr) return sync_error::kBadHandle;
    const auto deleted = [](const handheld::PdbRecord& r) {
      return (r.attributes & handheld::record_attr::kDeleted) != 0;
    };
    if (std::none_of(db->pdb.records.begin(), db->pdb.records.end(), deleted)) return sync_error::kNone;
    handheld::PdbDatabase kept = db->pdb;
    std::erase_if(kept.records, deleted);
    // The backup file changes only as a whole, so a failed write leaves it as it was.
    if (!handheld::WriteFileAtomically(db->file, handheld::WritePdb(kept)).empty()) {
      return sync_error::kWriteFailed;
    }
    db->pdb = std::move(kept);
    db->IndexRecords();
    return sync_error::kNone;
  });
}

std::int32_t SyncReadAppPreference(SyncPreferenceRequest& request) {
  return RunCall(SyncCall::kReadAppPreference, {}, [&]() -> std::int32_t {
    if (const std::int32_t status = SessionStatus()) return status;
    if (request.buffer == nullptr) return sync_error::kBadArgument;
    const std::string file_name = request.saved != 0 ? "Saved_Preferences" : "Unsaved_Preferences";
    auto& preferences = TheSession().preferences;
    auto it = preferences.find(file_name);
    if (it == preferences.end()) {
      std::filesystem::path ignored;
      it = preferences.emplace(file_name, ReadDatabaseFile(file_name, ".prc", &ignored)).first;
    }
    if (it->second.status != sync_error::kNone) return it->second.status;
    const auto& resources = it->second.content.resources;
    const auto found = std::find_if(resources.begin(), resources.end(), [&](const handheld::PdbResource& r) {
      return r.type == request.creator && r.id == request.preference_id;
    });
    if (found == resources.end()) return sync_error::kNotFound;
    const std::size_t size = std::min<std::size_t>(found->data.size(), 0xFFFF);
    const std::size_t copied = std::min<std::size_t>(size, request.buffer_size);
    if (copied > 0) std::memcpy(request.buffer, found->data.data(), copied);
    request.returned_size = static_cast<std::uint16_t>(copied);
    request.actual_size = static_cast<std::uint16_t>(size);
    return sync_error::kNone;
  });
}

std::uint16_t SyncHHToHostWord(std::uint16_t handheld_word) {
  std::uint8_t bytes[2];
  std::memcpy(bytes, &handheld_word, sizeof bytes);
  return static_cast<std::uint16_t>(handheld::ReadBE16(bytes));
}

namespace cdk {

void ConnectHandheld(const std::filesystem::path& folder) {
  DisconnectHandheld();
  Session& s = TheSession();
  s.connected = true;
  s.folder = folder;
}

void DisconnectHandheld() {
  Session& s = TheSession();
  const ConduitHandle next = s.next_conduit;
  s = Session{};
  s.next_conduit = next;
}

std::vector<std::string> OpenDatabases() {
  std::vector<std::string> names;
  for (const Database* db : TheSession().open) {
    if (db != nullptr) names.push_back(db->name);
  }
  return names;
}

}  // namespace cdk
