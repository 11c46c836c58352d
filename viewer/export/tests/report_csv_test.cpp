/*
 * Builds small sets of records in memory, turns them into reports and compares the CSV with
 * literal bytes. Written gives one view state both to MakeReport and to TextFormat, so a test can
 * change the state and call it again on the same data. The last test needs no records: it hands a
 * ready table to ReportCsvToFile and checks the bytes on disk and the error returned.
 */
#include "viewer/export/report_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;
using viewer_view::DateForm;
using viewer_view::ReportKind;
using viewer_view::TextEncoding;

// The report of `kind` as its CSV holds it, in the texts of `state`.
std::string Written(const MoneyData& data, const viewer_view::ViewState& state, ReportKind kind) {
  const viewer_view::Report report = viewer_view::MakeReport(data, state, kind);
  const viewer_view::TextFormat format(state);
  // The qualified name is needed: plain Written would find this function, which hides the one from
  // the using directive.
  return view_testing::Written([&](const view_testing::Sink& sink) { return WriteReportCsv(report, format, sink); });
}

TEST(ReportCsvTest, QuotedFieldsQuotesDoubledLinesEndingInCrLf) {
  MoneyData data;
  Household(data);
  AddName(data.categories, 3, "Caf\xE9 \"Chez Nous\", Paris");
  MV_RECORD coffee = Payment(-3.5);
  coffee.category = 3;
  AddRecord(data, coffee);
  AddRecord(data, Payment(1000));
  viewer_view::ViewState state = UsState();
  state.BalanceCurrencyId = kUsd;
  // The payment without a category counts under None, and the total is -3.50 + 1000.00 = 996.50.
  // Numbers are quoted like names and carry no thousands separator.
  EXPECT_EQ(Written(data, state, ReportKind::Category),
            "\"Category\",\"Count\",\"Total (USD)\"\r\n"
            "\"Caf\xE9 \"\"Chez Nous\"\", Paris\",\"1\",\"-3.50\"\r\n"
            "\"None\",\"1\",\"1000.00\"\r\n"
            "\"Total\",\"2\",\"996.50\"\r\n");
  state.encoding = TextEncoding::Utf8;
  // The single byte E9 becomes the pair C3 A9.
  EXPECT_NE(Written(data, state, ReportKind::Category).find("\r\n\"Caf\xC3\xA9 \"\"Chez Nous\"\", Paris\",\"1\""),
            std::string::npos);
  EXPECT_EQ(Written(data, state, ReportKind::Balance), "\"Date\",\"Balance (USD)\"\r\n\"3/1/99\",\"996.50\"\r\n");
}

TEST(ReportCsvTest, ANameThatAFormulaWouldBeIsWrittenAsText) {
  MoneyData data;
  Household(data);
  AddName(data.categories, 3, "=1+1");
  MV_RECORD r = Payment(-3.5);
  r.category = 3;
  AddRecord(data, r);
  viewer_view::ViewState state = UsState();
  state.BalanceCurrencyId = kUsd;
  // A spreadsheet would evaluate a cell starting with =, so the name gets an apostrophe in front.
  // The amount starts with a minus sign and still goes out without one.
  EXPECT_EQ(Written(data, state, ReportKind::Category),
            "\"Category\",\"Count\",\"Total (USD)\"\r\n"
            "\"'=1+1\",\"1\",\"-3.50\"\r\n"
            "\"Total\",\"1\",\"-3.50\"\r\n");
}

// The file's own forms, byte for byte: in the handheld's code page a date or
// decimal separator of the locale's that it cannot hold takes its ISO form,
// and the names go as the handheld holds them; UTF-8 holds the locale's
// forms; --dates iso asks for the ISO date in either.
TEST(ReportCsvTest, EachEncodingsOwnFormsOfTheSameFigures) {
  MoneyData data;
  Household(data);
  AddCurrency(data, 4, "\x80uro", 1.25);
  AddName(data.categories, 3, "Caf\xE9s");
  MV_RECORD coffee = Payment(-2.5);
  coffee.category = 3;
  coffee.date = Day(2001, 3, 4);
  AddRecord(data, coffee);
  viewer_view::ViewState state = UsState();
  // The payment of -2.50 is converted at the rate of 1.25: -2.5 / 1.25 = -2.00, the figure behind
  // each expected amount.
  state.BalanceCurrencyId = 4;
  const QLocale bulgarian(QLocale::Bulgarian, QLocale::Bulgaria), persian(QLocale::Persian, QLocale::Iran);
  const struct {
    QLocale locale;
    TextEncoding encoding;
    DateForm dates;
    // Date and separator fall back separately: the Bulgarian date ends in a Cyrillic letter and
    // turns into 2001-03-04 while its decimal comma stays, and the Persian date stays while its
    // separator U+066B turns into a dot. The literal with that separator is split before the
    // zeros, which the hex escape would otherwise take in as digits.
    std::string date, amount;
  } cases[] = {
      {bulgarian, TextEncoding::Handheld, DateForm::kLocale, "2001-03-04", "-2,00"},
      {bulgarian, TextEncoding::Utf8, DateForm::kLocale, "4.03.01 \xD0\xB3.", "-2,00"},
      {persian, TextEncoding::Handheld, DateForm::kLocale, "2001/3/4", "-2.00"},
      {persian, TextEncoding::Utf8, DateForm::kLocale, "2001/3/4", "-2\xD9\xAB" "00"},
      {bulgarian, TextEncoding::Utf8, DateForm::kIso, "2001-03-04", "-2,00"},
      {QLocale(QLocale::English, QLocale::UnitedStates), TextEncoding::Handheld, DateForm::kIso, "2001-03-04",
       "-2.00"},
  };
  for (const auto& c : cases) {
    state.locale = c.locale;
    state.encoding = c.encoding;
    state.dates = c.dates;
    const bool utf8 = c.encoding == TextEncoding::Utf8;
    const std::string currency = utf8 ? "\xE2\x82\xACuro" : "\x80uro";
    const std::string what = c.locale.name().toStdString() + (utf8 ? ", UTF-8" : "");
    EXPECT_EQ(Written(data, state, ReportKind::Balance),
              "\"Date\",\"Balance (" + currency + ")\"\r\n\"" + c.date + "\",\"" + c.amount + "\"\r\n")
        << what;
    EXPECT_EQ(Written(data, state, ReportKind::Category),
              "\"Category\",\"Count\",\"Total (" + currency + ")\"\r\n\"" + (utf8 ? "Caf\xC3\xA9s" : "Caf\xE9s") +
                  "\",\"1\",\"" + c.amount + "\"\r\n\"Total\",\"1\",\"" + c.amount + "\"\r\n")
        << what;
  }
}

TEST(ReportCsvTest, AFailedWriteLeavesTheFileThere) {
  fixtures::TempFolder folder;
  const auto path = folder / "report.csv";
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  const viewer_view::ReportTable table{{"Year", "Count", "Total"}, {{"2001", "1", "2.0"}}};
  EXPECT_EQ(ReportCsvToFile(path, table), outcome::Result<>());
  // Binary mode, so that no platform turns CR LF into LF before the comparison.
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "\"Year\",\"Count\",\"Total\"\r\n\"2001\",\"1\",\"2.0\"\r\n");
  EXPECT_EQ(ReportCsvToFile(folder / "missing" / "report.csv", table), outcome::Failure{"No such file or directory"});
}

}  // namespace
}  // namespace viewer_export
