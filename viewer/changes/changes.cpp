/*
 * Compares two states of the transactions and turns the differences into lines, counts and a
 * table. CompareSince picks the path: two data sets go through CompareBackups, an OFX export
 * through CompareWithExport, which first writes the newer data as an export and reads it back, so
 * that like is compared with like. Both index each side by ID, walk the older side for deletions
 * and edits, then the newer one for additions, and feed a ChangeCollector, ending with Take. The
 * sync sets must be gathered beforehand, since they decide whether a matching ID is an edit or a
 * deletion plus an addition.
 */
#include "viewer/changes/changes.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "formats/pdb/day_count.h"
#include "viewer/export/account_names.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/transaction_id.h"

namespace viewer_changes {
namespace {

// One field of a transaction: what tells two values apart, its text, and
// a text that tells them apart where the texts alone would not (a name
// shared by two IDs, an amount past the precision, a year the short date
// leaves out).
struct FieldValue {
  const char* name;
  std::string key;
  std::string text;
  std::string exact;
};

// The shortest text that reads back as `value`.
std::string Number(double value) {
  char text[40];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return {text, result.ptr};
}

std::string IsoDate(std::int32_t days) {
  const pdb::CalendarDate d = pdb::DaysToDate(days);
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
  return text;
}

// A description that fills its array may have no terminating zero, so the length is bounded by the
// array's size. The view points into the record and is valid while the record is.
std::string_view Description(const MV_RECORD& r) { return {r.description, strnlen(r.description, sizeof r.description)}; }

// Turns a record into a list of fields in a fixed order. ChangeCollector::Edited pairs two such
// lists by position, so a field must not be left out for some records: the ones after it would be
// compared with the wrong partners.
class RecordFields {
 public:
  RecordFields(const MoneyData& data, const viewer_view::TextFormat& format) : data_(data), format_(format) {}

  std::vector<FieldValue> Of(const MV_RECORD& r) const {
    return {{"Date", std::to_string(r.date), format_.DateText(r.date, false), IsoDate(r.date)},
            Name("Account", r.account, data_.AccountName(r.account), true),
            Amount("Amount", r.amount),
            Amount("Rate", r.rate),
            Name("Currency", r.currency, data_.CurrencyName(r.currency), true),
            Name("Category", r.category, data_.CategoryName(r.category)),
            Name("Trip", r.trip, data_.TripName(r.trip)),
            Name("Project", r.project, data_.ProjectName(r.project)),
            Name("Transfer", r.transfer, data_.AccountName(r.transfer)),
            Mark("Cleared", r.cleared),
            Mark("Receipt", r.receipt),
            Mark("Billable", r.billable),
            Text("Description", Description(r)),
            Text("Note", r.note != nullptr ? std::string_view(r.note) : std::string_view())};
  }

  std::string DateOf(const MV_RECORD& r) const { return format_.DateText(r.date, false); }
  std::string DescriptionOf(const MV_RECORD& r) const { return format_.HandheldText(Description(r)); }

 private:
  // ID 0 is none, but an account or a currency always names one.
  FieldValue Name(const char* field, std::int32_t id, const char* name, bool always = false) const {
    // An ID of 0 gives an empty text, but the exact text still carries the number: going from no
    // trip to a trip 5 whose name is empty shows as (#0) and (#5) rather than as two blanks.
    const std::string text = id == 0 && !always ? std::string() : format_.HandheldText(name);
    return {field, std::to_string(id), text, text + " (#" + std::to_string(id) + ")"};
  }
  FieldValue Amount(const char* field, double value) const {
    // The key is the bit pattern, so the smallest difference counts, and so does 0.0 against -0.0.
    // With two decimals shown, 10.001 and 10.004 would both read 10.00; their keys differ, and
    // Edited then shows the Number texts instead.
    return {field, std::to_string(std::bit_cast<std::uint64_t>(value)), format_.AmountText(value), Number(value)};
  }
  static FieldValue Mark(const char* field, std::int32_t set) {
    // Flags compare by their word, so a change from 1 to 2 is no edit.
    const char* text = set != 0 ? "yes" : "no";
    return {field, text, text, text};
  }
  FieldValue Text(const char* field, std::string_view bytes) const {
    const std::string text = format_.HandheldText(bytes);
    return {field, std::string(bytes), text, text};
  }

