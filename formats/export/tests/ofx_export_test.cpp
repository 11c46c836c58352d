/*
 * Checks the OFX export byte for byte against a whole expected file, then looks for single
 * elements in exports of altered data. The Ofx helper runs WriteOfx with a collecting sink, and
 * Lines builds expected text with the file's line ends. The fixture supplies the shared books and
 * a view state, which tests copy before they narrow the selection. Tests of odd names, texts and
 * dates build their own data set instead.
 */
#include "formats/export/ofx_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "formats/backup/backup_file.h"
#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_view {
namespace {

using namespace view_testing;

// Joins all the pieces the sink receives, so the tests do not depend on where the export splits
// its output. The sink accepts everything, hence a false result fails the test.
std::string Ofx(const MoneyData& data, const ViewState& state, std::string_view currency = "USD") {
  std::string out;
  EXPECT_TRUE(WriteOfx(data, state, currency, [&](std::string_view bytes) {
    out.append(bytes);
    return true;
  }));
  return out;
}

std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

// Stops just before DTSERVER, the first line that depends on the data. It must stay defined above
// kBooks, which is built from it: globals of one source file are initialised in the order they are
// written.
const std::string kHeader = Lines({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)",
    R"(<?OFX OFXHEADER="200" VERSION="220" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>)",
    "<OFX>",
    "  <SIGNONMSGSRSV1>",
    "    <SONRS>",
    "      <STATUS>",
    "        <CODE>0</CODE>",
    "        <SEVERITY>INFO</SEVERITY>",
    "      </STATUS>",
});

// The transfer is one record, so both statements carry it as 10-2, with -100.00 on one side and
// 80.00 on the other. The IDs go from 10-2 to 10-4 because position 3 belongs to account 12. The
// balances are the sums of the rows: -12.50 - 100.00 - 45.50 = -158.00 and 80.00 - 8.25 = 71.75.
// The 32nd character of the garden description is a space, which the cut name does not keep.
// DTSERVER is the later of the two DTEND dates.
const std::string kBooks = kHeader + Lines({
    "      <DTSERVER>19990305</DTSERVER>",
    "      <LANGUAGE>ENG</LANGUAGE>",
    "    </SONRS>",
    "  </SIGNONMSGSRSV1>",
    "  <BANKMSGSRSV1>",
    "    <STMTTRNRS>",
    "      <TRNUID>1</TRNUID>",
    "      <STATUS>",
    "        <CODE>0</CODE>",
    "        <SEVERITY>INFO</SEVERITY>",
    "      </STATUS>",
    "      <STMTRS>",
    "        <CURDEF>USD</CURDEF>",
    "        <BANKACCTFROM>",
    "          <BANKID>RUV</BANKID>",
    "          <ACCTID>10 Checking</ACCTID>",
    "          <ACCTTYPE>CHECKING</ACCTTYPE>",
    "        </BANKACCTFROM>",
    "        <BANKTRANLIST>",
    "          <DTSTART>19990301</DTSTART>",
    "          <DTEND>19990305</DTEND>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990301</DTPOSTED>",
    "            <TRNAMT>-12.50</TRNAMT>",
    "            <FITID>10-1</FITID>",
    "            <NAME>Groceries</NAME>",
    "            <MEMO>milk|eggs; Category: Food</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>XFER</TRNTYPE>",
    "            <DTPOSTED>19990302</DTPOSTED>",
    "            <TRNAMT>-100.00</TRNAMT>",
    "            <FITID>10-2</FITID>",
    "            <NAME>To the euro account</NAME>",
    "            <MEMO>Transfer: Euro</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990305</DTPOSTED>",
    "            <TRNAMT>-45.50</TRNAMT>",
    "            <FITID>10-4</FITID>",
    "            <NAME>Garden centre: tools, seeds and</NAME>",
    "            <MEMO>Garden centre: tools, seeds and a new hose; line one|line two; Project: Garden; "
    "Billable</MEMO>",
    "          </STMTTRN>",
    "        </BANKTRANLIST>",
    "        <LEDGERBAL>",
    "          <BALAMT>-158.00</BALAMT>",
    "          <DTASOF>19990305</DTASOF>",
    "        </LEDGERBAL>",
    "      </STMTRS>",
    "    </STMTTRNRS>",
    "    <STMTTRNRS>",
    "      <TRNUID>2</TRNUID>",
    "      <STATUS>",
    "        <CODE>0</CODE>",
    "        <SEVERITY>INFO</SEVERITY>",
    "      </STATUS>",
    "      <STMTRS>",
    "        <CURDEF>EUR</CURDEF>",
    "        <BANKACCTFROM>",
    "          <BANKID>RUV</BANKID>",
    "          <ACCTID>12 Euro</ACCTID>",
    "          <ACCTTYPE>CHECKING</ACCTTYPE>",
    "        </BANKACCTFROM>",
    "        <BANKTRANLIST>",
    "          <DTSTART>19990302</DTSTART>",
    "          <DTEND>19990303</DTEND>",
    "          <STMTTRN>",
    "            <TRNTYPE>XFER</TRNTYPE>",
    "            <DTPOSTED>19990302</DTPOSTED>",
    "            <TRNAMT>80.00</TRNAMT>",
    "            <FITID>10-2</FITID>",
    "            <NAME>To the euro account</NAME>",
    "            <MEMO>Transfer: Checking</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990303</DTPOSTED>",
    "            <TRNAMT>-8.25</TRNAMT>",
    "            <FITID>12-3</FITID>",
    "            <NAME>Caf\xC3\xA9 \"Au Lapin\" &amp; &lt;Bar&gt;</NAME>",
    "            <MEMO>Category: Caf\xC3\xA9s; Trip: Paris; Receipt</MEMO>",
    "          </STMTTRN>",
    "        </BANKTRANLIST>",
    "        <LEDGERBAL>",
    "          <BALAMT>71.75</BALAMT>",
    "          <DTASOF>19990303</DTASOF>",
    "        </LEDGERBAL>",
    "      </STMTRS>",
    "    </STMTTRNRS>",
    "  </BANKMSGSRSV1>",
    "</OFX>",
});

