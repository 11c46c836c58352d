#include "formats/dump/transaction_file.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "formats/dump/fixed_number.h"

namespace ruv_conduit {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

using ByteSet = std::array<bool, 256>;

constexpr ByteSet SetOf(std::string_view bytes) {
  ByteSet set{};
  for (const char c : bytes) set[static_cast<unsigned char>(c)] = true;
  return set;
}

// Bytes that would break a line of each form.
constexpr ByteSet kTabBreaking = SetOf("\t\r\n");
constexpr ByteSet kCommaBreaking = SetOf(",\"\r\n");

constexpr std::uint64_t kEveryByte = 0x0101010101010101ULL;
constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// The top bit of each zero byte of `x`.
constexpr std::uint64_t ZeroBytes(std::uint64_t x) { return ~(((x & kLow7) + kLow7) | x) & kHigh; }

// Nonzero when a byte of `x` may break a line of the form: every breaking
// byte is below 14, or (comma form) is ',' or '"'.
constexpr std::uint64_t MayBreak(std::uint64_t x, bool comma) {
  std::uint64_t flags = ~(((x & kLow7) + kEveryByte * (0x80 - 14)) | x) & kHigh;
  if (comma) flags |= ZeroBytes(x ^ (kEveryByte * ',')) | ZeroBytes(x ^ (kEveryByte * '"'));
  return flags;
}

// Copies `text` to `out`; true when it holds a byte that may break a line
// of the form. Eight bytes at a time where the text has that many (the last
// eight overlapping), which is most of the dump's work.
template <OutputForm kForm>
bool CopyAndCheck(char* out, std::string_view text) {
  constexpr bool kComma = kForm == OutputForm::kCommaSeparated;
  const ByteSet& set = kComma ? kCommaBreaking : kTabBreaking;
  const char* in = text.data();
  const std::size_t n = text.size();
  bool breaks = false;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      out[i] = in[i];
      breaks |= set[static_cast<unsigned char>(in[i])];
    }
    return breaks;
  }
  std::uint64_t flags = 0, x;
  for (std::size_t i = 0; i + 8 <= n; i += 8) {
    std::memcpy(&x, in + i, 8);
    std::memcpy(out + i, &x, 8);
    flags |= MayBreak(x, kComma);
  }
  std::memcpy(&x, in + n - 8, 8);
  std::memcpy(out + n - 8, &x, 8);
  flags |= MayBreak(x, kComma);
  if (flags == 0) return false;
  for (std::size_t i = 0; i < n; ++i) breaks |= set[static_cast<unsigned char>(in[i])];
  return breaks;
}

// Puts one field at `out` and returns its end: the tab form turns tabs and
// line breaks into spaces, the comma form quotes a field that needs it
// (RFC 4180). Needs room for twice the text and two quotes.
template <OutputForm kForm>
char* PutField(char* out, std::string_view text) {
  // Copied while looked at: few texts break a line, and only those are
  // written again.
  if (!CopyAndCheck<kForm>(out, text)) [[likely]] return out + text.size();
  if constexpr (kForm == OutputForm::kTabSeparated) {
    for (const char c : text) *out++ = kTabBreaking[static_cast<unsigned char>(c)] ? ' ' : c;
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

// A number: with a '.' decimal point only digits, signs, points, spaces or
// letters ("inf"), which break no line; with another point, a text like any.
template <OutputForm kForm>
char* PutNumber(char* out, std::string_view text, bool dot) {
  if (!dot) return PutField<kForm>(out, text);
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

// What differs between a transaction's line and its mirrored line.
struct Side {
  const std::string& account;
  const std::string& transfer;
  double amount;
  double rate;
};

template <OutputForm kForm>
bool WriteLine(handheld::AtomicFile& file, const TransactionRow& row, const Side& side, bool dot) {
  // The two forms list the receipt and billable marks in opposite order.
  constexpr bool kTab = kForm == OutputForm::kTabSeparated;
  const char twelfth = kTab ? row.receipt : row.billable;
  const char thirteenth = kTab ? row.billable : row.receipt;
  const FixedNumber amount(side.amount, 12, 2, dot);
  const FixedNumber rate(side.rate, 10, 4, dot);
  // Each field at its widest (every byte a doubled quote, two quotes around)
  // and its separator, then the line end.
  const std::size_t texts = row.date.size() + side.account.size() + row.currency.size() + amount.text().size() +
                            rate.text().size() + row.who.size() + row.category.size() + row.trip.size() +
                            row.project.size() + side.transfer.size() + 3 + row.note.size();
  const std::size_t room = 2 * texts + 3 * 14 + kLineEnd.size();
  // Built where the file buffers it.
  char* const line = file.Room(room);
  if (line == nullptr) return false;
  char* out = line;
  constexpr char kSeparator = kTab ? '\t' : ',';
  const auto put = [&](std::string_view text) {
    out = PutField<kForm>(out, text);
    *out++ = kSeparator;
  };
  put(row.date);
  put(side.account);
  put(row.currency);
  out = PutNumber<kForm>(out, amount.text(), dot);
  *out++ = kSeparator;
  out = PutNumber<kForm>(out, rate.text(), dot);
  *out++ = kSeparator;
  put(row.who);
  put(row.category);
  put(row.trip);
  put(row.project);
  put(side.transfer);
  put({&row.cleared, 1});
  put({&twelfth, 1});
  put({&thirteenth, 1});
  out = PutField<kForm>(out, row.note);
  std::memcpy(out, kLineEnd.data(), kLineEnd.size());
  file.Filled(static_cast<std::size_t>(out - line) + kLineEnd.size());
  return true;
}

bool WriteLine(handheld::AtomicFile& file, const TransactionRow& row, const Side& side, OutputForm form, bool dot) {
  return form == OutputForm::kTabSeparated ? WriteLine<OutputForm::kTabSeparated>(file, row, side, dot)
                                           : WriteLine<OutputForm::kCommaSeparated>(file, row, side, dot);
}

}  // namespace

const char* OutputFileName(OutputForm form) {
  return form == OutputForm::kTabSeparated ? "Transactions.tsv" : "Transactions.csv";
}

bool WriteHeader(handheld::AtomicFile& file, OutputForm form) {
  const char* header = form == OutputForm::kTabSeparated
                           ? "Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\t"
                             "Transfer\tCleared\tReceipt\tBillable\tNote\r\n"
                           : "Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,"
                             "Transfer,Cleared,Billable,Receipt,Note\r\n";
  return file.Write(std::string_view(header)) && file.Flush();
}

int WriteTransactionToFile(handheld::AtomicFile& file, const TransactionRow& row, const OutputFormat& format) {
  const OutputForm form = format.form;
  const bool dot = format.decimal_dot;
  const double rate = row.same_currency ? 1.0 : row.rate;
  if (!WriteLine(file, row, {row.account, row.transfer, row.amount, rate}, form, dot)) return kLineNotWritten;
  if (row.transfer_id == 0) return 0;
  // The same money seen from the other account: the rate goes the other way.
  const double mirrored_rate = row.same_currency ? row.rate : 1.0;
  if (!WriteLine(file, row, {row.transfer, row.account, -row.amount, mirrored_rate}, form, dot)) {
    return kLineNotWritten;
  }
  return 0;
}

}  // namespace ruv_conduit
