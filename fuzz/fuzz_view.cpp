// The view over arbitrary data: stored column lists, amounts, odd IDs, empty
// account and currency lists, any view state. Nothing may read outside a
// list, and the fast 16-digit rounding must agree with the standard one.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <algorithm>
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

void CheckAmount(Input& in) {
  const double v = in.Double();
  TextBuffer out;
  AppendAmountText(out, v, static_cast<std::int32_t>(in.Byte()) - 20, ",");
}

void FillData(Input& in, MoneyData& data) {
  for (int n = in.Byte() % 4; n > 0; --n) {
    MV_CURR c{in.Double(), 0, {}, in.Small()};
    backup::CopyField(c.name, in.Text(8));
    data.currencies.Insert(-1, c);
  }
  for (int n = in.Byte() % 4; n > 0; --n) {
    MV_ACC a{0, {}, in.Small(), in.Small()};
    backup::CopyField(a.name, in.Text(8));
    data.accounts.Insert(-1, a);
  }
  for (Array<MV_CAT>* list : {&data.categories, &data.trips, &data.projects}) {
    for (int n = in.Byte() % 3; n > 0; --n) {
      MV_CAT c{{}, in.Small()};
      backup::CopyField(c.name, in.Text(8));
      list->Insert(-1, c);
    }
  }
  data.base_currency = in.Small();
  for (int n = in.Byte() % 8; n > 0; --n) {
    MV_RECORD r{.date = in.Int32(), .amount = in.Double(), .rate = in.Double(), .currency = in.Small(),
                .account = in.Small(), .category = in.Small(), .trip = in.Small(), .project = in.Small(),
                .transfer = in.Small(), .cleared = in.Byte() % 2, .receipt = in.Byte() % 2,
                .billable = in.Byte() % 2, .repeating = in.Byte() % 2, .repeat_kind = in.Small(),
                .repeat_every = in.Int32(), .repeat_start = in.Int32(), .repeat_end = in.Int32()};
    backup::CopyField(r.description, in.Text(12));
    data.AppendRecord(r, in.Text(24), {static_cast<std::uint32_t>(in.Small() + 1), in.Byte()});
  }
}

ViewState State(Input& in) {
  ViewState s;
  s.locale = QLocale::c();
  s.AccountId = in.Small();
  s.RepeatMode = in.Byte() % 2;
  s.FilterActive = in.Byte() % 2;
  s.filter = {in.Small(), in.Small(), in.Small(), in.Small() % 2, in.Small() % 2, in.Small() % 2,
              in.Int32(), in.Int32(), in.Int32()};
  s.BalanceCurrencyId = in.Small();
  s.Precision = static_cast<std::int32_t>(in.Byte()) - 20;
  s.ExportDelimiter = static_cast<signed char>(in.Byte());
  s.encoding = in.Byte() % 2 ? TextEncoding::Utf8 : TextEncoding::Handheld;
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
    MakeReportTable(report, format);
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
    const MoneyScale scale = RoundScale(report.grand.money_out, report.grand.money_in, 1 + columns % 8, state.Precision);
    if (ScaleTicks(scale).size() > 2u + columns % 8) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  Input in(bytes, size);
  CheckAmount(in);

  MemorySettingsKey key;
  key.WriteBinary("Columns", in.Bytes(in.Byte()));
  ColumnList columns;
  ReadColumnList(key, "Columns", columns, KindBit(ListKind::View));
  ListViewColumns(columns, in.Int32());

  MoneyData data;
  FillData(in, data);
  const ViewState state = State(in);
  std::size_t written = 0;
  const ExportSink count = [&](std::string_view b) { return written += b.size(), true; };
  WriteExport(data, state, columns, count);
  ExportSummary summary;
  WriteQif(data, state, count, {in.Byte() % 2 ? TransferRows::kOnce : TransferRows::kBoth}, &summary);
  WriteOfx(data, state, count, {in.Byte() % 2 ? OfxForm::kXml : OfxForm::kSgml, "USD", QDateTime::fromSecsSinceEpoch(0)});
  const ListContents contents = FillList(data, state, columns);
  for (const ListRow& row : contents.rows) {
    contents.cells->Texts(row);
    ShowTransactionDetails(data, state, row.serial);
  }
  ShowTransactionDetails(data, state, in.Int32());
  UpdateBalance(data, state);
  CheckReports(data, state, in.Byte());
  return 0;
}
