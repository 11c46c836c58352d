// The rows of one account's list as a finance program imports them: each
// row's date, its amount in the account's own currency (the list's "Total
// amount" in plain digits, a point as the decimal separator), its texts in
// UTF-8 on one line (one_line.h) and its marks; and the account's balance
// and the days the statement covers. The QIF and OFX exports are written
// from these. Left out: records the handheld has marked deleted (they
// vanish from the next backup, and an importer would keep them), and
// transactions with an amount that is not a number or infinite, which no
// finance program can hold.
//
// Each transaction is written once, and a transfer between two accounts
// once in each: a transfer to its own account once, with its own amount;
// one whose other account has no record once, in the account that has
// one. An account without a record holds the rest of its transactions
// (account_names.h).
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
#include "viewer/export/account_names.h"
#include "viewer/view/cell_text.h"
#include "viewer/view/view_state.h"

namespace viewer_export {

// What a QIF or OFX export wrote otherwise than the data set has it, for
// its caller's messages. Texts are UTF-8.
struct ExportSummary {
  std::size_t rows = 0;  // transactions written
  // Names written otherwise than the data set has them: as they are, as
  // written; each once.
  std::vector<std::pair<std::string, std::string>> renamed;
  // Transactions of the selection left out for an amount that is not a
  // number or infinite, each once, in data-set order.
  struct LeftOut {
    std::string account;
    std::int32_t date;       // handheld day count
    std::string description;
    std::uint32_t unique_id;  // 0 when the file gives none
  };
  std::vector<LeftOut> left_out;
  // Accounts without a record: those written as "Missing account #ID", and
  // those at the other end of a transfer, which is written unlinked.
  std::vector<std::int32_t> missing_accounts, missing_transfer_ends;
  std::vector<SharedName> shared_names;  // written with " #ID"
  // Entries whose record the handheld marks deleted, written all the same.
  struct DeletedEntry {
    const char* list;  // "account", "currency", "category", "trip", "project"
    std::string name;
    std::int32_t id;
  };
  std::vector<DeletedEntry> deleted_entries;
  // OFX: the currencies of accounts written in the default currency, their
  // names having no code ("" for an account's currency without a record).
  std::vector<std::string> default_currencies;
  std::size_t memos_cut = 0;  // OFX: memos cut to what readers keep
};

// How a row moves money between accounts.
enum class TransferKind : std::uint8_t {
  kNone,
  kBetweenAccounts,     // two accounts with records
  kToItself,            // its own account at both ends
  kWithMissingAccount,  // the other end has no account record
};

// One row; its texts live until the next AccountStatement::Next.
struct StatementEntry {
  std::int32_t row;  // index into the data set's records
  viewer_view::RowClass row_class;
  std::int32_t date;             // handheld day count
  std::string_view amount;       // in the account's currency, plain digits
  std::string_view description;
  std::string_view note;         // empty when none
  std::string_view category;     // empty when the row has none
  std::string_view project;      // empty when none
  std::string_view trip;         // empty when none
  bool cleared, receipt, billable;
  TransferKind transfer;
  // For a transfer: the other account (its name for kBetweenAccounts), and
  // whether the record is this account's own (false: a transfer into it).
  std::int32_t other_account;
  std::string_view transfer_to;  // empty for other rows
  bool held_here;
  // For a transfer between accounts of different currencies: the amount as
  // the other account's list shows it, and that currency's name.
  bool other_currency;
  std::string_view other_amount, other_currency_name;
};

class AccountStatement {
 public:
  // The list of account `account_id` under the filter, precision and
  // delimiter of `state` (its account, kind, locale and encoding aside);
  // without rows until AccountStatements gives it them. `names` must
  // outlive it.
  AccountStatement(const MoneyData& data, const viewer_view::ViewState& state, const AccountNames& names,
                   std::int32_t account_id);
  AccountStatement(const AccountStatement&) = delete;
  AccountStatement& operator=(const AccountStatement&) = delete;

  std::int32_t account_id() const { return state_.AccountId; }
  std::string_view account_name() const { return names_[account_id()]; }
  bool has_record() const { return names_.HasRecord(account_id()); }
  // The account's currency; none without accounts (a missing account's is
  // the one the list's look-ups give, the first account's).
  std::optional<std::int32_t> currency_id() const { return texts_.SelectedAccountCurrency(); }
  std::string_view currency_name() const { return currency_name_; }  // empty when the currency has no record
  std::size_t row_count() const { return rows_.size(); }
  // The days the statement covers: the filter's bounds where it has them,
  // else the lowest and highest dates of the account's transactions; none
  // when there is neither. The start is never after the end.
  std::optional<std::int32_t> start_day() const { return start_day_; }
  std::optional<std::int32_t> end_day() const { return end_day_; }
  // The balance as of end_day(): the exact sum of the amounts, as they are
  // written, of all the account's transactions up to then, whatever the
  // filter chose.
  std::string Balance() const;

  // The next row in data-set order; false after the last.
  bool Next(StatementEntry& entry);

 private:
  // Eight bytes: a statement holds as many as the account has transactions.
  struct Row {
    std::int32_t index;
    bool transfer_class;  // the list's RowClass::Transfer, else Ordinary
    TransferKind transfer;
    bool held_here;
  };
  friend std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData&,
                                                                          const viewer_view::ViewState&,
                                                                          const AccountNames&, ExportSummary*);
  // Takes record `index`, one of the account's transactions; false when
  // the filter keeps it but it has an amount no finance program can hold.
  bool Consider(std::int32_t index, TransferKind transfer, bool held_here);
  // Sets the days covered once every transaction was considered.
  void SetDays();
  // The row's amount in this account, and, for a transfer between
  // accounts of different currencies, in the other (0 for any other row).
  double Amount(const Row& row) const;
  double OtherAmount(const Row& row);
  void AppendAmount(std::string& out, double amount) const;
  // The texts of the list of account `account_id`.
  const viewer_view::CellTexts& TextsOf(std::int32_t account_id);

  viewer_view::ViewState state_, unfiltered_;
  viewer_view::CellTexts texts_;
  const AccountNames& names_;
  std::string joint_;
  viewer_view::NameTable currencies_, categories_, trips_, projects_;
  std::string_view currency_name_;
  std::vector<Row> transactions_;  // all the account's, the filter aside
  std::vector<Row> rows_;          // those the filter keeps
  std::optional<std::int32_t> start_day_, end_day_;
  std::size_t next_ = 0;
  std::string amount_, description_, note_, other_amount_;
  std::map<std::int32_t, std::unique_ptr<viewer_view::CellTexts>> other_texts_;
};

// The statements to write: of the account `state` selects, or of every
// account of the data set (each ID once, in data-set order, then the
// missing ones); with or without rows. Their rows are found in one pass
// over the records. `names` must outlive them; `summary`, when given,
// receives what was left out, and the accounts named otherwise.
std::vector<std::unique_ptr<AccountStatement>> AccountStatements(const MoneyData& data,
                                                                 const viewer_view::ViewState& state,
                                                                 const AccountNames& names,
                                                                 ExportSummary* summary = nullptr);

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
  // The other end of a transfer that is not linked: "Transfer: NAME",
  // with `other_amount` the other account's amount and currency where
  // they differ; "Transfer to its own account"; "Transfer to missing
  // account #ID" (or from it).
  void AddTransfer(const StatementEntry& entry, bool other_amount);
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
std::string DigitDate(std::int32_t days, DigitDates order);
pdb::DateMemo DigitDateMemo(DigitDates order);

}  // namespace viewer_export