  const MoneyData& data_;
  const viewer_view::TextFormat& format_;
};

// The ordinary transactions of a data set that the handheld had not
// deleted, by ID, in data-set order.
class LiveTransactions {
 public:
  explicit LiveTransactions(const MoneyData& data) : ids_(data) {
    for (std::int32_t i = 0; i < data.records.count(); ++i) {
      // Skipping a deleted record makes Find miss its ID, which is how a transaction merely marked
      // deleted comes to be reported as deleted.
      if (data.records[i].repeating != 0 || data.Origin(i).deleted()) continue;
      by_id_.emplace(ids_[i], i);
      order_.push_back(i);
    }
  }
  const std::string& IdOf(std::int32_t row) const { return ids_[row]; }
  std::optional<std::int32_t> Find(const std::string& id) const {
    const auto it = by_id_.find(id);
    return it == by_id_.end() ? std::nullopt : std::optional(it->second);
  }
  const std::vector<std::int32_t>& order() const { return order_; }

 private:
  viewer_export::TransactionIds ids_;
  std::unordered_map<std::string, std::int32_t> by_id_;
  std::vector<std::int32_t> order_;
};

// Whether a sync between the two did not hold the transaction of `id`: a
// unique ID given again to a new one. Content IDs (transaction_id.h) change
// with any field and cannot be reused.
bool Reused(const std::string& id, const SyncsBetween& between) {
  std::uint32_t unique_id = 0;
  const auto [end, error] = std::from_chars(id.data(), id.data() + id.size(), unique_id);
  // The whole ID has to be a decimal number that fits 32 bits; an ID such as 12ab stops at the a
  // and is taken as not reusable.
  if (error != std::errc() || end != id.data() + id.size()) return false;
  // With the sets {5, 7} and {7}, ID 5 is reused because the second sync lacks it, and 7 is not.
  // With no sync known the answer is false, so a matching ID is then compared as an edit.
  return std::any_of(between.begin(), between.end(), [&](const auto& ids) { return !ids.contains(unique_id); });
}

// Builds the lines, the counts with them.
class ChangeCollector {
 public:
  void Whole(ChangeKind kind, std::string id, std::string date, std::string description) {
    changes_.lines.push_back({kind, std::move(id), std::move(date), std::move(description), {}, {}, {}});
    ++(kind == ChangeKind::Added ? changes_.added : changes_.deleted);
  }
  void Added(std::string id, std::string date, std::string description, std::optional<std::int32_t> record) {
    Whole(ChangeKind::Added, std::move(id), std::move(date), std::move(description));
    // An exported transaction without a live record behind its ID is still counted and listed, but
    // has no index to add.
    if (record) changes_.added_records.push_back(*record);
  }
  // The fields whose keys differ; one edited transaction when any does.
  void Edited(const std::string& id, const std::string& date, const std::string& description,
              const std::vector<FieldValue>& before, const std::vector<FieldValue>& after) {
    bool any = false;
    for (std::size_t f = 0; f < before.size(); ++f) {
      if (before[f].key == after[f].key) continue;
      const bool same_text = before[f].text == after[f].text;
      changes_.lines.push_back({ChangeKind::Edited, id, date, description, before[f].name,
                                same_text ? before[f].exact : before[f].text,
                                same_text ? after[f].exact : after[f].text});
      any = true;
    }
    if (any) ++changes_.edited;
  }
  Changes Take() {
    // Additions come from two loops, and one for a reused ID is collected while walking the older
    // side, so the indexes can be out of order until sorted here.
    std::sort(changes_.added_records.begin(), changes_.added_records.end());
    return std::move(changes_);
  }

 private:
  Changes changes_;
};

// ---- against an OFX export

// The export's transactions by FITID: the first of each (a transfer is in
// both its accounts' statements) and each by its account.
class ExportTransactions {
 public:
  // The maps hold pointers into statements.transactions, so the statements must outlive this
  // object and stay unchanged.
  ExportTransactions(const OfxStatements& statements, const std::vector<std::int32_t>& accounts) {
    for (const OfxTransaction& t : statements.transactions) {
      if (std::find(accounts.begin(), accounts.end(), t.account_id) == accounts.end()) continue;
      // A transfer in the statements of accounts 1 and 2 is listed once in order_, under the
      // account met first, but can be found under both in by_account_. Listed twice, it would be
      // reported twice.
      if (first_.emplace(t.fitid, &t).second) order_.push_back(&t);
      by_account_.emplace(std::pair(t.fitid, t.account_id), &t);
    }
  }
  const OfxTransaction* First(const std::string& fitid) const {
    const auto it = first_.find(fitid);
    return it == first_.end() ? nullptr : it->second;
  }
  const OfxTransaction* In(const std::string& fitid, std::int32_t account) const {
    const auto it = by_account_.find({fitid, account});
    return it == by_account_.end() ? nullptr : it->second;
  }
  const std::vector<const OfxTransaction*>& order() const { return order_; }

