// The dates of the files for finance programs, whatever the locale: day 0 is
// the handheld's first day, a year past 9999 keeps all its digits, and rows
// that share a day share its text, the first row's included.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"
#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

// The text after each `marker` in `file`, up to the line's end or the next element.
std::string TextsAfter(const std::string& file, const std::string& marker) {
  std::string texts;
  for (std::size_t at = file.find(marker); at != std::string::npos; at = file.find(marker, at + 1)) {
    const std::size_t text = at + marker.size();
    texts += file.substr(text, file.find_first_of("\r<", text) - text) + " ";
  }
  return texts;
}

TEST(FileDates, EachFormatWritesTheDaysOfItsRows) {
  MoneyData data;
  Household(data);
  AddPaymentsOn(data, {0, 0, Day(9999, 12, 31), Day(10000, 1, 1), 0});
  viewer_view::ViewState state = UsState();
  state.AccountId = kChecking;
  const OfxOptions ofx{.server_time = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC),
                       .time_zone = QTimeZone::utc()};
  const struct {
    const char* format;
    std::function<bool(const ExportSink&)> write;
    std::string marker;
    std::string dates;
  } cases[] = {
      {"QIF", [&](const ExportSink& sink) { return WriteQif(data, state, sink); }, "\r\nD",
       "01/01/1904 01/01/1904 12/31/9999 01/01/10000 01/01/1904 "},
      {"OFX", [&](const ExportSink& sink) { return WriteOfx(data, state, sink, ofx); }, "<DT",
       "SERVER>20240102030405 START>19040101120000[0:GMT] END>100000101120000[0:GMT] "
       "POSTED>19040101120000[0:GMT] POSTED>19040101120000[0:GMT] POSTED>99991231120000[0:GMT] "
       "POSTED>100000101120000[0:GMT] POSTED>19040101120000[0:GMT] ASOF>100000101120000[0:GMT] "},
  };
  for (const auto& c : cases) {
    const std::string file = Written(c.write);
    EXPECT_EQ(TextsAfter(file, c.marker), c.dates) << c.format << "\n" << file;
  }
}

}  // namespace
}  // namespace viewer_export
