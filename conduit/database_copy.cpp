/*
 * Gathers the records of one sync in memory and turns them into a PDB file; Clear, Add and
 * FileBytes work on the same database.
 */
#include "conduit/database_copy.h"

#include "formats/pdb/big_endian.h"
#include "formats/pdb/database_files.h"

namespace conduit {
namespace {

// Seconds from 1 January 1904, the handheld's epoch, to 1 January 1970.
constexpr std::int64_t kHandheldEpochToUnix = 2082844800;

}  // namespace

DatabaseCopy::DatabaseCopy(std::string_view name) {
  db_.name = name;
  db_.type = pdb::FourCC("DATA");
  db_.creator = pdb::FourCC(pdb::kCreatorId);
}

void DatabaseCopy::Clear() { db_.records.clear(); }

void DatabaseCopy::Add(const SyncRecordRequest& request, pdb::RecordBytes data) {
  // The mask's bits come from `category`, the remaining bits from `attributes`.
  const auto attributes = static_cast<std::uint8_t>((request.attributes & ~pdb::record_attr::kCategoryMask) |
                                                    (request.category & pdb::record_attr::kCategoryMask));
  db_.records.push_back({{data.begin(), data.end()}, attributes, request.record_id});
}

std::vector<std::uint8_t> DatabaseCopy::FileBytes(dump::HistoryTime time) {
  // Milliseconds since 1970 become handheld seconds: a time of 5000 gives 5 + 2082844800 =
  // 2082844805.
  const auto seconds = static_cast<std::uint32_t>(time / 1000 + kHandheldEpochToUnix);
  db_.creation_date = db_.modification_date = db_.backup_date = seconds;
  return pdb::WritePdb(db_);
}

}  // namespace conduit
