/*
 * Exports small data sets as OFX into a string and compares either the whole text or the texts of
 * chosen elements with what is expected. The path is the same in most tests: fill a MoneyData,
 * copy and adjust a view state that selects the account and filter, then pass both through Ofx,
 * which drives WriteOfx and may collect an ExportSummary. A fixed server time and a time zone of
 * UTC keep the expected dates independent of the clock and the machine. The last part writes real
 * backups to disk, loads them again and checks that transaction and account IDs stay the same from
 * one backup to the next.
 */
#include "viewer/export/ofx_export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "formats/backup/backup_file.h"
#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

// DTSERVER is written from this moment, and so are the dates of a statement that has neither
// transactions nor filter dates: Savings in kBooks gets 20240102 for that reason. Changing it
// means changing those expected texts too.
const QDateTime kServerTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);

// The values are matched to the fields of OfxOptions by position, so a change in the order of its
// fields must be followed here. UTC as the time zone is what puts each day at noon, as Noon
// expects.
OfxOptions Options(OfxForm form = OfxForm::kSgml, std::string currency = "USD") {
  return {form, std::move(currency), kServerTime, {}, QTimeZone::utc()};
}

// Tests that don't look at the counts leave the summary null, which WriteOfx has to accept.
std::string Ofx(const MoneyData& data, const viewer_view::ViewState& state, const OfxOptions& options = Options(),
                ExportSummary* summary = nullptr) {
  return Written([&](const Sink& sink) { return WriteOfx(data, state, sink, options, summary); });
}

// A day as the export writes it in UTC: at noon.
std::string Noon(const std::string& day) { return day + "120000[0:GMT]"; }

// Puts CRLF after each entry, the last one included, so an empty entry becomes a blank line.
std::string Lines(std::initializer_list<const char*> lines) {
  std::string text;
  for (const char* line : lines) text.append(line).append("\r\n");
  return text;
}

// The empty last entry gives the blank line that separates the SGML header from <OFX>.
const std::string kSgmlHeader = Lines({"OFXHEADER:100", "DATA:OFXSGML", "VERSION:102", "SECURITY:NONE",
                                       "ENCODING:UTF-8", "CHARSET:NONE", "COMPRESSION:NONE", "OLDFILEUID:NONE",
                                       "NEWFILEUID:NONE", ""});
// The XML form has no blank line after its header. The body that follows is the same in both
// forms, so kBooks serves for both.
const std::string kXmlHeader = Lines({
    R"(<?xml version="1.0" encoding="UTF-8" standalone="no"?>)",
    R"(<?OFX OFXHEADER="200" VERSION="220" SECURITY="NONE" OLDFILEUID="NONE" NEWFILEUID="NONE"?>)",
});

