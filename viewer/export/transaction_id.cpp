/*
 * Gives each record that is not repeating a text ID, in two passes over the records. The first
 * counts how many of them carry each unique ID; the second writes that number where it is nonzero
 * and held once, and otherwise a hash of the content. Repeating records are skipped in both passes
 * and keep an empty string.
 */
#include "viewer/export/transaction_id.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <iterator>
#include <string_view>
#include <unordered_map>

namespace viewer_export {
namespace {

// FNV-1a over the record's stored fields, each written little-endian, so
// that the ID is the same on every machine.
class ContentHash {
 public:
  void Add(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i, value >>= 8) Byte(static_cast<std::uint8_t>(value));
  }
  // The length goes first so that text cannot shift between neighbours: "ab" then "c" hashes
  // differently from "a" then "bc".
  void Add(std::string_view text) {
    Add(text.size(), 4);
    for (const char c : text) Byte(static_cast<std::uint8_t>(c));
  }
  std::uint64_t value() const { return hash_; }

 private:
  void Byte(std::uint8_t b) { hash_ = (hash_ ^ b) * 0x100000001B3u; }
  std::uint64_t hash_ = 0xCBF29CE484222325u;
};

// The order and width of the fields are part of the ID: changing either gives new IDs to
// transactions already imported.
std::uint64_t ContentOf(const MV_RECORD& r) {
  ContentHash h;
  for (const std::int32_t field : {r.date, r.currency, r.account, r.category, r.trip, r.project, r.transfer, r.cleared,
                                   r.receipt, r.billable}) {
    h.Add(static_cast<std::uint32_t>(field), 4);
  }
  h.Add(std::bit_cast<std::uint64_t>(r.amount), 8);
  h.Add(std::bit_cast<std::uint64_t>(r.rate), 8);
  // A description that fills its array has no terminator, so the search is bounded by the array.
  const char* const description_end = std::find(std::begin(r.description), std::end(r.description), '\0');
  h.Add(std::string_view(r.description, static_cast<std::size_t>(description_end - r.description)));
  h.Add(r.note != nullptr ? std::string_view(r.note) : std::string_view());
  return h.value();
}

}  // namespace

TransactionIds::TransactionIds(const MoneyData& data) : ids_(static_cast<std::size_t>(data.records.count())) {
  std::unordered_map<std::uint32_t, int> records_with_id;
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    if (data.records[i].repeating == 0) ++records_with_id[data.Origin(i).unique_id];
  }
  std::unordered_map<std::uint64_t, int> records_with_content;
  for (std::int32_t i = 0; i < data.records.count(); ++i) {
    const MV_RECORD& r = data.records[i];
    if (r.repeating != 0) continue;
    std::string& id = ids_[static_cast<std::size_t>(i)];
    const std::uint32_t unique_id = data.Origin(i).unique_id;
    if (unique_id != 0 && records_with_id[unique_id] == 1) {
      id = std::to_string(unique_id);
      continue;
    }
    const std::uint64_t content = ContentOf(r);
    char text[24];
    std::snprintf(text, sizeof text, "C%016llX", static_cast<unsigned long long>(content));
    id = text;
    // The first of several equal records keeps the bare hash, the second gets "-2", the third
    // "-3", in record order.
    if (const int equal_before = records_with_content[content]++; equal_before > 0) {
      id += '-' + std::to_string(equal_before + 1);
    }
  }
}

}  // namespace viewer_export
