// What the QIF and OFX exports share, from account_statement.h: which rows
// each account holds, with which amount, however a backup names, links or
// values them. The expected files are written from the formats' fields.
#include "viewer/export/account_statement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>

#include "formats/backup/backup_file.h"
#include "testing/view_fixture.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"

namespace viewer_export {
namespace {

using namespace view_testing;

std::string Qif(const MoneyData& data, const viewer_view::ViewState& state, TransferRows transfers = TransferRows::kBoth,
                ExportSummary* summary = nullptr) {
  return Written([&](const Sink& sink) { return WriteQif(data, state, sink, {transfers}, summary); });
}

std::string Ofx(const MoneyData& data, const viewer_view::ViewState& state, ExportSummary* summary = nullptr) {
  const OfxOptions options{.server_time = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC),
                           .time_zone = QTimeZone::utc()};
  return Written([&](const Sink& sink) { return WriteOfx(data, state, sink, options, summary); });
}

// Each statement's ACCTID with its TRNAMTs.
std::map<std::string, std::vector<std::string>> OfxAmounts(const std::string& ofx) {
  std::map<std::string, std::vector<std::string>> amounts;
  for (std::size_t at = ofx.find("<STMTRS>"); at != std::string::npos; at = ofx.find("<STMTRS>", at + 1)) {
    const std::string statement = ofx.substr(at, ofx.find("</STMTRS>", at) - at);
    amounts[ElementTexts(statement, "ACCTID").at(0)] = ElementTexts(statement, "TRNAMT");
  }
  return amounts;
}

MV_RECORD Record(std::int32_t account, std::int32_t transfer, double amount, const char* description) {
  MV_RECORD r = Payment(amount, description);
  r.account = account;
  r.transfer = transfer;
  return r;
}

// Transfers of every kind: to an account without a record (77), from one
// (88) into Savings, to its own account, between two accounts of one
// currency and of two; and the transactions of an account without a
// record (99), one of them a transfer to another such account (66).
void Transfers(MoneyData& data) {
  Household(data);
  AddRecord(data, Record(99, 0, -5, "Lost account's payment"));
  AddRecord(data, Record(kChecking, 77, -7, "To a lost account"));
  AddRecord(data, Record(88, kSavings, -9, "From a lost account"));
  AddRecord(data, Record(kChecking, kChecking, -53, "To itself"));
  AddRecord(data, Record(kChecking, kSavings, -20, "To savings"));
  MV_RECORD cross = Record(kChecking, kEuroAccount, -80, "To the euro account");
  cross.currency = kEur;
  cross.rate = 1.25;
  AddRecord(data, cross);
  AddRecord(data, Record(99, 66, -3, "Between lost accounts"));
}

constexpr char kTransfersChecking[] =
    "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT-7.00\r\nPTo a lost account\r\nMTransfer to missing account #77\r\n^\r\n"
    "D03/01/1999\r\nT-53.00\r\nPTo itself\r\nMTransfer to its own account\r\n^\r\n"
    "D03/01/1999\r\nT-20.00\r\nPTo savings\r\nL[Savings]\r\n^\r\n"
    "D03/01/1999\r\nT-100.00\r\nPTo the euro account\r\nMTransfer: Euro (80.00 EUR)\r\n^\r\n";
constexpr char kTransfersSavingsHead[] =
    "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT9.00\r\nPFrom a lost account\r\nMTransfer from missing account #88\r\n^\r\n";
constexpr char kTransfersSavingsLinked[] = "D03/01/1999\r\nT20.00\r\nPTo savings\r\nL[Checking]\r\n^\r\n";
constexpr char kTransfersRest[] =
    "!Account\r\nNEuro\r\nTBank\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT80.00\r\nPTo the euro account\r\nMTransfer: Checking (-100.00 USD)\r\n^\r\n"
    "!Account\r\nNMissing account #99\r\nTBank\r\nDNo account record on the handheld\r\n^\r\n!Type:Bank\r\n"
    "D03/01/1999\r\nT-5.00\r\nPLost account's payment\r\n^\r\n"
    "D03/01/1999\r\nT-3.00\r\nPBetween lost accounts\r\nMTransfer to missing account #66\r\n^\r\n";

// No money vanishes with an account record, and none is linked to an
// account that is not in the file.
TEST(StatementTest, AccountsWithoutARecordLoseNothingAndLinkNothing) {
  MoneyData data;
  Transfers(data);
  ExportSummary summary;
  EXPECT_EQ(Qif(data, UsState(), TransferRows::kBoth, &summary),
            std::string(kTransfersChecking) + kTransfersSavingsHead + kTransfersSavingsLinked + kTransfersRest);
  EXPECT_EQ(summary.rows, 9u);
  EXPECT_EQ(summary.missing_accounts, std::vector<std::int32_t>{99});
  EXPECT_EQ(summary.missing_transfer_ends, (std::vector<std::int32_t>{66, 77, 88}));

  const std::string ofx = Ofx(data, UsState());
  const std::map<std::string, std::vector<std::string>> amounts = {
      {"10", {"-7.00", "-53.00", "-20.00", "-100.00"}},
      {"11", {"9.00", "20.00"}},
      {"12", {"80.00"}},
      {"MISSING-99", {"-5.00", "-3.00"}},
  };
  EXPECT_EQ(OfxAmounts(ofx), amounts);
  EXPECT_EQ(ElementTexts(ofx, "MEMO"),
            (std::vector<std::string>{"Transfer to missing account #77", "Transfer to its own account",
                                      "Transfer: Savings", "Transfer: Euro", "Transfer from missing account #88",
                                      "Transfer: Checking", "Transfer: Checking", "Transfer to missing account #66"}));
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), (std::vector<std::string>{"-180.00", "29.00", "80.00", "-8.00"}));

  // A backup without account records: every transaction under the account it names.
  MoneyData bare;
  AddRecord(bare, Record(4, 0, -1, "one"));
  AddRecord(bare, Record(5, 4, -2, "two"));
  EXPECT_EQ(Qif(bare, UsState()),
            "!Account\r\nNMissing account #4\r\nTBank\r\nDNo account record on the handheld\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-1.00\r\nPone\r\n^\r\n"
            "!Account\r\nNMissing account #5\r\nTBank\r\nDNo account record on the handheld\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-2.00\r\nPtwo\r\nMTransfer to missing account #4\r\n^\r\n");
}

