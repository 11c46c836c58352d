#include "conduit/transaction_file.h"

#include <array>
#include <string_view>

namespace ruv_conduit {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

// A text as one field of one line: the tab form turns tabs and line breaks
// into spaces, the comma form quotes the field when it needs it (RFC 4180).
void AppendField(std::string& line, std::string_view text, OutputForm form) {
  if (form == OutputForm::kTabSeparated) {
    for (const char c : text) line += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    return;
  }
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    line += text;
    return;
  }
  line += '"';
  for (const char c : text) {
    if (c == '"') line += '"';
    line += c;
  }
  line += '"';
}

std::string Number(const char* format, double value) {
  std::array<char, 64> text;
  const int length = std::snprintf(text.data(), text.size(), format, value);
  if (length < 0) return {};
  if (static_cast<std::size_t>(length) < text.size()) return {text.data(), static_cast<std::size_t>(length)};
  std::string wide(static_cast<std::size_t>(length), '\0');  // 1e300 and the like
  std::snprintf(wide.data(), wide.size() + 1, format, value);
  return wide;
}

// What differs between a transaction's line and its mirrored line.
struct Side {
  const std::string& account;
  const std::string& transfer;
  double amount;
  double rate;
};

bool WriteLine(std::FILE* file, const TransactionRow& row, const Side& side, OutputForm form) {
  // The two forms list the receipt and billable marks in opposite order.
  const bool tab = form == OutputForm::kTabSeparated;
  const char& twelfth = tab ? row.receipt : row.billable;
  const char& thirteenth = tab ? row.billable : row.receipt;
  const std::string amount = Number("%12.2f", side.amount);
  const std::string rate = Number("%10.4f", side.rate);
  const std::array<std::string_view, 14> fields = {
      row.date,       side.account, row.currency,  amount,
      rate,           row.who,      row.category,  row.trip,
      row.project,    side.transfer, {&row.cleared, 1}, {&twelfth, 1},
      {&thirteenth, 1}, row.note};
  std::string line;
  line.reserve(160);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += tab ? '\t' : ',';
    AppendField(line, fields[i], form);
  }
  line += kLineEnd;
  return std::fwrite(line.data(), 1, line.size(), file) == line.size();
}

}  // namespace

const char* OutputFileName(OutputForm form) {
  return form == OutputForm::kTabSeparated ? "Transactions.tsv" : "Transactions.csv";
}

bool WriteHeader(std::FILE* file, OutputForm form) {
  const char* header =
      form == OutputForm::kTabSeparated
          ? "Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\tTransfer\tCleared\tReceipt\tBillable\tNote\r\n"
          : "Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,Transfer,Cleared,Billable,Receipt,Note\r\n";
  return std::fputs(header, file) >= 0 && std::fflush(file) == 0;
}

int WriteTransactionToFile(std::FILE* file, const TransactionRow& row, OutputForm form) {
  const double rate = row.same_currency ? 1.0 : row.rate;
  if (!WriteLine(file, row, {row.account, row.transfer, row.amount, rate}, form)) return kLineNotWritten;
  if (row.transfer_id == 0) return 0;
  // The same money seen from the other account: the rate goes the other way.
  const double mirrored_rate = row.same_currency ? row.rate : 1.0;
  if (!WriteLine(file, row, {row.transfer, row.account, -row.amount, mirrored_rate}, form)) {
    return kLineNotWritten;
  }
  return 0;
}

}  // namespace ruv_conduit
