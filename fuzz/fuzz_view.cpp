// The view over arbitrary data: stored column lists, amounts, odd IDs, empty
// account and currency lists, any view state. Nothing may read outside a
// list, and the fast 16-digit rounding must agree with the standard one.
//
// An input is a short header and then a row every four bytes, so that the
// list, the exports and the reports meet tens of rows in a hundred bytes; a
// row whose first byte is 0xF0 or more takes its values whole from the
// bytes after it instead (any date, double, ID and text).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>
#include <string>
#include <vector>

#include "formats/backup/backup_file.h"
#include "viewer/export/export_list.h"
#include "viewer/export/ofx_export.h"
#include "viewer/export/qif_export.h"
#include "viewer/data/MoneyData.h"
#include "viewer/view/amount_text.h"
#include "viewer/view/column_widths.h"
#include "viewer/view/report_axes.h"
#include "viewer/view/report_chart.h"
#include "viewer/view/columns.h"
#include "viewer/view/settings_key.h"
#include "viewer/view/transaction_details.h"
#include "viewer/view/transaction_list.h"

namespace {

using namespace viewer_view;
using namespace viewer_export;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return at_ < size_ ? data_[at_++] : 0; }
  bool AtEnd() const { return at_ >= size_; }
  std::int32_t Small() { return static_cast<std::int32_t>(Byte() % 8) - 1; }  // -1 to 6: IDs that collide
  std::int32_t Int32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = v << 8 | Byte();
    return static_cast<std::int32_t>(v);
  }
  double Double() {
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = v << 8 | Byte();
    double d;
    std::memcpy(&d, &v, sizeof d);
    return d;
  }
  std::string Text(std::size_t max) {
    std::string s;
    for (std::size_t n = Byte() % (max + 1); n > 0; --n) s.push_back(static_cast<char>(Byte()));
    return s.substr(0, s.find('\0'));
  }
  std::vector<std::uint8_t> Bytes(std::size_t n) {
    std::vector<std::uint8_t> b;
    while (n-- > 0) b.push_back(Byte());
    return b;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Texts where quoting, escaping, encodings and lengths matter.
constexpr std::string_view kTexts[] = {
    "", "Food", "Caf\xE9s", "a,b;c|d", "12\" \"pipe\"", "two\nlines\r\n", "tab\there", "\x80\x81\x9D\xFF",
    "<&>", "a/b:c[d]^e", " ", "   ", "    ", "None", "All accounts",
    "a name as long as a name field may hold, and longer than that one"};
// Amounts where rounding, signs and widths matter; other codes are steps
// of 1.25 around 0.
constexpr double kAmounts[] = {0,
                               -0.0,
                               0.005,
                               -0.005,
                               0.015,
                               0.125,
                               -12.5,
                               1234.5678,
                               1e15,
                               -9.999999999999999e14,
                               1e300,
                               5e-324,
                               std::numeric_limits<double>::quiet_NaN(),
                               std::numeric_limits<double>::infinity(),
                               -std::numeric_limits<double>::infinity(),
                               123456789012.345};
constexpr std::size_t kMaxRows = 256;  // as many as 1 KiB (fuzz.sh's -max_len) holds

std::string_view TextOf(std::uint8_t code) { return kTexts[code % std::size(kTexts)]; }

// An ID from three bits: the lists' IDs 1 to 6 (more than most lists
// have), none (0) or all (-1).
std::int32_t IdOf(std::uint8_t code) {
  code %= 8;
  return code == 7 ? -1 : code;
}

// What the header chooses for all the rows.
struct RowChoices {
  std::uint8_t palette[4];  // a row's texts: description (low half) and note (high half)
  std::int32_t date = 0;    // of the first row; each row adds its step
};

template <class Entry>
void FillNames(Input& in, Array<Entry>& list, int count) {
  for (int i = 1; i <= count; ++i) {
    Entry e{};
    e.id = i;
    backup::CopyField(e.name, TextOf(in.Byte()));
    list.Insert(-1, e);
  }
}

RowChoices FillLists(Input& in, MoneyData& data) {
  const std::uint8_t counts = in.Byte();
  const std::uint8_t odd = in.Byte();  // IDs out of their lists' order or range
  for (int i = 1; i <= counts % 4; ++i) {
    MV_CURR c{i == 1 ? 1.0 : 0.25 * (in.Byte() % 9), 0, {}, i};
    backup::CopyField(c.name, TextOf(in.Byte()));
    data.currencies.Insert(-1, c);
  }
  for (int i = 1; i <= (counts >> 2) % 4; ++i) {
    MV_ACC a{0, {}, IdOf(in.Byte() % 4), i};
    backup::CopyField(a.name, TextOf(in.Byte()));
    data.accounts.Insert(-1, a);
  }
  FillNames(in, data.categories, (counts >> 4) % 4);
  FillNames(in, data.trips, (counts >> 6) % 2);
  FillNames(in, data.projects, counts >> 7);
  if ((odd & 1) && data.accounts.count() > 0) data.accounts[0].id = 300;
  if ((odd & 2) && data.categories.count() > 1) data.categories[1].id = data.categories[0].id;
  if ((odd & 4) && data.currencies.count() > 0) data.currencies[0].id = -1;
  data.base_currency = IdOf(odd >> 3);
  RowChoices choices;
  for (std::uint8_t& p : choices.palette) p = in.Byte();
  const std::int32_t start = static_cast<std::int32_t>(in.Byte()) << 8 | in.Byte();
  choices.date = (odd & 0x80) ? start * 0x40 : start;
  return choices;
}

// A row in four bytes: account, transfer, sign and repeating; amount;
// marks and date step; rate, currency, category, trip and project.
MV_RECORD CompactRow(Input& in, std::uint8_t first, RowChoices& choices, std::size_t row, std::string_view& note) {
  const std::uint8_t amount = in.Byte(), marks = in.Byte(), ids = in.Byte();
  choices.date += marks & 0x1F;
  const std::uint8_t texts = choices.palette[(row + amount) % 4];
  const std::uint8_t transfer = (first >> 3) % 8;
  MV_RECORD r{.date = choices.date,
              .amount = (amount < std::size(kAmounts) ? kAmounts[amount] : amount * 1.25) * ((first & 0x40) ? -1 : 1),
              .rate = (ids & 0x80) ? 1.0 : 0.8,
              .currency = IdOf(ids >> 5 & 3),
              .account = IdOf(first),
              .category = IdOf(ids >> 3 & 3),
              .trip = IdOf(ids >> 2 & 1),
              .project = IdOf(ids >> 1 & 1),
              .transfer = transfer >= 5 ? IdOf(transfer - 4) : 0,
              .cleared = marks >> 5 & 1,
              .receipt = marks >> 6 & 1,
              .billable = marks >> 7 & 1,
              .repeating = (first & 0xC0) == 0xC0};
  if (r.repeating) {
    r.repeat_kind = amount % 5;
    r.repeat_every = 1 + marks % 3;
    r.repeat_start = r.date;
    r.repeat_end = (ids & 1) ? r.date + 400 : 0;
  }
  backup::CopyField(r.description, TextOf(texts));
  note = TextOf(texts >> 4);
  return r;
}

// A row with every field taken whole from the input; its amount is also
// written at a precision of its own.
MV_RECORD WholeRow(Input& in, std::string& note) {
  MV_RECORD r{.date = in.Int32(), .amount = in.Double(), .rate = in.Double(), .currency = in.Small(),
              .account = in.Small(), .category = in.Small(), .trip = in.Small(), .project = in.Small(),
              .transfer = in.Small(), .cleared = in.Byte() % 2, .receipt = in.Byte() % 2,
              .billable = in.Byte() % 2, .repeating = in.Byte() % 2, .repeat_kind = in.Small(),
              .repeat_every = in.Int32(), .repeat_start = in.Int32(), .repeat_end = in.Int32()};
  backup::CopyField(r.description, in.Text(12));
  note = in.Text(24);
  std::string out;
  AppendAmountText(out, r.amount, static_cast<std::int32_t>(in.Byte()) - 20, ",");
  return r;
}

void FillRows(Input& in, MoneyData& data, RowChoices& choices) {
  for (std::size_t row = 0; !in.AtEnd() && row < kMaxRows; ++row) {
    const std::uint8_t first = in.Byte();
    std::string whole_note;
    std::string_view note;
    MV_RECORD r{};
    if (first >= 0xF0) {
      r = WholeRow(in, whole_note);
      note = whole_note;
    } else {
      r = CompactRow(in, first, choices, row, note);
    }
    data.AppendRecord(r, note, {static_cast<std::uint32_t>(row + 1), static_cast<std::uint8_t>(first & 0x0F)});
  }
}

ViewState State(Input& in) {
  const std::uint8_t flags = in.Byte(), choices = in.Byte(), marks = in.Byte(), names = in.Byte();
  ViewState s;
  s.locale = QLocale::c();
  s.AccountId = (flags & 1) ? -1 : IdOf(choices);
  s.RepeatMode = flags >> 1 & 1;
  s.FilterActive = flags >> 2 & 1;
  s.encoding = (flags >> 3 & 1) ? TextEncoding::Utf8 : TextEncoding::Handheld;
  const auto mark = [](unsigned code) { return static_cast<std::int32_t>(code % 3) - 1; };
  s.filter = {IdOf(names),        IdOf(names >> 3),   IdOf(names >> 5),
              mark(marks),        mark(marks >> 2),   mark(marks >> 4),
              marks >> 6,         in.Int32() % 40000, in.Int32() % 40000};
  s.BalanceCurrencyId = IdOf(choices >> 3);
  s.Precision = static_cast<std::int8_t>(in.Byte());
  s.ExportDelimiter = static_cast<signed char>(in.Byte());
  return s;
}

// Every report over the same rows: its grand total is the balance to the
// bit, its running balance ends on it, and what the charts draw stays
// within their bounds.
void CheckReports(const MoneyData& data, ViewState state, std::uint8_t columns) {
  state.RepeatMode = false;
  const double balance = UpdateBalance(data, state).total;
  const TextFormat format(state);
  for (const ReportKindNames& names : kReportKinds) {
    const Report report = MakeReport(data, state, names.kind);
    MakeReportTable<std::string>(report, format);
    MakeReportTable<QString>(report, format);
    if (std::memcmp(&report.grand.total, &balance, sizeof balance) != 0) std::abort();
    if (!report.balance.empty() && std::memcmp(&report.balance.back().balance, &balance, sizeof balance) != 0) {
      std::abort();
    }
    // Every period has its bar; names are merged down to the bars asked for.
    const std::size_t bars = IsPeriodReport(names.kind) ? report.groups.size() : 5;
    if (BarValues(report, 5, BarMeasure::InAndOut).values.size() > bars) std::abort();
    if (BarValues(report, 5).values.size() > bars || MakePieValues(report, 4).values.size() > 4) std::abort();
    if (columns > 0 && ThinBalance(report.balance, columns).size() > columns) std::abort();
    if (BalanceAtPeriodEnds(report.balance, columns).points.size() > report.balance.size()) std::abort();
    // The axis of any figures ends: round steps over them, or the fallback.
    const MoneyScale scale =
        RoundScale(report.grand.money_out, report.grand.money_in, 1 + columns % 8, state.Precision);
    if (ScaleTicks(scale).size() > 2u + columns % 8) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in(bytes, size);
  const ViewState state = State(in);
  const std::uint8_t options = in.Byte();

  MemorySettingsKey key;
  if (options & 1) key.WriteBinary("Columns", in.Bytes(in.Byte() % 64));
  ColumnList columns;
  ReadColumnList(key, "Columns", columns, KindBit(ListKind::View));
  ListViewColumns(columns, static_cast<std::int32_t>(in.Byte()) * 8 - 200);

  MoneyData data;
  RowChoices choices = FillLists(in, data);
  FillRows(in, data, choices);

  std::size_t written = 0;
  const ExportSink count = [&](std::string_view b) { return written += b.size(), true; };
  WriteExport(data, state, columns, count);
  ExportSummary summary;
  WriteQif(data, state, count, {(options & 2) ? TransferRows::kOnce : TransferRows::kBoth}, &summary);
  static const QDateTime kExportTime = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
  WriteOfx(data, state, count, {(options & 4) ? OfxForm::kXml : OfxForm::kSgml, "USD", kExportTime});
  const ListContents contents = FillList(data, state, columns);
  for (const ListRow& row : contents.rows) contents.cells->Texts(row);
  // The details panel shows one row at a time and makes its texts anew each
  // time, so a few rows stand for all: the first, the last and one of none.
  if (!contents.rows.empty()) {
    ShowTransactionDetails(data, state, contents.rows.front().serial);
    ShowTransactionDetails(data, state, contents.rows.back().serial);
  }
  ShowTransactionDetails(data, state, static_cast<std::int32_t>(data.records.count()) + 1);
  UpdateBalance(data, state);
  CheckReports(data, state, static_cast<std::uint8_t>(options >> 3));
  return 0;
}