// Each transfer once in "once", and in both "both", but for those with
// one account only (its own, or one without a record) and those between
// currencies, which no importer books in the other account itself.
TEST(StatementTest, EachTransferIsWrittenOnceOrInBothAccounts) {
  MoneyData data;
  Transfers(data);
  ExportSummary once;
  EXPECT_EQ(Qif(data, UsState(), TransferRows::kOnce, &once),
            std::string(kTransfersChecking) + kTransfersSavingsHead + kTransfersRest);
  EXPECT_EQ(once.rows, 8u);

  const struct {
    const char* description;
    int both, once;
  } counts[] = {{"Lost account's payment", 1, 1}, {"To a lost account", 1, 1}, {"From a lost account", 1, 1},
                {"To itself", 1, 1},              {"To savings", 2, 1},        {"To the euro account", 2, 2},
                {"Between lost accounts", 1, 1}};
  const std::string both_qif = Qif(data, UsState()), once_qif = Qif(data, UsState(), TransferRows::kOnce);
  const std::string ofx = Ofx(data, UsState());
  const auto count = [](const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
  };
  for (const auto& c : counts) {
    EXPECT_EQ(count(both_qif, std::string("\r\nP") + c.description + "\r\n"), c.both) << c.description;
    EXPECT_EQ(count(once_qif, std::string("\r\nP") + c.description + "\r\n"), c.once) << c.description;
    EXPECT_EQ(count(ofx, std::string("<NAME>") + c.description + "</NAME>"), c.both) << c.description;
  }
}

