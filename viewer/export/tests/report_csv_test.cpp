#include "viewer/export/report_csv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "testing/fixtures.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

std::string Written(const viewer_view::ReportTable& table) {
  return view_testing::Written([&](const view_testing::Sink& sink) { return WriteReportCsv(table, sink); });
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
  EXPECT_EQ(
      Written(viewer_view::MakeReportTable(viewer_view::MakeReport(data, state, viewer_view::ReportKind::Category),
                                           viewer_view::TextFormat(state))),
      "\"Category\",\"Count\",\"Total (USD)\"\r\n"
      "\"Caf\xE9 \"\"Chez Nous\"\", Paris\",\"1\",\"-3.50\"\r\n"
      "\"None\",\"1\",\"1000.00\"\r\n"
      "\"Total\",\"2\",\"996.50\"\r\n");
  state.encoding = viewer_view::TextEncoding::Utf8;
  EXPECT_NE(
      Written(viewer_view::MakeReportTable(viewer_view::MakeReport(data, state, viewer_view::ReportKind::Category),
                                           viewer_view::TextFormat(state)))
          .find("\r\n\"Caf\xC3\xA9 \"\"Chez Nous\"\", Paris\",\"1\""),
      std::string::npos);
  EXPECT_EQ(Written(viewer_view::MakeReportTable(viewer_view::MakeReport(data, state, viewer_view::ReportKind::Balance),
                                                 viewer_view::TextFormat(state))),
            "\"Date\",\"Balance (USD)\"\r\n\"3/1/99\",\"996.50\"\r\n");
}

TEST(ReportCsvTest, AFailedWriteLeavesTheFileThere) {
  fixtures::TempFolder folder;
  const auto path = folder / "report.csv";
  fixtures::WriteBytes(path, {'o', 'l', 'd'});
  const viewer_view::ReportTable table{{"Year", "Count", "Total"}, {{"2001", "1", "2.0"}}};
  EXPECT_EQ(ReportCsvToFile(path, table), outcome::Result<>());
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}),
            "\"Year\",\"Count\",\"Total\"\r\n\"2001\",\"1\",\"2.0\"\r\n");
  EXPECT_EQ(ReportCsvToFile(folder / "missing" / "report.csv", table), outcome::Failure{"No such file or directory"});
}

}  // namespace
}  // namespace viewer_export
