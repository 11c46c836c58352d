// A handheld database as one sync read it through the sync manager, record
// by record with its unique ID, flags and category, written for the
// history as a database file the viewer reads like a backup.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/dump/history_entry.h"
#include "formats/pdb/pdb.h"
#include "formats/pdb/record_layouts.h"
#include "platform/cdk/sync_manager.h"

namespace conduit {

class DatabaseCopy {
 public:
  explicit DatabaseCopy(std::string_view name);

  // Empties the copy for another sync.
  void Clear();
  void Reserve(std::size_t records) { db_.records.reserve(records); }
  // The record `request` read, its bytes `data`.
  void Add(const SyncRecordRequest& request, pdb::RecordBytes data);

  // "RUV_W_DB.pdb": the database's name, as the handheld's own files are named.
  std::string FileName() const { return db_.name + ".pdb"; }
  // The file, dated `time`.
  std::vector<std::uint8_t> FileBytes(dump::HistoryTime time);

 private:
  pdb::PdbDatabase db_;
};

}  // namespace conduit