// Every account has its statement, Savings without rows; the transfer has
// one FITID in both; quotes stand as they are (libofx drops "&quot;").
const std::string kBooks = Lines({
    "<OFX>",
    "  <SIGNONMSGSRSV1>",
    "    <SONRS>",
    "      <STATUS>",
    "        <CODE>0</CODE>",
    "        <SEVERITY>INFO</SEVERITY>",
    "      </STATUS>",
    "      <DTSERVER>20240102030405</DTSERVER>",
    "      <LANGUAGE>ENG</LANGUAGE>",
    "      <FI>",
    "        <ORG>RUV</ORG>",
    "        <FID>RUV</FID>",
    "      </FI>",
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
    "          <ACCTID>10</ACCTID>",
    "          <ACCTTYPE>CHECKING</ACCTTYPE>",
    "        </BANKACCTFROM>",
    "        <BANKTRANLIST>",
    "          <DTSTART>19990301120000[0:GMT]</DTSTART>",
    "          <DTEND>19990305120000[0:GMT]</DTEND>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990301120000[0:GMT]</DTPOSTED>",
    "            <TRNAMT>-12.50</TRNAMT>",
    "            <FITID>1</FITID>",
    "            <NAME>Groceries</NAME>",
    "            <MEMO>Category: Food; milk|eggs</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>XFER</TRNTYPE>",
    "            <DTPOSTED>19990302120000[0:GMT]</DTPOSTED>",
    "            <TRNAMT>-100.00</TRNAMT>",
    "            <FITID>2</FITID>",
    "            <NAME>To the euro account</NAME>",
    "            <MEMO>Transfer: Euro</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990305120000[0:GMT]</DTPOSTED>",
    "            <TRNAMT>-45.50</TRNAMT>",
    "            <FITID>4</FITID>",
    "            <NAME>Garden centre: tools, seeds and</NAME>",
    "            <MEMO>Project: Garden; Billable; Garden centre: tools, seeds and a new hose; line one|line two</MEMO>",
    "          </STMTTRN>",
    "        </BANKTRANLIST>",
    "        <LEDGERBAL>",
    "          <BALAMT>-158.00</BALAMT>",
    "          <DTASOF>19990305120000[0:GMT]</DTASOF>",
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
    "        <CURDEF>USD</CURDEF>",
    "        <BANKACCTFROM>",
    "          <BANKID>RUV</BANKID>",
    "          <ACCTID>11</ACCTID>",
    "          <ACCTTYPE>CHECKING</ACCTTYPE>",
    "        </BANKACCTFROM>",
    "        <BANKTRANLIST>",
    "          <DTSTART>20240102120000[0:GMT]</DTSTART>",
    "          <DTEND>20240102120000[0:GMT]</DTEND>",
    "        </BANKTRANLIST>",
    "        <LEDGERBAL>",
    "          <BALAMT>0.00</BALAMT>",
    "          <DTASOF>20240102120000[0:GMT]</DTASOF>",
    "        </LEDGERBAL>",
    "      </STMTRS>",
    "    </STMTTRNRS>",
    "    <STMTTRNRS>",
    "      <TRNUID>3</TRNUID>",
    "      <STATUS>",
    "        <CODE>0</CODE>",
    "        <SEVERITY>INFO</SEVERITY>",
    "      </STATUS>",
    "      <STMTRS>",
    "        <CURDEF>EUR</CURDEF>",
    "        <BANKACCTFROM>",
    "          <BANKID>RUV</BANKID>",
    "          <ACCTID>12</ACCTID>",
    "          <ACCTTYPE>CHECKING</ACCTTYPE>",
    "        </BANKACCTFROM>",
    "        <BANKTRANLIST>",
    "          <DTSTART>19990302120000[0:GMT]</DTSTART>",
    "          <DTEND>19990303120000[0:GMT]</DTEND>",
    "          <STMTTRN>",
    "            <TRNTYPE>XFER</TRNTYPE>",
    "            <DTPOSTED>19990302120000[0:GMT]</DTPOSTED>",
    "            <TRNAMT>80.00</TRNAMT>",
    "            <FITID>2</FITID>",
    "            <NAME>To the euro account</NAME>",
    "            <MEMO>Transfer: Checking</MEMO>",
    "          </STMTTRN>",
    "          <STMTTRN>",
    "            <TRNTYPE>DEBIT</TRNTYPE>",
    "            <DTPOSTED>19990303120000[0:GMT]</DTPOSTED>",
    "            <TRNAMT>-8.25</TRNAMT>",
    "            <FITID>3</FITID>",
    "            <NAME>Caf\xC3\xA9 \"Au Lapin\" &amp; &lt;Bar&gt;</NAME>",
    "            <MEMO>Category: Caf\xC3\xA9s; Trip: Paris; Receipt</MEMO>",
    "          </STMTTRN>",
    "        </BANKTRANLIST>",
    "        <LEDGERBAL>",
    "          <BALAMT>71.75</BALAMT>",
    "          <DTASOF>19990303120000[0:GMT]</DTASOF>",
    "        </LEDGERBAL>",
    "      </STMTRS>",
    "    </STMTTRNRS>",
    "  </BANKMSGSRSV1>",
    "</OFX>",
});

// googletest builds a new fixture for each test, so a test may add records to data_ without
// affecting the others. With state_ as it stands every account is exported; tests that want a
// single statement copy it and set AccountId.
class OfxTest : public ::testing::Test {
 protected:
  void SetUp() override { Books(data_); }

  MoneyData data_;
  viewer_view::ViewState state_ = UsState();
};

// The balances in kBooks follow from the rows: -12.50 - 100.00 - 45.50 = -158.00 for Checking and
// 80.00 - 8.25 = 71.75 for Euro. The summary counts 5 rows for 4 transactions, since the transfer
// is a row in both of its accounts: 3 + 0 + 2.
TEST_F(OfxTest, OneStatementPerAccountInEitherForm) {
  ExportSummary summary;
  EXPECT_EQ(Ofx(data_, state_, Options(), &summary), kSgmlHeader + kBooks);
  EXPECT_EQ(summary.rows, 5u);
  EXPECT_EQ(Ofx(data_, state_, Options(OfxForm::kXml)), kXmlHeader + kBooks);
}

