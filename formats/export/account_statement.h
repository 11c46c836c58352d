// The rows of one account's list as a finance program imports them: each
// row's date, its "Total amount" text (the account's own currency, a point
// as the decimal separator), its texts in UTF-8 and its marks; and the
// account's balance and span of dates. The QIF and OFX exports are written
// from these, so they show what the window's list of the account shows.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/data/MoneyData.h"
#include "viewer/view/cell_text.h"
#include "viewer/view/text_buffer.h"
#include "viewer/view/view_state.h"

namespace viewer_view {


// One row; its texts live until the next AccountStatement::Next (those that
// need no rewriting are the data set's own bytes, not copied). No text
// holds a line break: QIF has no way to keep one inside a field, and OFX
// readers would not keep it either.
struct StatementEntry {
  std::int32_t row;  // index into the data set's records
  RowClass row_class;
  std::int32_t date;             // handheld day count
  std::string_view amount;       // the list's "Total amount" text
  std::string_view description;
  std::string_view note;         // each line break (CR LF, CR or LF) the delimiter; empty when none
  std::string_view category;     // empty when the row has none
  std::string_view transfer_to;  // a transfer's other account; empty for other rows
  std::string_view project;      // empty when none
  std::string_view trip;         // empty when none
  bool cleared, receipt, billable;
};

class AccountStatement {
 public:
  // The list of account `account_id` under the filter, precision and
  // delimiter of `state` (its account, kind, locale and encoding aside);
  // without rows until AccountStatements gives it them.
  AccountStatement(const MoneyData& data, const ViewState& state, std::int32_t account_id);
  AccountStatement(const AccountStatement&) = delete;
  AccountStatement& operator=(const AccountStatement&) = delete;

  std::int32_t account_id() const { return state_.AccountId; }
  std::string_view account_name() const { return account_name_; }
  std::string_view currency_name() const { return currency_name_; }  // empty when the account has none
  std::size_t row_count() const { return rows_.size(); }
  std::int32_t first_day() const { return first_day_; }  // the lowest and highest row dates
  std::int32_t last_day() const { return last_day_; }
  // As the window shows it under the list (computed on each call).
  std::string Balance() const;

  // The next row in data-set order; false after the last.
  bool Next(StatementEntry& entry);

 private:
  struct Row {
    std::int32_t index;
    RowClass row_class;
  };
  friend std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData&, const ViewState&);
  // Takes record `index` when it is a row of the list.
  void Consider(std::int32_t index);
  // Handheld text `text` in UTF-8 with each line break replaced by `joint`:
  // the text itself when that changes nothing, else rewritten into `buffer`.
  std::string_view OneLine(TextBuffer& buffer, std::string_view text, std::string_view joint) const;

  ViewState state_;
  CellTexts texts_;
  NameTable accounts_, currencies_, categories_, trips_, projects_;
  std::string delimiter_;
  std::string_view account_name_, currency_name_;
  std::vector<Row> rows_;  // classified once
  std::int32_t first_day_ = 0, last_day_ = 0;
  std::size_t next_ = 0;
  TextBuffer amount_, description_, note_;
};



// The statements to write: of the account `state` selects, or of every
// account of the data set (each ID once), in data-set order; with or
// without rows. Their rows are found in one pass over the records.
std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data, const ViewState& state);

// A memo written straight at the end of `out`: parts joined by "; ", an
// empty part adding nothing. `AppendText` writes each part's text (labels
// and words stand as they are), so that a format can escape it on the way.
inline void AppendAsItStands(TextBuffer& out, std::string_view text) { out.append(text); }

template <void (*AppendText)(TextBuffer&, std::string_view) = AppendAsItStands>
class Memo {
 public:
  explicit Memo(TextBuffer& out) : out_(out), start_(out.size()) {}

  bool empty() const { return out_.size() == start_; }
  void Add(std::string_view label, std::string_view text) {
    if (text.empty()) return;
    if (!empty()) out_.append("; ");
    out_.append(label);
    AppendText(out_, text);
  }
  // A word of our own, which stands as it is.
  void AddWord(std::string_view word) {
    if (!empty()) out_.append("; ");
    out_.append(word);
  }
  // The marks a finance program has no field for: "Trip: NAME", "Receipt", "Billable".
  void AddMarkWords(const StatementEntry& entry) {
    Add("Trip: ", entry.trip);
    if (entry.receipt) AddWord("Receipt");
    if (entry.billable) AddWord("Billable");
  }

 private:
  TextBuffer& out_;
  std::size_t start_;  // where the memo begins in out_
};

// `value` in decimal digits, with leading zeros up to `width` digits.
void AppendZeroPadded(TextBuffer& out, std::int32_t value, int width);
// The same at `at`, for 0 <= `value` < 10^`width`: exactly `width` digits.
// Lets a fixed-layout text (a date) be composed in place and appended once.
inline void PutDigits(char* at, std::int32_t value, int width) {
  for (int i = width; i-- > 0; value /= 10) at[i] = static_cast<char>('0' + value % 10);
}

}  // namespace viewer_view