// GoogleTest makes a new fixture object for each test, so changes to data_ or state_ in one test
// do not reach another.
class OfxTest : public ::testing::Test {
 protected:
  void SetUp() override { Books(data_); }

  MoneyData data_;
  ViewState state_ = UsState();
};

TEST_F(OfxTest, OneStatementPerAccountWithRows) { EXPECT_EQ(Ofx(data_, state_), kBooks); }

TEST_F(OfxTest, NoRowsGiveTheSignOnAlone) {
  ViewState savings = state_;
  savings.AccountId = kSavings;
  // Without rows there is no highest date, and DTSERVER falls back to day 0, 1904-01-01. An
  // account without rows and a wholly empty data set must give the same bytes.
  const std::string alone = kHeader + Lines({
                                          "      <DTSERVER>19040101</DTSERVER>",
                                          "      <LANGUAGE>ENG</LANGUAGE>",
                                          "    </SONRS>",
                                          "  </SIGNONMSGSRSV1>",
                                          "</OFX>",
                                      });
  EXPECT_EQ(Ofx(data_, savings), alone);
  MoneyData empty;
  EXPECT_EQ(Ofx(empty, state_), alone);
}

// Re-importing a later export must recognise the same transactions.
TEST_F(OfxTest, TransactionIdsDoNotDependOnTheSelection) {
  // The filter drops the transfer, and precision 4 changes the amounts' text. The remaining row
  // must still be 12-3 as in kBooks, although it now comes first in its statement.
  ViewState euro = state_;
  euro.AccountId = kEuroAccount;
  euro.Precision = 4;
  euro.filter.FilterCategory = 3;
  const std::string ofx = Ofx(data_, euro);
  EXPECT_EQ(ofx.find("<FITID>10-2</FITID>"), std::string::npos);  // filtered out
  EXPECT_NE(ofx.find("<TRNAMT>-8.2500</TRNAMT>\r\n            <FITID>12-3</FITID>"), std::string::npos) << ofx;
  // The balance covers the filtered rows alone: -8.25 rather than the 71.75 of the whole account,
  // and with the same four decimals as the amounts.
  EXPECT_NE(ofx.find("<BALAMT>-8.2500</BALAMT>"), std::string::npos);
}

TEST_F(OfxTest, CurrenciesWithoutACodeTakeTheDefaultAndKeepTheirName) {
  struct Case {
    const char* name;
    bool coded;
  };
  // Only "EUR" passes. The others fail by case, by one letter too few or too many, or, in the last
  // one, by being three Windows-1252 capitals outside A to Z.
  const Case cases[] = {{"EUR", true}, {"Euro", false}, {"eur", false}, {"EU", false}, {"EURO", false},
                        {"\xC4\xD6\xDC", false}};
  for (const Case& c : cases) {
    MoneyData data;
    Books(data);
    // Entry 1 is the Euro account's currency; the data set is rebuilt for each case, so a name
    // does not carry over to the next.
    viewer_data::CopyField(data.currencies[1].name, c.name);
    ViewState euro = state_;
    euro.AccountId = kEuroAccount;
    // CHF occurs nowhere in the expected books, so finding it in CURDEF shows that it came from
    // the argument.
    const std::string ofx = Ofx(data, euro, "CHF");
    if (c.coded) {
      EXPECT_NE(ofx.find("<CURDEF>EUR</CURDEF>"), std::string::npos) << c.name;
      EXPECT_EQ(ofx.find("Currency: "), std::string::npos) << c.name;
    } else {
      EXPECT_NE(ofx.find("<CURDEF>CHF</CURDEF>"), std::string::npos) << c.name;
      // The currency name comes last in the memo, after the transfer. HandheldText converts the
      // expected name to UTF-8, which matters for the case with bytes above 0x7F.
      EXPECT_NE(ofx.find("<MEMO>Transfer: Checking; Currency: " + HandheldText(c.name, TextEncoding::Utf8) +
                         "</MEMO>"),
                std::string::npos)
          << ofx;
    }
  }
}