// A named account gets its statement even without rows; a data set without
// accounts has the sign-on alone.
TEST_F(OfxTest, EmptySelections) {
  viewer_view::ViewState savings = state_;
  savings.AccountId = kSavings;
  // A bound counts only when its bit is set, so the cases further down can switch one off and
  // leave its date in place.
  savings.filter.FilterDateState = viewer_view::kDateStartBit | viewer_view::kDateEndBit;
  // The filter's dates run 1462 ahead of the handheld days that Day returns, so each one is
  // shifted before it is stored.
  savings.filter.FilterDateStart = Day(2001, 2, 3) + 1462;
  savings.filter.FilterDateEnd = Day(2001, 2, 4) + 1462;
  ExportSummary summary;
  const std::string ofx = Ofx(data_, savings, Options(), &summary);
  EXPECT_EQ(summary.rows, 0u);
  EXPECT_EQ(ElementTexts(ofx, "ACCTID"), std::vector<std::string>{"11"});
  EXPECT_EQ(ElementTexts(ofx, "DTSTART"), std::vector<std::string>{Noon("20010203")});
  EXPECT_EQ(ElementTexts(ofx, "DTEND"), std::vector<std::string>{Noon("20010204")});
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), std::vector<std::string>{"0.00"});

  // Without transactions or dates: the day of the export, or up to it.
  savings.filter.FilterDateState = viewer_view::kDateEndBit;
  // With an end but no start and no transactions, the period shrinks to the end date: both dates
  // are 4 February 2001.
  const std::string until = Ofx(data_, savings);
  EXPECT_EQ(ElementTexts(until, "DTSTART"), std::vector<std::string>{Noon("20010204")});
  EXPECT_EQ(ElementTexts(until, "DTEND"), std::vector<std::string>{Noon("20010204")});
  savings.filter.FilterDateState = viewer_view::kDateStartBit;
  // With a start alone the period runs up to the day of the export, 2 January 2024 from
  // kServerTime.
  const std::string since = Ofx(data_, savings);
  EXPECT_EQ(ElementTexts(since, "DTSTART"), std::vector<std::string>{Noon("20010203")});
  EXPECT_EQ(ElementTexts(since, "DTEND"), std::vector<std::string>{Noon("20240102")});

  // Without accounts the bank message set must be absent altogether, not present and empty, while
  // the sign-on still carries the server time.
  MoneyData empty;
  const std::string alone = Ofx(empty, state_);
  EXPECT_EQ(alone.find("BANKMSGSRSV1"), std::string::npos) << alone;
  EXPECT_EQ(ElementTexts(alone, "DTSERVER"), std::vector<std::string>{"20240102030405"});
}

// LEDGERBAL is what a reader adding up the written amounts gets: three
// payments of half a cent are written 0.01 each, though their sum rounds
// to 0.02.
TEST_F(OfxTest, TheLedgerBalanceIsTheSumOfTheWrittenAmounts) {
  MoneyData data;
  Household(data);
  for (int i = 0; i < 3; ++i) AddRecord(data, Payment(0.005, "half a cent"));
  // Rounds to zero and is expected as "0.00" without a minus sign, adding nothing to the balance.
  // The four unrounded amounts add up to 0.011, so a balance taken from them would be 0.01 and not
  // the 0.03 expected.
  AddRecord(data, Payment(-0.004, "less than half"));
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  const std::string ofx = Ofx(data, state);
  EXPECT_EQ(ElementTexts(ofx, "TRNAMT"), (std::vector<std::string>{"0.01", "0.01", "0.01", "0.00"}));
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), std::vector<std::string>{"0.03"});
}

