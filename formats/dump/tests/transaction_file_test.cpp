/*
 * Writes transaction rows through a real AtomicFile in a temporary folder, commits it and compares
 * the bytes on disk with the expected line. Most tests start from the row of Groceries, change the
 * fields they are about and pass it to Lines, which goes through Written. The failure test writes
 * to a device node instead, as its errors must come back from the write calls. The last test turns
 * to conduit::DateText and changes the process's time zone while it runs.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "conduit/transaction_dump.h"
#include "formats/dump/transaction_file.h"
#include "formats/pdb/database_files.h"
#include "formats/pdb/day_count.h"
#include "testing/fixtures.h"

namespace dump {
namespace {

constexpr OutputForm kTab = OutputForm::kTabSeparated;
constexpr OutputForm kComma = OutputForm::kCommaSeparated;

// What a write puts into a file, read back byte for byte.
template <typename Write>
std::string Written(Write write) {
  const fixtures::TempFolder folder;
  {
    safe_write::AtomicFile file(folder / "out");
    write(file);
    // Commit comes before the read below, and the block ends the AtomicFile first, so the bytes
    // compared are those of the finished file.
    EXPECT_EQ(file.Commit(), outcome::Result<>());
  }
  const auto bytes = pdb::ReadWholeFile(folder / "out");
  // A file that could not be read gives a text no expected line equals, so the comparison fails
  // with a readable message.
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<missing>";
}

std::string Lines(const TransactionRow& row, OutputForm form) {
  // The bare form converts to an OutputFormat here, which asks for the locale's decimal point on
  // each call.
  return Written([&](safe_write::AtomicFile& f) { EXPECT_EQ(WriteTransactionToFile(f, row, form), 0); });
}

// Cleared and receipt set (flags 0x05), in dollars on a dollar account.
TransactionRow Groceries() {
  // Fields not set here keep their defaults: a single blank for trip, project, transfer, billable
  // and note, which is why blanks stand between separators below. transfer_id stays 0, so the row
  // gives one line.
  TransactionRow row;
  row.date = "02/26/99";
  row.account = "Checking";
  row.currency = "USD";
  row.amount = -1234.5;
  row.rate = 0.8912;
  row.category = "Food";
  row.cleared = 'X';
  row.receipt = 'X';
  row.who = "Safeway";
  return row;
}

TEST(TransactionFile, HeadersOfBothForms) {
  EXPECT_EQ(Written([](safe_write::AtomicFile& f) { EXPECT_TRUE(WriteHeader(f, kTab)); }),
            "Date\tAccount\tCurrency\tAmount\tRate\tWho\tCategory\tTrip\tProject\tTransfer\tCleared\t"
            "Receipt\tBillable\tNote\r\n");
  EXPECT_EQ(Written([](safe_write::AtomicFile& f) { EXPECT_TRUE(WriteHeader(f, kComma)); }),
            "Date,Account,Currency,Amount,Rate,Who,Category,Trip,Project,Transfer,Cleared,"
            "Billable,Receipt,Note\r\n");
}

TEST(TransactionFile, EachMarkSitsUnderItsOwnHeaderWord) {
  // The amount is padded to 12 characters and the rate to 10: -1234.50 has 8, so 4 blanks go
  // before it.
  EXPECT_EQ(Lines(Groceries(), kTab),
            "02/26/99\tChecking\tUSD\t    -1234.50\t    0.8912\tSafeway\tFood\t \t \t \tX\tX\t \t \r\n");
  EXPECT_EQ(Lines(Groceries(), kComma),
            "02/26/99,Checking,USD,    -1234.50,    0.8912,Safeway,Food, , , ,X, ,X, \r\n");
  TransactionRow billable = Groceries();
  // With billable alone set, the X must land in column 13 of the tab form and column 12 of the
  // comma form.
  billable.cleared = billable.receipt = ' ';
  billable.billable = 'X';
  EXPECT_EQ(Lines(billable, kTab),
            "02/26/99\tChecking\tUSD\t    -1234.50\t    0.8912\tSafeway\tFood\t \t \t \t \t \tX\t \r\n");
  EXPECT_EQ(Lines(billable, kComma),
            "02/26/99,Checking,USD,    -1234.50,    0.8912,Safeway,Food, , , , ,X, , \r\n");
}

TEST(TransactionFile, RateIsOneWhenTheCurrencyIsTheAccounts) {
  TransactionRow row = Groceries();
  // The row still holds the rate 0.8912, which its own line must not show.
  row.same_currency = true;
  EXPECT_EQ(Lines(row, kComma), "02/26/99,Checking,USD,    -1234.50,    1.0000,Safeway,Food, , , ,X, ,X, \r\n");
}

TEST(TransactionFile, TransferGetsAMirroredLineWithTheRateSwapped) {
  TransactionRow row = Groceries();
  row.transfer = "Savings";
  // A nonzero transfer_id is what asks for the second line; the transfer name alone would not.
  row.transfer_id = 2;
  row.amount = 400;
  row.same_currency = true;
  EXPECT_EQ(Lines(row, kTab),
            "02/26/99\tChecking\tUSD\t      400.00\t    1.0000\tSafeway\tFood\t \t \tSavings\tX\tX\t \t \r\n"
            "02/26/99\tSavings\tUSD\t     -400.00\t    0.8912\tSafeway\tFood\t \t \tChecking\tX\tX\t \t \r\n");
  // Now the row's own line carries 0.8912 and the mirrored one 1.0000. The currency stays USD on
  // both lines, as only the accounts, amount and rate differ between them.
  row.same_currency = false;
  EXPECT_EQ(Lines(row, kComma),
            "02/26/99,Checking,USD,      400.00,    0.8912,Safeway,Food, , ,Savings,X, ,X, \r\n"
            "02/26/99,Savings,USD,     -400.00,    1.0000,Safeway,Food, , ,Checking,X, ,X, \r\n");
}

TEST(TransactionFile, AmountsTooLongForTheFieldWidenIt) {
  TransactionRow row = Groceries();
  row.amount = 123456789012.5;
  row.rate = 123456.78901;
  // The amount takes 15 characters instead of 12 and the rate 11 instead of 10; 123456.78901 is
  // rounded to four decimals.
  EXPECT_EQ(Lines(row, kComma), "02/26/99,Checking,USD,123456789012.50,123456.7890,Safeway,Food, , , ,X, ,X, \r\n");
  row.amount = 1e300;  // 301 digits: none of them lost
  const std::string line = Lines(row, kComma);
  // The amount starts at 22, after "02/26/99," (9), "Checking," (9) and "USD," (4). Its 304
  // characters are 301 digits and ".00".
  const std::string amount = line.substr(22, line.find(',', 22) - 22);
  EXPECT_EQ(amount.size(), 304u);
  EXPECT_EQ(amount.substr(0, 17), "10000000000000000");
  EXPECT_EQ(amount.substr(301), ".00");
}

TEST(TransactionFile, CommaFormQuotesFieldsThatWouldBreakTheLine) {
  TransactionRow row = Groceries();
  row.who = "Baker, Sons";
  row.note = "12\" mount\nline two\r";
  row.category = "a\tb";  // a tab does not break a comma-separated line
  // Line breaks stay as they are inside the quotes; only the quote after 12 is doubled.
  EXPECT_EQ(Lines(row, kComma),
            "02/26/99,Checking,USD,    -1234.50,    0.8912,\"Baker, Sons\",a\tb, , , ,X, ,X,"
            "\"12\"\" mount\nline two\r\"\r\n");
}

TEST(TransactionFile, FieldsOfQuotesOnlyAreDoubledInFull) {
  TransactionRow row = Groceries();
  // The largest growth a field can have: two quotes become six, twice the text plus the enclosing
  // pair. WriteLine reserves room for just that and a separator.
  row.date = row.account = row.currency = row.category = row.trip = row.project = row.who = row.note = "\"\"";
  row.transfer = "\"";
  EXPECT_EQ(Lines(row, kComma),
            "\"\"\"\"\"\",\"\"\"\"\"\",\"\"\"\"\"\",    -1234.50,    0.8912,\"\"\"\"\"\",\"\"\"\"\"\",\"\"\"\"\"\","
            "\"\"\"\"\"\",\"\"\"\",X, ,X,\"\"\"\"\"\"\r\n");
}

TEST(TransactionFile, TabFormTurnsTabsAndLineBreaksIntoSpaces) {
  TransactionRow row = Groceries();
  row.who = "Baker, \"Sons\"";
  row.note = "one\ttwo\r\nthree\n";
  // Each byte is replaced on its own, so CR LF gives two blanks. Commas and quotes pass unchanged
  // in this form.
  EXPECT_EQ(Lines(row, kTab),
            "02/26/99\tChecking\tUSD\t    -1234.50\t    0.8912\tBaker, \"Sons\"\tFood\t \t \t \tX\tX\t \t"
            "one two  three \r\n");
}

// Every byte value at every place of a text longer than two words: the
// fields are scanned a word at a time, and a breaking byte must be found
// wherever it sits.
TEST(TransactionFile, EveryBreakingByteIsFoundWhereverItSits) {
  const std::string prefix = "02/26/99\tChecking\tUSD\t    -1234.50\t    0.8912\tSafeway\tFood\t \t \t \tX\tX\t \t";
  const std::string comma_prefix = "02/26/99,Checking,USD,    -1234.50,    0.8912,Safeway,Food, , , ,X, ,X,";
  for (const OutputForm form : {kTab, kComma}) {
    std::string expected;
    // The 255 * 19 = 4845 lines of a form go into one file and are compared at once, which spares
    // a file for each line.
    const std::string written = Written([&](safe_write::AtomicFile& f) {
      for (int byte = 1; byte < 256; ++byte) {
        for (std::size_t at = 0; at < 19; ++at) {
          TransactionRow row = Groceries();
          row.note = std::string(19, 'a');
          row.note[at] = static_cast<char>(byte);
          const char c = static_cast<char>(byte);
          std::string field = row.note;
          if (form == kTab && (c == '\t' || c == '\r' || c == '\n')) field[at] = ' ';
          if (form == kComma && (c == ',' || c == '"' || c == '\r' || c == '\n')) {
            // A quote at place 0 gives the opening quote, two quotes, 18 letters and the closing
            // quote.
            field = "\"" + row.note.substr(0, at) + (c == '"' ? "\"\"" : std::string(1, c)) + row.note.substr(at + 1) + "\"";
          }
          expected += (form == kTab ? prefix : comma_prefix) + field + "\r\n";
          // ASSERT_EQ leaves the lambda, not the test: Written still commits, and the comparison
          // below still runs.
          ASSERT_EQ(WriteTransactionToFile(f, row, form), 0);
        }
      }
    });
    EXPECT_EQ(written, expected);
  }
}

TEST(TransactionFile, AFailedWriteIsNegative) {
  const fixtures::TempFolder folder;
  const std::filesystem::path full = fixtures::DeviceNode(folder, "full");
  if (full.empty()) GTEST_SKIP() << "no device to write to";
  TransactionRow row = Groceries();
  row.transfer_id = 1;
  row.note = std::string(70000, 'n');  // more than the file buffers
  safe_write::AtomicFile lines(full);
  // The long note makes the first line fail, and the call returns without trying the mirrored one.
  EXPECT_EQ(WriteTransactionToFile(lines, row, kTab), kLineNotWritten);
  safe_write::AtomicFile header(full);
  // The header is far shorter than the note above; WriteHeader flushes, so the error shows without
  // a Commit.
  EXPECT_FALSE(WriteHeader(header, kTab));
}

TEST(DateText, CalendarDayOfTheDayCountInTheCLocale) {
  // Day 0 is 1 January 1904 and 65535, the highest 16-bit count, is 5 June 2083; the year shows
  // its last two digits. 2000 had a 29 February.
  const struct {
    std::uint16_t days;
    const char* text;
  } cases[] = {{0, "01/01/04"},
               {65535, "06/05/83"},
               {24107, "01/01/70"},
               {static_cast<std::uint16_t>(pdb::DateToDays(1999, 2, 26)), "02/26/99"},
               {static_cast<std::uint16_t>(pdb::DateToDays(2000, 2, 29)), "02/29/00"}};
  // The zones lie at UTC, 14 hours ahead and 12 hours behind (the sign in Etc names is reversed),
  // so a date taken through local time would slip by a day in one of them.
  for (const char* zone : {"UTC0", "Pacific/Kiritimati", "Etc/GMT+12"}) {
    setenv("TZ", zone, 1);
    tzset();
    for (const auto& c : cases) EXPECT_EQ(conduit::DateText(c.days), c.text) << c.days << " in " << zone;
  }
  // TZ belongs to the whole process, so it is cleared for the tests that run after this one.
  unsetenv("TZ");
  tzset();
}

}  // namespace
}  // namespace dump
