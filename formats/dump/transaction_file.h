// The dump's output file: "Transactions.tsv" or "Transactions.csv", one line
// per transaction and a mirrored line per transfer, CR LF after every line.
#pragma once

#include <cstdint>
#include <string>

#include "formats/dump/fixed_number.h"
#include "safe_write/atomic_file.h"

namespace dump {

enum class OutputForm { kTabSeparated, kCommaSeparated };

// What WriteTransactionToFile gives for a line that could not be written.
inline constexpr int kLineNotWritten = -1;

const char* OutputFileName(OutputForm form);

// One transaction, names resolved, as the file shows it.
struct TransactionRow {
  std::string date;
  std::string account;
  std::string transfer = " ";  // the other account of a transfer
  double amount = 0;
  double rate = 0;
  std::string currency;
  std::string category = " ";
  std::string trip = " ";
  std::string project = " ";
  char cleared = ' ';  // 'X' when set
  char billable = ' ';
  char receipt = ' ';
  std::string who = " ";
  std::string note = " ";
  bool same_currency = false;    // the transaction's currency is its account's
  std::uint8_t transfer_id = 0;  // 0: not a transfer
};

// A dump's form, and whether the C library's locale has a '.' decimal point,
// which lets numbers skip printf. Asked once, as a dump starts.
struct OutputFormat {
  OutputFormat(OutputForm output_form)  // implicit: a form alone is a format
      : form(output_form), decimal_dot(DecimalPointIsDot()) {}
  OutputForm form;
  bool decimal_dot;
};

// The header line, flushed so that a file that cannot be written shows here.
outcome::Result<> WriteHeader(safe_write::AtomicFile& file, OutputForm form);

// The row's line and, for a transfer, the mirrored line seen from the other
// account. 0, or the negative result of the first line that failed.
int WriteTransactionToFile(safe_write::AtomicFile& file, const TransactionRow& row, const OutputFormat& format);

}  // namespace dump