// Whatever the filter chose, LEDGERBAL is the account's balance as of DTEND,
// and DTSTART and DTEND are the filter's dates where it has them.
TEST_F(OfxTest, AFilteredStatementStatesTheAccountsBalance) {
  // One filter on Checking and the statement it must give. A category of -1 means no filter by
  // category, and rows counts the transactions listed, which may be fewer than those the balance
  // includes.
  struct Case {
    std::int32_t date_state;
    std::int32_t from, to;  // handheld days
    std::int32_t category;
    const char* start;
    const char* end;
    const char* balance;
    std::size_t rows;
  };
  // Checking has -12.50 on 1 March, -100.00 on 2 March and -45.50 on 5 March. Starting on 2 March
  // lists two rows, yet the balance stays -158.00 because the first payment still counts; ending
  // on 4 March leaves out the last one and gives -112.50. A category alone doesn't narrow the
  // dates: one row is listed, but the period is still 1 to 5 March. A start after the last
  // transaction makes the end equal to the start.
  const Case cases[] = {
      {viewer_view::kDateStartBit, Day(1999, 3, 2), 0, -1, "19990302", "19990305", "-158.00", 2},
      {viewer_view::kDateEndBit, 0, Day(1999, 3, 4), -1, "19990301", "19990304", "-112.50", 2},
      {viewer_view::kDateEndBit, 0, -1462, -1, "19990301", "19990305", "-158.00", 3},  // end 0: no bound
      {viewer_view::kDateStartBit | viewer_view::kDateEndBit, Day(1999, 3, 2), Day(1999, 3, 2), 1, "19990302",
       "19990302", "-112.50", 0},
      {0, 0, 0, 1, "19990301", "19990305", "-158.00", 1},
      {viewer_view::kDateStartBit, Day(2001, 1, 1), 0, -1, "20010101", "20010101", "-158.00", 0},
      // An end before the first transaction, or before the start: the start is never after it.
      {viewer_view::kDateEndBit, 0, Day(1999, 2, 1), -1, "19990201", "19990201", "0.00", 0},
      {viewer_view::kDateStartBit | viewer_view::kDateEndBit, Day(1999, 3, 4), Day(1999, 3, 2), -1, "19990302",
       "19990302", "-112.50", 0},
  };
  for (const Case& c : cases) {
    viewer_view::ViewState state = state_;
    state.AccountId = kChecking;
    state.filter.FilterDateState = c.date_state;
    // A from or to of 0 becomes 1462 here, which has no effect while its bit is off. A to of -1462
    // becomes 0, which means no bound even though the end bit is set.
    state.filter.FilterDateStart = c.from + 1462;
    state.filter.FilterDateEnd = c.to + 1462;
    state.filter.FilterCategory = c.category;
    const std::string ofx = Ofx(data_, state);
    EXPECT_EQ(ElementTexts(ofx, "DTSTART"), std::vector<std::string>{Noon(c.start)}) << c.start;
    EXPECT_EQ(ElementTexts(ofx, "DTEND"), std::vector<std::string>{Noon(c.end)}) << c.start;
    // The balance is dated with the end of the period, not with the day of the export, because
    // transactions after DTEND are not in it.
    EXPECT_EQ(ElementTexts(ofx, "DTASOF"), std::vector<std::string>{Noon(c.end)}) << c.start;
    EXPECT_EQ(ElementTexts(ofx, "BALAMT"), std::vector<std::string>{c.balance}) << c.start << " " << c.end;
    EXPECT_EQ(ElementTexts(ofx, "STMTTRN").size(), c.rows) << c.start;
  }
}

// A record the handheld marked deleted is neither a row nor in the balance.
TEST_F(OfxTest, RecordsMarkedDeletedAreLeftOut) {
  // The amount is large so that counting it would show at once: the balance would be -1158.00
  // instead of -158.00.
  AddRecord(data_, Payment(-1000, "deleted"), nullptr, {99, pdb::record_attr::kDeleted});
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  const std::string ofx = Ofx(data_, state);
  EXPECT_EQ(ofx.find("deleted"), std::string::npos);
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), std::vector<std::string>{"-158.00"});
  // The gap is no loss: FITID 3 belongs to the payment in the euro account.
  EXPECT_EQ(ElementTexts(ofx, "FITID"), (std::vector<std::string>{"1", "2", "4"}));
}

