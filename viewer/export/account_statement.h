// The rows of one account's list as a finance program imports them: each
// row's date, its "Total amount" text (the account's own currency, a point
// as the decimal separator), its texts in UTF-8 and its marks; and the
// account's balance and the days the statement covers. The QIF and OFX
// exports are written from these. Records the handheld has marked deleted
// are left out: they vanish from the next backup, and an importer would
// keep them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/pdb/date_memo.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/cell_text.h"
#include "viewer/view/view_state.h"

namespace viewer_export {

// What a QIF or OFX export wrote, for its caller's messages.
struct ExportSummary {
  std::size_t rows = 0;  // transactions written
  // Names written otherwise than the data set has them (UTF-8): as they
  // are, as written; each once.
  std::vector<std::pair<std::string, std::string>> renamed;
};

// One row; its texts live until the next AccountStatement::Next. No text
// holds a line break: QIF has no way to keep one inside a field, and OFX
// readers would not keep it either.
struct StatementEntry {
  std::int32_t row;  // index into the data set's records
  viewer_view::RowClass row_class;
  std::int32_t date;             // handheld day count
  std::string_view amount;       // the list's "Total amount" text
  std::string_view description;
  std::string_view note;         // each line break (CR LF, CR or LF) the delimiter; empty when none
  std::string_view category;     // empty when the row has none
  std::string_view project;      // empty when none
  std::string_view trip;         // empty when none
  bool cleared, receipt, billable;
  // For a transfer: the other account, and whether the record is this
  // account's own (false: a transfer into it from the other account).
  std::string_view transfer_to;  // empty for other rows
  bool held_here;
  // For a transfer whose other account keeps another currency: the amount
  // as that account's list shows it, and that currency's name.
  bool other_currency;
  std::string_view other_amount, other_currency_name;
};

class AccountStatement {
 public:
  // The list of account `account_id` under the filter, precision and
  // delimiter of `state` (its account, kind, locale and encoding aside);
  // without rows until AccountStatements gives it them.
  AccountStatement(const MoneyData& data, const viewer_view::ViewState& state, std::int32_t account_id);
  AccountStatement(const AccountStatement&) = delete;
  AccountStatement& operator=(const AccountStatement&) = delete;

  std::int32_t account_id() const { return state_.AccountId; }
  std::string_view account_name() const { return account_name_; }
  std::string_view currency_name() const { return currency_name_; }  // empty when the account has none
  std::size_t row_count() const { return rows_.size(); }
  // The days the statement covers: the filter's bounds where it has them,
  // else the lowest and highest dates of the account's transactions; none
  // when there is neither.
  std::optional<std::int32_t> start_day() const { return start_day_; }
  std::optional<std::int32_t> end_day() const { return end_day_; }
  // The balance as of end_day(): the exact sum of the amounts, as they are
  // written, of all the account's transactions up to then, whatever the
  // filter chose.
  std::string Balance() const;

  // The next row in data-set order; false after the last.
  bool Next(StatementEntry& entry);

 private:
  struct Row {
    std::int32_t index;
    viewer_view::RowClass row_class;
  };
  friend std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData&,
                                                                          const viewer_view::ViewState&);
  // Takes record `index` when it is one of the account's transactions.
  void Consider(std::int32_t index);
  // Sets the days covered once every transaction was considered.
  void SetDays();
  // Handheld text `text` in UTF-8 with each line break replaced by `joint`:
  // the text itself when that changes nothing, else rewritten into `buffer`.
  std::string_view OneLine(std::string& buffer, std::string_view text, std::string_view joint) const;
  // The texts of the list of account `account_id`.
  const viewer_view::CellTexts& TextsOf(std::int32_t account_id);

  viewer_view::ViewState state_, unfiltered_;
  viewer_view::CellTexts texts_;
  viewer_view::NameTable accounts_, currencies_, categories_, trips_, projects_;
  std::string delimiter_;
  std::string_view account_name_, currency_name_;
  std::vector<Row> transactions_;  // all the account's, the filter aside
  std::vector<Row> rows_;          // those the filter keeps
  std::optional<std::int32_t> start_day_, end_day_;
  std::size_t next_ = 0;
  std::string amount_, description_, note_, other_amount_;
  std::map<std::int32_t, std::unique_ptr<viewer_view::CellTexts>> other_texts_;
};

// The statements to write: of the account `state` selects, or of every
// account of the data set (each ID once), in data-set order; with or
// without rows. Their rows are found in one pass over the records.
std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data,
                                                                 const viewer_view::ViewState& state);

// A memo: parts joined by "; ", an empty part adding nothing. Reused from
// row to row, so that its text's room is kept.
class Memo {
 public:
  void clear() { text_.clear(); }
  void Add(std::string_view label, std::string_view text) {
    if (text.empty()) return;
    if (!text_.empty()) text_ += "; ";
    text_.append(label).append(text);
  }
  // The marks a finance program has no field for: "Trip: NAME", "Receipt", "Billable".
  void AddMarks(const StatementEntry& entry) {
    Add("Trip: ", entry.trip);
    if (entry.receipt) Add("", "Receipt");
    if (entry.billable) Add("", "Billable");
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The dates a finance program's file writes in digits, whatever the locale:
// month, day and year ("MM/DD/YYYY", QIF) or year, month and day
// ("YYYYMMDD", OFX); a year past 9999 keeps all its digits.
enum class DigitDates { kMonthDayYear, kYearMonthDay };
pdb::DateMemo DigitDateMemo(DigitDates order);

}  // namespace viewer_export