 private:
  std::unordered_map<std::string, const OfxTransaction*> first_;
  std::map<std::pair<std::string, std::int32_t>, const OfxTransaction*> by_account_;
  std::vector<const OfxTransaction*> order_;
};

// `newer` as the export `older` is would write it now: every account, no
// filter, its amounts' decimals.
outcome::Result<OfxStatements> ExportNow(const MoneyData& newer, const OfxStatements& older) {
  viewer_view::ViewState state;
  state.AccountId = -1;
  state.FilterActive = false;
  // Amounts are compared as text, so both exports need the same number of decimals: 5.0 and 5.00
  // would differ.
  state.Precision = older.decimals;
  std::string bytes;
  viewer_export::WriteOfx(newer, state, [&](std::string_view piece) { return bytes.append(piece), true; });
  outcome::Result<OfxStatements> now =
      ReadOfxStatements({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  // Else every transaction would read as deleted.
  if (!now) return outcome::Failure{"The export made now to compare with does not read back: " + now.failure().message};
  return now;
}

// The memo without its "Currency: NAME" part, which an export writes only
// for an account whose currency it gives no code: the export made now has
// no --currency-code, and CURDEF cannot tell a code given from the default.
std::string WithoutCurrency(std::string memo) {
  if (memo.starts_with("Currency: ")) {
    const std::size_t end = memo.find("; ");
    return end == std::string::npos ? std::string() : memo.substr(end + 2);
  }
  const std::size_t start = memo.find("; Currency: ");
  if (start == std::string::npos) return memo;
  // The search starts past the separator that opens the part. In "Trip; Currency: Yen; Lunch"
  // start is 4 and end is 19, so 15 characters go and "Trip; Lunch" is left, with the second
  // separator kept.
  const std::size_t end = memo.find("; ", start + 2);
  return memo.erase(start, end == std::string::npos ? std::string::npos : end - start);
}

class ExportFields {
 public:
  ExportFields(const MoneyData& data, const viewer_view::TextFormat& format) : data_(data), format_(format) {}

  // The memo's key leaves the currency out while its text keeps it, so a currency part alone makes
  // no edit but is still shown when something else in the memo changed.
  std::vector<FieldValue> Of(const OfxTransaction& t) const {
    return {{"Date", std::to_string(t.date), format_.DateText(t.date, false), IsoDate(t.date)},
            {"Amount", t.amount, t.amount, t.amount},
            {"Description", t.name, Utf8(t.name), Utf8(t.name)},
            {"Memo", WithoutCurrency(t.memo), Utf8(t.memo), Utf8(t.memo)}};
  }
  std::string Account(std::int32_t id) const {
    const bool recorded =
        std::any_of(data_.accounts.begin(), data_.accounts.end(), [&](const MV_ACC& a) { return a.id == id; });
    if (!recorded) return viewer_export::MissingAccountName(id);  // as the export names it
    return format_.HandheldText(data_.AccountName(id)) + " (#" + std::to_string(id) + ")";
  }
  std::string DateOf(const OfxTransaction& t) const { return format_.DateText(t.date, false); }
  std::string Utf8(const std::string& text) const { return format_.Encode(QString::fromStdString(text)); }

 private:
  const MoneyData& data_;
  const viewer_view::TextFormat& format_;
};

}  // namespace

SyncsBetween SyncsIn(const std::vector<HistoryEntry>& history, const QDateTime& after,
                     const std::optional<QDateTime>& before) {
  SyncsBetween between;
  for (const HistoryEntry& entry : history) {
    // Both ends are excluded, so an entry that is itself one of the compared states does not count
    // as lying between them.
    if (entry.time <= after || (before && entry.time >= *before)) continue;
    // An entry that cannot be read is left out. An empty set in its place would make every numeric
    // ID look reused, and each such match a deletion and an addition.
    if (auto read = ReadEntryTransactions(entry)) between.push_back(std::move(read->live_ids));
  }
  return between;
}

SyncsBetween SyncsBetweenSinceAnd(const Since& since, const std::filesystem::path& folder) {
  if (!since.time) return {};
  const auto history =
      since.kind == Since::Kind::HistoryEntry ? HistoryFolderFor(since.path) : HistoryFolderFor(folder);
  if (!history) return {};
  std::optional<QDateTime> until;
  if (const auto entry = HistoryEntryAt(folder)) until = entry->time;
  return SyncsIn(ReadHistory(*history), *since.time, until);
}

Changes CompareBackups(const MoneyData& older, const MoneyData& newer, const SyncsBetween& between,
                       const viewer_view::TextFormat& format, const std::string* only_id) {
  const LiveTransactions was(older), is(newer);
  const RecordFields old_fields(older, format), new_fields(newer, format);
  ChangeCollector changes;
  const auto added = [&](std::int32_t row) {
    const MV_RECORD& r = newer.records[row];
    changes.Added(is.IdOf(row), new_fields.DateOf(r), new_fields.DescriptionOf(r), row);
  };
  for (const std::int32_t row : was.order()) {
    const std::string& id = was.IdOf(row);
    if (only_id != nullptr && id != *only_id) continue;
    const MV_RECORD& before = older.records[row];
    const std::optional<std::int32_t> now = is.Find(id);
    // A reused ID stands for two different transactions, so the old one is reported as deleted and
    // the new one as added right after it.
    if (!now || Reused(id, between)) {
      changes.Whole(ChangeKind::Deleted, id, old_fields.DateOf(before), old_fields.DescriptionOf(before));
      if (now) added(*now);
      continue;
    }
    const MV_RECORD& after = newer.records[*now];
    changes.Edited(id, new_fields.DateOf(after), new_fields.DescriptionOf(after), old_fields.Of(before),
                   new_fields.Of(after));
  }
  for (const std::int32_t row : is.order()) {
    const std::string& id = is.IdOf(row);
    // was.Find keeps out the reused IDs, whose additions were already collected in the first loop.
    if ((only_id == nullptr || id == *only_id) && !was.Find(id)) added(row);
  }
  return changes.Take();
}

outcome::Result<Changes> CompareWithExport(const OfxStatements& older, const MoneyData& newer,
                                           const SyncsBetween& between, const viewer_view::TextFormat& format) {
  const outcome::Result<OfxStatements> now_export = ExportNow(newer, older);
  if (!now_export) return now_export.failure();
  // Both sides are limited to the accounts the older export has statements of; otherwise the
  // transactions of other accounts would read as added. The two indexes point into older and
  // *now_export, so both must stay alive until the end.
  const ExportTransactions was(older, older.account_ids), is(*now_export, older.account_ids);
  const LiveTransactions records(newer);
  const ExportFields fields(newer, format);
  ChangeCollector changes;
  const auto added = [&](const OfxTransaction& t) {
    changes.Added(t.fitid, fields.DateOf(t), fields.Utf8(t.name), records.Find(t.fitid));
  };
  for (const OfxTransaction* before : was.order()) {
    // after is the same transaction in the same account, moved the first one in any of the
    // accounts. When both exist, after is compared, so that the other half of a transfer is not
    // mistaken for an edit.
    const OfxTransaction* after = is.In(before->fitid, before->account_id);
    const OfxTransaction* moved = is.First(before->fitid);
    if (moved == nullptr || Reused(before->fitid, between)) {
      changes.Whole(ChangeKind::Deleted, before->fitid, fields.DateOf(*before), fields.Utf8(before->name));
      if (moved != nullptr) added(*moved);
      continue;
    }
    std::vector<FieldValue> old_values = fields.Of(*before), new_values = fields.Of(after ? *after : *moved);
    if (after == nullptr) {
      // No longer in this account's statement: in another one's.
      old_values.push_back({"Account", std::to_string(before->account_id), fields.Account(before->account_id), {}});
      // The two account IDs differ, since In found nothing under the old account, so this pair
      // gives a line even when no other field changed.
      new_values.push_back({"Account", std::to_string(moved->account_id), fields.Account(moved->account_id), {}});
    }
    const OfxTransaction& current = after ? *after : *moved;
    changes.Edited(current.fitid, fields.DateOf(current), fields.Utf8(current.name), old_values, new_values);
  }
  for (const OfxTransaction* t : is.order()) {
    if (was.First(t->fitid) == nullptr) added(*t);
  }
  return changes.Take();
}

outcome::Result<Changes> CompareSince(const Since& since, const MoneyData& newer, const SyncsBetween& between,
                                      const viewer_view::TextFormat& format) {
  // data must be set whenever ofx is not, because the line below dereferences it.
  if (since.ofx) return CompareWithExport(*since.ofx, newer, between, format);
  return CompareBackups(*since.data, newer, between, format);
}

const char* ChangeWord(ChangeKind kind) {
  switch (kind) {
    case ChangeKind::Added: return "added";
    case ChangeKind::Edited: return "edited";
    case ChangeKind::Deleted: return "deleted";
  }
  return "";
}

viewer_view::ReportTable ChangesTable(const Changes& changes) {
  viewer_view::ReportTable table;
  table.header = {"Change", "ID", "Date", "Description", "Field", "Old", "New"};
  for (const ChangeLine& l : changes.lines) {
    table.lines.push_back({ChangeWord(l.kind), l.id, l.date, l.description, l.field, l.old_text, l.new_text});
  }
  return table;
}

QString ChangesSummary(const Changes& changes, const QString& since) {
  // arg replaces the lowest-numbered marker left, so since goes in last and a percent sign in it
  // cannot take the place of a count.
  return QString("%1 added, %2 edited, %3 deleted since %4")
      .arg(changes.added)
      .arg(changes.edited)
      .arg(changes.deleted)
      .arg(since);
}

}  // namespace viewer_changes