// libofx keeps 390 bytes of a memo, the format allows 255 characters: the
// memo is cut to both between characters, the names first and the note last.
TEST_F(OfxTest, MemosStayWithinWhatReadersKeep) {
  const std::string long_name(47, 'n');
  // One byte a letter in the record but two in UTF-8, so the limit in bytes is reached before the
  // limit in characters.
  const std::string accents(47, '\xE9');
  struct Case {
    std::string category, note;
    std::size_t characters, bytes;
  };
  // With two names of 47 letters, the labels, names and separators before the note take 140
  // characters. In the first case 115 of the note's letters still fit, 140 + 115 = 255. In the
  // second the same text takes 187 bytes because of the accents, which leaves 203: 101 letters of
  // two bytes, so 389 bytes and 140 + 101 = 241 characters. The third is not cut: 97 + 5 = 102.
  const Case cases[] = {
      {long_name, std::string(1219, 'x'), 255, 255},
      {accents, std::string(400, '\xE9'), 241, 389},  // two bytes a letter: the last whole one within 390
      {"Food", "short", 102, 102},
  };
  for (const Case& c : cases) {
    MoneyData data;
    Household(data);
    AddName(data.categories, 3, c.category.c_str());
    AddName(data.trips, 2, long_name.c_str());
    MV_RECORD r = Payment(-1, "x");
    r.category = 3;
    r.trip = 2;
    // Project 5 is Garden, which Household supplies; the category and the trip are the names added
    // above.
    r.project = 5;
    r.receipt = 1;
    AddRecord(data, r, c.note.c_str());
    viewer_view::ViewState state = state_;
    state.AccountId = kChecking;
    const std::vector<std::string> memos = ElementTexts(Ofx(data, state), "MEMO");
    ASSERT_EQ(memos.size(), 1u);
    const QString memo = QString::fromUtf8(memos[0]);
    // Decoding turns a broken UTF-8 sequence into a replacement character, so a memo cut inside a
    // letter would not come back as the same bytes.
    EXPECT_EQ(memo.toUtf8().toStdString(), memos[0]) << "not cut between characters";
    // QString counts UTF-16 units, which equal characters here because no letter used needs a
    // surrogate pair.
    EXPECT_EQ(static_cast<std::size_t>(memo.size()), c.characters);
    EXPECT_EQ(memos[0].size(), c.bytes);
    const std::string category = viewer_view::HandheldText(c.category, viewer_view::TextEncoding::Utf8);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // memo begins with the names in this order, each of them uncut.
    EXPECT_EQ(memos[0].rfind("Category: " + category + "; Project: Garden; Trip: " + long_name + "; Receipt; ", 0), 0u)
        << memos[0];
  }
}

// A name passes as a code only if it is three capitals from A to Z. The cases miss that by length,
// by case or, in the last one, by being three capitals outside ASCII.
TEST_F(OfxTest, CurrenciesWithoutACodeTakeTheDefaultAndKeepTheirName) {
  struct Case {
    const char* name;
    bool coded;
  };
  const Case cases[] = {{"EUR", true}, {"Euro", false}, {"eur", false}, {"EU", false}, {"EURO", false},
                        {"\xC4\xD6\xDC", false}};
  for (const Case& c : cases) {
    MoneyData data;
    Books(data);
    // Only the name changes; the euro account still refers to this currency by its ID.
    backup::CopyField(data.currencies[1].name, c.name);
    viewer_view::ViewState euro = state_;
    euro.AccountId = kEuroAccount;
    const std::string ofx = Ofx(data, euro, Options(OfxForm::kSgml, "CHF"));
    if (c.coded) {
      EXPECT_EQ(ElementTexts(ofx, "CURDEF"), std::vector<std::string>{"EUR"}) << c.name;
      EXPECT_EQ(ofx.find("Currency: "), std::string::npos) << c.name;
    } else {
      EXPECT_EQ(ElementTexts(ofx, "CURDEF"), std::vector<std::string>{"CHF"}) << c.name;
      // The first memo is the transfer's, so this also fixes the order: the currency's name comes
      // after the other account's.
      EXPECT_EQ(ElementTexts(ofx, "MEMO")[0],
                "Transfer: Checking; Currency: " + viewer_view::HandheldText(c.name, viewer_view::TextEncoding::Utf8))
          << ofx;
    }
  }
}