// QIF and OFX hold no amount that is not a number: such a transaction is
// left out, named, and out of the balance; a rate its account does not
// use does not matter.
TEST(StatementTest, AmountsThatAreNoNumberAreLeftOut) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  MoneyData data;
  Household(data);
  AddRecord(data, Payment(-1, "Kept"));
  AddRecord(data, Payment(std::nan(""), "Not a number"), nullptr, {7001, 0});
  AddRecord(data, Payment(kInf, "Infinite"));
  MV_RECORD rate = Payment(-1, "Infinite rate");
  rate.currency = kEur;
  rate.rate = kInf;
  AddRecord(data, rate);
  MV_RECORD overflow = Payment(1e300, "Overflow");
  overflow.currency = kEur;
  overflow.rate = 1e10;
  AddRecord(data, overflow);
  MV_RECORD unused = Payment(-2, "Unused rate");
  unused.rate = std::nan("");
  AddRecord(data, unused);
  MV_RECORD transfer = Record(kChecking, kEuroAccount, -80, "One end not a number");
  transfer.currency = kEur;
  transfer.rate = std::nan("");
  transfer.date = Day(1999, 3, 2);
  AddRecord(data, transfer);

  ExportSummary summary;
  EXPECT_EQ(Qif(data, UsState(), TransferRows::kBoth, &summary),
            "!Account\r\nNChecking\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "D03/01/1999\r\nT-1.00\r\nPKept\r\n^\r\n"
            "D03/01/1999\r\nT-2.00\r\nPUnused rate\r\n^\r\n"
            "!Account\r\nNSavings\r\nTBank\r\n^\r\n!Type:Bank\r\n"
            "!Account\r\nNEuro\r\nTBank\r\n^\r\n!Type:Bank\r\n");
  const std::vector<std::tuple<std::string, std::int32_t, std::string, std::uint32_t>> left_out = {
      {"Checking", Day(1999, 3, 1), "Not a number", 7001},       {"Checking", Day(1999, 3, 1), "Infinite", 3},
      {"Checking", Day(1999, 3, 1), "Infinite rate", 4},         {"Checking", Day(1999, 3, 1), "Overflow", 5},
      {"Checking", Day(1999, 3, 2), "One end not a number", 7}};
  std::vector<std::tuple<std::string, std::int32_t, std::string, std::uint32_t>> named;
  for (const auto& t : summary.left_out) named.emplace_back(t.account, t.date, t.description, t.unique_id);
  EXPECT_EQ(named, left_out);

  ExportSummary ofx_summary;
  const std::string ofx = Ofx(data, UsState(), &ofx_summary);
  EXPECT_EQ(ElementTexts(ofx, "TRNAMT"), (std::vector<std::string>{"-1.00", "-2.00"}));
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), (std::vector<std::string>{"-3.00", "0.00", "0.00"}));
  EXPECT_EQ(ofx_summary.left_out.size(), 5u);

  // Rows the filter does not choose are not named.
  viewer_view::ViewState later = UsState();
  later.filter.FilterDateState = viewer_view::kDateStartBit;
  later.filter.FilterDateStart = Day(1999, 3, 2) + 1462;
  ExportSummary filtered;
  Qif(data, later, TransferRows::kBoth, &filtered);
  ASSERT_EQ(filtered.left_out.size(), 1u);
  EXPECT_EQ(filtered.left_out[0].description, "One end not a number");
}

// Every finite amount in plain digits, however large; the balance the sum
// of the written rows to the last digit.
TEST(StatementTest, AmountsOfAnySizeAreWrittenInDigits) {
  MoneyData data;
  Household(data);
  AddRecord(data, Payment(1e16, "Ten quadrillion"));
  AddRecord(data, Payment(-2.5e20, "Large"));
  MV_RECORD largest = Record(kSavings, 0, std::numeric_limits<double>::max(), "Largest");
  AddRecord(data, largest);
  // 16 significant digits, as the list takes a value, then zeros.
  const std::string max_digits = "1797693134862316" + std::string(293, '0') + ".00";

  const std::string qif = Qif(data, UsState());
  EXPECT_NE(qif.find("\r\nT10000000000000000.00\r\n"), std::string::npos) << qif;
  EXPECT_NE(qif.find("\r\nT-250000000000000000000.00\r\n"), std::string::npos) << qif;
  EXPECT_NE(qif.find("\r\nT" + max_digits + "\r\n"), std::string::npos) << qif;

  const std::string ofx = Ofx(data, UsState());
  EXPECT_EQ(ElementTexts(ofx, "TRNAMT"),
            (std::vector<std::string>{"10000000000000000.00", "-250000000000000000000.00", max_digits}));
  EXPECT_EQ(ElementTexts(ofx, "BALAMT"), (std::vector<std::string>{"-249990000000000000000.00", max_digits, "0.00"}));

  viewer_view::ViewState no_decimals = UsState();
  no_decimals.Precision = 0;
  no_decimals.AccountId = kChecking;
  EXPECT_EQ(ElementTexts(Ofx(data, no_decimals), "TRNAMT"),
            (std::vector<std::string>{"10000000000000000", "-250000000000000000000"}));
}

