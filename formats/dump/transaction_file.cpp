#include "formats/dump/transaction_file.h"

#include <array>
#include <string_view>

#include "formats/dump/fixed_number.h"

namespace dump {
namespace {

using ByteSet = std::array<bool, 256>;

constexpr ByteSet SetOf(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// Bytes that would break a line of each form.
constexpr ByteSet kTabBreaking = SetOf("\t\r\n");
constexpr ByteSet kCommaBreaking = SetOf(",\"\r\n");

// Puts one field at `out` and returns its end: the tab form turns tabs and
// line breaks into spaces, the comma form quotes a field that needs it
// (RFC 4180). Needs room for twice the text and two quotes.
char* PutField(char* out, std::string_view text, OutputForm form) {
  const ByteSet& breaking = form == OutputForm::kTabSeparated ? kTabBreaking : kCommaBreaking;
  // Copied while looked at: few texts break a line, and only those are
  // written again.
  bool breaks = false;
  for (const char c : text) {
    *out++ = c;
    breaks |= breaking[static_cast<unsigned char>(c)];
  }
  if (!breaks) return out;
  out -= text.size();
  if (form == OutputForm::kTabSeparated) {
    for (const char c : text) *out++ = breaking[static_cast<unsigned char>(c)] ? ' ' : c;
    return out;
  }
  *out++ = '"';
  for (const char c : text) {
    if (c == '"') *out++ = '"';
    *out++ = c;
  }
  *out++ = '"';
  return out;
}

// What differs between a transaction's line and its mirrored line.
struct Side {
  const std::string& account;
  const std::string& transfer;
  double amount;
  double rate;
};

bool WriteLine(safe_write::AtomicFile& file, const TransactionRow& row, const Side& side, const OutputFormat& format) {
  const bool tab = format.form == OutputForm::kTabSeparated;
  // The two forms list the receipt and billable marks in opposite order.
  const char twelfth = tab ? row.receipt : row.billable;
  const char thirteenth = tab ? row.billable : row.receipt;
  const std::string amount = FixedNumber(side.amount, 12, 2, format.decimal_dot);
  const std::string rate = FixedNumber(side.rate, 10, 4, format.decimal_dot);
  const std::string_view fields[] = {row.date,      side.account,     row.currency,     amount,
                                     rate,          row.who,          row.category,     row.trip,
                                     row.project,   side.transfer,    {&row.cleared, 1}, {&twelfth, 1},
                                     {&thirteenth, 1}, row.note};
  std::size_t room = 2;  // the line end
  for (const std::string_view field : fields) room += 2 * field.size() + 3;
  // Reused, so that a dump's lines cost no allocations (a dump runs on one
  // thread, one at a time).
  static std::string line;
  if (line.size() < room) line.resize(room);
  char* out = line.data();
  for (const std::string_view field : fields) {
    out = PutField(out, field, format.form);
    *out++ = tab ? '\t' : ',';
  }
  out[-1] = '\r';  // in place of the last separator
  *out++ = '\n';
  return file.Write(std::string_view(line.data(), static_cast<std::size_t>(out - line.data()))).ok();
}

}  // namespace

const char* OutputFileName(OutputForm form) {
  return form == OutputForm::kTabSeparated ? "Transactions.tsv" : "Transactions.csv";
}

outcome::Result<> WriteHeader(safe_write::AtomicFile& file, OutputForm form) {
  const char* header = form == OutputForm::kTabSeparated
                           ? "Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\t"
                             "Transfer\tCleared\tReceipt\tBillable\tNote\r\n"
                           : "Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,"
                             "Transfer,Cleared,Billable,Receipt,Note\r\n";
  if (outcome::Result<> written = file.Write(std::string_view(header)); !written) return written;
  return file.Flush();
}

int WriteTransactionToFile(safe_write::AtomicFile& file, const TransactionRow& row, const OutputFormat& format) {
  const double rate = row.same_currency ? 1.0 : row.rate;
  if (!WriteLine(file, row, {row.account, row.transfer, row.amount, rate}, format)) return kLineNotWritten;
  if (row.transfer_id == 0) return 0;
  // The same money seen from the other account: the rate goes the other way.
  const double mirrored_rate = row.same_currency ? row.rate : 1.0;
  if (!WriteLine(file, row, {row.transfer, row.account, -row.amount, mirrored_rate}, format)) {
    return kLineNotWritten;
  }
  return 0;
}

}  // namespace dump