// A currency is written with the code given for it, else with its name
// when that is a code, else with the default, which the summary names.
TEST_F(OfxTest, CurrencyCodesGivenForNamesThatAreNone) {
  MoneyData data;
  Books(data);
  backup::CopyField(data.currencies[1].name, "Euro");
  AddCurrency(data, 4, "Yen", 0.01);
  AddAccount(data, 13, "Japan", 4);
  // No currency with ID 9 is added, so this account has no name to report and stands in the
  // summary as an empty string.
  AddAccount(data, 14, "Nowhere", 9);
  OfxOptions options = Options(OfxForm::kSgml, "CHF");
  ExportSummary summary;
  // One CURDEF for each account in the order of the data set: Checking, Savings, Euro, Japan,
  // Nowhere. The last three fall back to CHF, and the summary lists their currencies in the same
  // order.
  EXPECT_EQ(ElementTexts(Ofx(data, state_, options, &summary), "CURDEF"),
            (std::vector<std::string>{"USD", "USD", "CHF", "CHF", "CHF"}));
  EXPECT_EQ(summary.default_currencies, (std::vector<std::string>{"Euro", "Yen", ""}));

  // The codes are keyed by currency ID. The one for the dollar shows that a given code wins even
  // over a name that is itself a valid code.
  options.currency_codes = {{kEur, "EUR"}, {kUsd, "XTS"}};
  // Cleared so that names reported by the first export can't be mistaken for those of the second.
  summary = {};
  const std::string ofx = Ofx(data, state_, options, &summary);
  EXPECT_EQ(ElementTexts(ofx, "CURDEF"), (std::vector<std::string>{"XTS", "XTS", "EUR", "CHF", "CHF"}));
  EXPECT_EQ(summary.default_currencies, (std::vector<std::string>{"Yen", ""}));
  EXPECT_EQ(ofx.find("Currency: Euro"), std::string::npos) << ofx;
}

// A memo cut to what readers keep is counted, once for each.
TEST_F(OfxTest, CutMemosAreCounted) {
  MoneyData data;
  Household(data);
  AddRecord(data, Payment(-1, "long"), std::string(300, 'x').c_str());
  // Exactly at the limit: 255 characters are kept whole, so this memo must not be counted.
  AddRecord(data, Payment(-1, "exactly"), std::string(255, 'x').c_str());
  // Only 200 characters, but 400 bytes in UTF-8, which is over the 390 that are kept. Together
  // with the first memo that makes two.
  AddRecord(data, Payment(-1, "wide"), std::string(200, '\xE9').c_str());
  ExportSummary summary;
  Ofx(data, state_, Options(), &summary);
  EXPECT_EQ(summary.memos_cut, 2u);
}

// libofx shows a day in the time zone it runs in, ofxparse in UTC: each day
// is written at a time on that day in both.
TEST_F(OfxTest, DaysStayTheSameDayInTheReadersZones) {
  // Noon in UTC would not do for every zone: in Kiritimati, at UTC+14, it is already 02:00 on the
  // next day. The list holds offsets far to both sides of UTC and some that are not whole hours.
  for (const char* zone : {"UTC", "Pacific/Pago_Pago", "Pacific/Kiritimati", "Asia/Kathmandu", "America/St_Johns",
                           "Pacific/Chatham", "Europe/Amsterdam"}) {
    const QTimeZone time_zone(zone);
    ASSERT_TRUE(time_zone.isValid()) << zone;
    OfxOptions options = Options();
    options.time_zone = time_zone;
    MoneyData data;
    Household(data);
    // Day 1 is 2 January 1904 and 65535, the largest 16-bit value, is 5 June 2083, so both far
    // ends of the range are tried besides two ordinary days.
    AddPaymentsOn(data, {1, Day(1999, 7, 1), Day(2002, 12, 31), 65535});
    viewer_view::ViewState state = state_;
    state.AccountId = kChecking;
    const std::string ofx = Ofx(data, state, options);
    const std::vector<std::string> posted = ElementTexts(ofx, "DTPOSTED");
    const QDate days[] = {QDate(1904, 1, 2), QDate(1999, 7, 1), QDate(2002, 12, 31), QDate(2083, 6, 5)};
    // Must stop the test on a mismatch, since the loop uses the same index for both lists.
    ASSERT_EQ(posted.size(), std::size(days));
    for (std::size_t i = 0; i < posted.size(); ++i) {
      // 14 digits of date and time and the 7 characters of "[0:GMT]".
      ASSERT_EQ(posted[i].size(), 21u) << posted[i];
      EXPECT_EQ(posted[i].substr(14), "[0:GMT]") << posted[i];
      QDateTime at = QDateTime::fromString(QString::fromStdString(posted[i].substr(0, 14)), "yyyyMMddHHmmss");
      // fromString gives a time in the machine's own zone. Setting the zone keeps the clock
      // reading and declares it UTC, whereas a conversion would shift it and make the result
      // depend on the machine.
      at.setTimeZone(QTimeZone::utc());
      EXPECT_EQ(at.date(), days[i]) << zone << " " << posted[i];
      EXPECT_EQ(at.toTimeZone(time_zone).date(), days[i]) << zone << " " << posted[i];
    }
  }
  // Halfway between noon in UTC and noon at UTC+14, 22:00 UTC the day before.
  OfxOptions options = Options();
  // Names of this kind have the sign reversed: Etc/GMT-14 is 14 hours ahead of UTC. The expected
  // 05:00 UTC is 19:00 there, still 1 March in both.
  options.time_zone = QTimeZone("Etc/GMT-14");
  EXPECT_EQ(ElementTexts(Ofx(data_, state_, options), "DTPOSTED").front(), "19990301050000[0:GMT]");
}