// Accounts an importer would take for one get their IDs, all of them, so
// that an export says the same whatever the order; a transfer between
// two of them links the one to the other.
TEST(StatementTest, AccountsSharingANameKeepTheirIds) {
  MoneyData data;
  Household(data);
  AddAccount(data, 13, "checking", kUsd);
  AddAccount(data, 14, "Check\ning", kUsd);
  AddAccount(data, 15, "Check|ing", kUsd);
  AddRecord(data, Record(kChecking, 13, -4, "Between namesakes"));
  ExportSummary summary;
  const std::string qif = Qif(data, UsState(), TransferRows::kBoth, &summary);
  EXPECT_NE(qif.find("!Account\r\nNChecking #10\r\nTBank\r\n^\r\n!Type:Bank\r\n"
                     "D03/01/1999\r\nT-4.00\r\nPBetween namesakes\r\nL[checking #13]\r\n^\r\n"),
            std::string::npos)
      << qif;
  EXPECT_NE(qif.find("!Account\r\nNchecking #13\r\nTBank\r\n^\r\n!Type:Bank\r\n"
                     "D03/01/1999\r\nT4.00\r\nPBetween namesakes\r\nL[Checking #10]\r\n^\r\n"),
            std::string::npos)
      << qif;
  EXPECT_NE(qif.find("\r\nNCheck|ing #14\r\n"), std::string::npos) << qif;
  EXPECT_NE(qif.find("\r\nNCheck|ing #15\r\n"), std::string::npos) << qif;
  EXPECT_NE(qif.find("\r\nNSavings\r\n"), std::string::npos) << qif;
  ASSERT_EQ(summary.shared_names.size(), 2u);
  EXPECT_EQ(summary.shared_names[0].name, "Checking");
  EXPECT_EQ(summary.shared_names[0].ids, (std::vector<std::int32_t>{10, 13}));
  EXPECT_EQ(summary.shared_names[0].written, (std::vector<std::string>{"Checking #10", "checking #13"}));
  EXPECT_EQ(summary.shared_names[1].ids, (std::vector<std::int32_t>{14, 15}));

  EXPECT_EQ(ElementTexts(Ofx(data, UsState()), "MEMO"),
            (std::vector<std::string>{"Transfer: checking #13", "Transfer: Checking #10"}));
}

// A suffix can make a name another account already has; every account
// still ends under a name of its own.
TEST(StatementTest, SuffixedNamesNeverMeetAnotherAccount) {
  MoneyData data;
  Household(data);
  AddAccount(data, 13, "checking", kUsd);
  AddAccount(data, 14, "Checking #10", kUsd);
  AddRecord(data, Record(kChecking, 14, -4, "To the look-alike"));
  ExportSummary summary;
  const std::string qif = Qif(data, UsState(), TransferRows::kBoth, &summary);
  for (const char* name : {"Checking #10 #10", "checking #13", "Checking #10 #14"}) {
    EXPECT_NE(qif.find(std::string("\r\nN") + name + "\r\nTBank\r\n"), std::string::npos) << name << "\n" << qif;
  }
  EXPECT_NE(qif.find("L[Checking #10 #14]"), std::string::npos) << qif;
  EXPECT_NE(qif.find("L[Checking #10 #10]"), std::string::npos) << qif;
  ASSERT_EQ(summary.shared_names.size(), 2u);
  EXPECT_EQ(summary.shared_names[0].written, (std::vector<std::string>{"Checking #10 #10", "checking #13"}));
  EXPECT_EQ(summary.shared_names[1].name, "Checking #10");
  EXPECT_EQ(summary.shared_names[1].written, (std::vector<std::string>{"Checking #10 #10", "Checking #10 #14"}));
}

}  // namespace
}  // namespace viewer_export