TEST_F(OfxTest, TextsAreCutByCharactersAndEscaped) {
  MoneyData data;
  Household(data);
  viewer_data::CopyField(data.accounts[0].name, "Caf\xE9 & Co <main> current account");
  // 31 characters, then "é": the cut keeps the whole letter.
  AddRecord(data, Payment(-1, "1234567890123456789012345678901\xE9\xE9 \x01tab\there"), "a\x02<b>");
  // The second record, with amount 0 and no texts, becomes FITID 10-2 in the checks below.
  AddRecord(data, Payment(0, ""));
  ViewState state = state_;
  state.AccountId = kChecking;
  const std::string ofx = Ofx(data, state);
  // The account ID is cut to 22 characters, counted before escaping: "10 Café & Co <main> cu". The
  // é counts as one although it takes two bytes, and "&amp;" counts as the single "&" it stands
  // for.
  EXPECT_NE(ofx.find("<ACCTID>10 Caf\xC3\xA9 &amp; Co &lt;main&gt; cu</ACCTID>"), std::string::npos) << ofx;
  // NAME holds 32 characters in 33 bytes. Since the name was cut, the memo starts with the full
  // description, and the note follows after "; ". The bytes 0x01 and 0x02 and the tab each become
  // a space; XML 1.0 does not allow the first two at all.
  EXPECT_NE(ofx.find("<NAME>1234567890123456789012345678901\xC3\xA9</NAME>\r\n"
                     "            <MEMO>1234567890123456789012345678901\xC3\xA9\xC3\xA9  tab here; a &lt;b&gt;</MEMO>"),
            std::string::npos)
      << ofx;
  // No description, no note: neither NAME nor MEMO; a zero amount is a credit.
  EXPECT_NE(ofx.find("<TRNTYPE>CREDIT</TRNTYPE>\r\n            <DTPOSTED>19990301</DTPOSTED>\r\n"
                     "            <TRNAMT>0.00</TRNAMT>\r\n            <FITID>10-2</FITID>\r\n          </STMTTRN>"),
            std::string::npos)
      << ofx;
}

// Day 0 is the handheld's first day; a year past 9999 keeps all its digits.
TEST_F(OfxTest, DatesAtTheEndsOfFourDigitYears) {
  MoneyData data;
  Household(data);
  // The days are out of order and end on 0, so DTEND and DTASOF can reach year 10000 only if the
  // highest date is sought among the rows, not read from the last one.
  AddPaymentsOn(data, {0, 0, Day(9999, 12, 31), Day(10000, 1, 1), 0});
  std::string dates;
  const std::string ofx = Ofx(data, state_);
  // Gathers the date elements as "NAME=value " in file order. Closing tags start with "</" and so
  // do not match "<DT". For "<DTEND>" at position 0, text is 7, and the name is the 7 - 0 - 2 = 5
  // characters from position 1.
  for (std::size_t at = ofx.find("<DT"); at != std::string::npos; at = ofx.find("<DT", at + 1)) {
    const std::size_t text = ofx.find('>', at) + 1;
    dates += ofx.substr(at + 1, text - at - 2) + "=" + ofx.substr(text, ofx.find('<', text) - text) + " ";
  }
  EXPECT_EQ(dates,
            "DTSERVER=100000101 DTSTART=19040101 DTEND=100000101 DTPOSTED=19040101 DTPOSTED=19040101 "
            "DTPOSTED=99991231 DTPOSTED=100000101 DTPOSTED=19040101 DTASOF=100000101 ")
      << ofx;
}

TEST_F(OfxTest, AStoppedSinkStopsTheExportAndTheFileIsWrittenWhole) {
  // A sink that refuses its first piece must make WriteOfx return false.
  EXPECT_FALSE(WriteOfx(data_, state_, "USD", [](std::string_view) { return false; }));
  fixtures::TempFolder folder;
  const auto path = folder / "books.ofx";
  // The target already exists with other content, so the comparison below also shows that the
  // export replaces it and leaves none of the old bytes.
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  // An empty result means success; a failure would come back as a value.
  EXPECT_EQ(ExportOfx(path, data_, state_, "USD"), std::nullopt);
  // Binary mode keeps CR LF as written on platforms whose text mode would change it, so the bytes
  // can be compared with kBooks.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kBooks);
}

}  // namespace
}  // namespace viewer_view