// NAME holds 32 characters, not bytes: 31 digits and one "é" make 33 bytes in UTF-8. As the
// description didn't fit, the memo repeats it in full before the note.
TEST_F(OfxTest, TextsAreCutByCharactersAndEscaped) {
  MoneyData data;
  Household(data);
  // 31 characters, then "é": the cut keeps the whole letter. The bytes the
  // code page leaves undefined are C1 controls, the delimiter as DEL is;
  // the letters that share their first UTF-8 byte stay.
  AddRecord(data, Payment(-1, "1234567890123456789012345678901\xE9\xE9 \x01tab\there\x85"),
            "a\x02<b>\x81&\x7F\x9Dz\xA0\xA3");
  AddRecord(data, Payment(0, ""));
  viewer_view::ViewState state = state_;
  state.AccountId = kChecking;
  const std::string ofx = Ofx(data, state);
  EXPECT_NE(ofx.find("<NAME>1234567890123456789012345678901\xC3\xA9</NAME>\r\n"
                     "            <MEMO>1234567890123456789012345678901\xC3\xA9\xC3\xA9 |tab|here\xE2\x80\xA6; a|&lt;b&gt;|&amp;||z\xC2\xA0\xC2\xA3</MEMO>"),
            std::string::npos)
      << ofx;
  // No description, no note: neither NAME nor MEMO; a zero amount is a credit.
  EXPECT_NE(ofx.find("<TRNTYPE>CREDIT</TRNTYPE>\r\n            <DTPOSTED>19990301120000[0:GMT]</DTPOSTED>\r\n"
                     "            <TRNAMT>0.00</TRNAMT>\r\n            <FITID>2</FITID>\r\n          </STMTTRN>"),
            std::string::npos)
      << ofx;
}

// A sink that returns false must make WriteOfx return false.
TEST_F(OfxTest, AStoppedSinkStopsTheExportAndTheFileIsWrittenWhole) {
  EXPECT_FALSE(WriteOfx(data_, state_, [](std::string_view) { return false; }, Options()));
  fixtures::TempFolder folder;
  const auto path = folder / "books.ofx";
  // An older file is already in place, so the comparison below also shows that nothing of it
  // remains.
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  EXPECT_EQ(ExportOfx(path, data_, state_, Options()), outcome::Result<>());
  // Binary mode keeps the CRLF line ends as they were written on every platform.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), kSgmlHeader + kBooks);
}

// ---- transaction IDs across backups ---------------------------------------

// Each account's FITIDs by description, from an export of `folder`.
std::map<std::string, std::map<std::string, std::string>> FitidsByAccount(const std::filesystem::path& folder,
                                                                          std::int32_t generation) {
  MoneyData data;
  const outcome::Result<std::int32_t> loaded = data.Load(folder.string(), generation);
  // EXPECT and not ASSERT, because a fatal assertion can't be used in a function that returns a
  // value.
  EXPECT_TRUE(loaded) << loaded.failure().message;
  const std::string ofx = Ofx(data, UsState());
  std::map<std::string, std::map<std::string, std::string>> fitids;
  // Cuts the export into one piece per statement, so that the names and IDs found in a piece
  // belong to a single account.
  for (std::size_t at = ofx.find("<STMTRS>"); at != std::string::npos; at = ofx.find("<STMTRS>", at + 1)) {
    const std::string statement = ofx.substr(at, ofx.find("</STMTRS>", at) - at);
    auto& ids = fitids[ElementTexts(statement, "ACCTID").at(0)];
    const auto names = ElementTexts(statement, "NAME"), found = ElementTexts(statement, "FITID");
    // Names and IDs are paired by position, which works only if each transaction has a NAME; one
    // without a description would shift the pairs.
    EXPECT_EQ(names.size(), found.size());
    for (std::size_t i = 0; i < names.size() && i < found.size(); ++i) {
      // Descriptions are the keys, so they must differ within an account. A transfer may appear in
      // both accounts, as each has its own map.
      EXPECT_TRUE(ids.emplace(names[i], found[i]).second) << names[i];
    }
  }
  return fitids;
}

// The second backup is the first after a sync: one record purged (the
// records after it moved up), one added, an account renamed. Every
// surviving transaction keeps its FITID and its account its ACCTID; the
// new one has a FITID the first export never used; a transfer has one
// FITID in both its statements.
template <typename Backup>
void ExpectIdsSurviveASync(Backup b, std::int32_t generation) {
  using Transaction = typename decltype(b.transactions)::value_type;
  // Fills in the fields the export needs here; the unique ID is what stays with a transaction when
  // its place in the file changes.
  const auto transaction = [](std::uint8_t account, std::uint8_t transfer, const char* description,
                              std::uint32_t unique_id) {
    Transaction t;
    t.account = account;
    t.transfer = transfer;
    t.amount = -1;
    t.description = description;
    t.unique_id = unique_id;
    return t;
  };
  b.accounts[0].name = "Checking";
  // Account 1 gets "first", "purged" and "move", account 2 gets "last" and the other side of
  // "move".
  b.transactions = {transaction(1, 0, "first", 0x700001), transaction(1, 0, "purged", 0x700002),
                    transaction(1, 2, "move", 0x700003), transaction(2, 0, "last", 0x700004)};
  fixtures::TempFolder before, after;
  b.Write(before.path());
  // "move" and "last" each go up one place, so an ID taken from a record's position would change
  // and be caught below.
  b.transactions.erase(b.transactions.begin() + 1);
  b.transactions.push_back(transaction(1, 0, "new", 0x700005));
  // An ACCTID derived from the account's name would change with this.
  b.accounts[0].name = "Current account";
  b.Write(after.path());

  const auto first = FitidsByAccount(before.path(), generation), second = FitidsByAccount(after.path(), generation);
  ASSERT_EQ(first.size(), 2u);
  ASSERT_EQ(second.size(), 2u);
  // Collected over both accounts, because the new transaction's ID must not repeat one from either
  // of them.
  std::set<std::string> used;
  for (const auto& [account, ids] : first) {
    for (const auto& [name, id] : ids) used.insert(id);
  }
  for (const auto& [account, ids] : second) {
    // Ends the check here, since looking up an unknown account on the next line would throw.
    ASSERT_TRUE(first.count(account)) << "ACCTID " << account;
    const auto& earlier = first.at(account);
    for (const auto& [name, id] : ids) {
      if (name == "new") {
        EXPECT_FALSE(used.count(id)) << id;
      } else {
        EXPECT_EQ(id, earlier.at(name)) << name;
      }
    }
    EXPECT_FALSE(ids.count("purged"));
    // Guards against lost or extra transactions: account 1 has 3 - 1 + 1 = 3 and account 2 keeps
    // its 2.
    EXPECT_EQ(ids.size(), earlier.size() - (earlier.count("purged") ? 1 : 0) + (ids.count("new") ? 1 : 0));
  }
  // There are exactly two accounts, so the first and last entries of the map are the two sides of
  // the transfer.
  EXPECT_EQ(second.begin()->second.at("move"), second.rbegin()->second.at("move"));
}

// The first account's name is left empty because the helper sets it. The number passed along must
// match the kind of backup, as it tells Load which generation to read.
TEST(OfxTransactionIds, SurviveASyncInBothGenerations) {
  fixtures::SecondGenerationBackup current;
  current.currencies = {{1, "USD", 1.0, true}};
  current.accounts = {{1, "", 1}, {2, "Savings", 1}};
  ExpectIdsSurviveASync(current, 2);
  fixtures::FirstGenerationBackup first;
  first.currencies = {{1, "USD", 1.0}};
  first.accounts = {{1, "", 1}, {2, "Savings", 1}};
  ExpectIdsSurviveASync(first, 1);
}

}  // namespace
}  // namespace viewer_export
