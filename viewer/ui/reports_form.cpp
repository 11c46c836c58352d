/*
 * Builds the Reports window and keeps its heading, table and chart in step with the view state
 * handed to it. Follow stores the state and marks the window stale; Refresh then makes the report,
 * at once if the window is visible or else from showEvent. The picker's item decides between a
 * report with its chart and the table of changes without one. The four save buttons share SaveAs,
 * which asks for a path and runs the function that writes that kind of file.
 */
#include "viewer/ui/reports_form.h"

#include <filesystem>

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include "viewer/export/report_csv.h"
#include "viewer/ui/design_scale.h"
#include "viewer/ui/focus_marks.h"
#include "viewer/ui/report_chart.h"
#include "viewer/ui/report_files.h"
#include "viewer/ui/report_table_model.h"
#include "viewer/ui/screen_fit.h"
#include "viewer/ui/write_failure_text.h"
#include "viewer/view/path_bytes.h"
#include "viewer/view/text_format.h"

namespace viewer_ui {
namespace {

// The result is kept as a member for each button, so that SaveAs can change where its dialog
// starts next time.
FileChoice SaveChoice(const char* title, const char* filter, const char* suffix, const char* name) {
  FileChoice choice;
  choice.title = QString::fromLatin1(title);
  choice.filters = {QString::fromLatin1(filter)};
  choice.default_suffix = QString::fromLatin1(suffix);
  choice.initial_name = QString::fromLatin1(name);
  return choice;
}

// The label shows rich text, so names are escaped; a "<" in one would otherwise be read as markup.
QString HeadingText(const viewer_view::Report& report) {
  QString html = QStringLiteral("<b>%1</b>").arg(report.title.toHtmlEscaped());
  for (const viewer_view::HeadingLine& line : report.heading) {
    html += QStringLiteral("<br>%1: %2").arg(line.label.toHtmlEscaped(), line.value.toHtmlEscaped());
  }
  return html;
}

QPushButton* Button(QWidget* parent, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text), parent);
  button->setObjectName(QString::fromLatin1(name));
  return button;
}

}  // namespace

TReportsForm::TReportsForm(const MoneyData& data, UiHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window),
      data_(data),
      host_(host),
      csv_dialog_(SaveChoice("Save report as CSV", "CSV files (*.csv)", "csv", "report.csv")),
      png_dialog_(SaveChoice("Save chart as PNG", "PNG images (*.png)", "png", "chart.png")),
      svg_dialog_(SaveChoice("Save chart as SVG", "SVG images (*.svg)", "svg", "chart.svg")),
      pdf_dialog_(SaveChoice("Save report as PDF", "PDF files (*.pdf)", "pdf", "report.pdf")) {
  setObjectName(QStringLiteral("ReportsForm"));
  setWindowTitle(QStringLiteral("RUV Viewer - Reports"));

  Grouping = new QComboBox(this);
  Grouping->setObjectName(QStringLiteral("Grouping"));
  // Items follow kReportKinds, so an item's index is the index of its kind. The changes item comes
  // after them, at index std::size(kReportKinds), which ShowsChanges tests for.
  for (const viewer_view::ReportKindNames& names : viewer_view::kReportKinds) {
    Grouping->addItem(QString::fromLatin1(names.title));
  }
  Grouping->addItem(QStringLiteral("Changes since\u2026"));
  ChartKind = new QComboBox(this);
  ChartKind->setObjectName(QStringLiteral("ChartKind"));
  // In the order of ChartStyle.
  ChartKind->addItems({QStringLiteral("Bars"), QStringLiteral("Pie"), QStringLiteral("Money in and out")});
  auto* grouping_label = new QLabel(QStringLiteral("&Report:"), this);
  grouping_label->setBuddy(Grouping);
  auto* chart_label = new QLabel(QStringLiteral("C&hart:"), this);
  chart_label->setBuddy(ChartKind);
  SaveCsvBtn = Button(this, "SaveCsvBtn", "Save &CSV...");
  SavePngBtn = Button(this, "SavePngBtn", "Save &PNG...");
  SaveSvgBtn = Button(this, "SaveSvgBtn", "Save &SVG...");
  SavePdfBtn = Button(this, "SavePdfBtn", "Save P&DF...");

  Heading = new QLabel(this);
  Heading->setObjectName(QStringLiteral("Heading"));
  Heading->setTextFormat(Qt::RichText);
  Heading->setWordWrap(true);
  Heading->setTextInteractionFlags(Qt::TextSelectableByMouse);

  model_ = new ReportTableModel(this);
  Table = new QTableView(this);
  Table->setObjectName(QStringLiteral("Table"));
  Table->setModel(model_);
  Table->setSelectionBehavior(QAbstractItemView::SelectRows);
  Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Table->setWordWrap(false);
  Table->verticalHeader()->hide();
  Table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // One fixed height for all rows, so that the view need not measure them, however many lines a
  // balance has.
  Table->verticalHeader()->setDefaultSectionSize(Table->fontMetrics().height() + 6);
  Chart = new QChartView(this);
  Chart->setObjectName(QStringLiteral("Chart"));
  Chart->setRenderHint(QPainter::Antialiasing);
  Chart->setMinimumSize(DesignToPixels(QSize(360, 280)));

  auto* commands = new QHBoxLayout;
  commands->addWidget(grouping_label);
  commands->addWidget(Grouping);
  commands->addSpacing(12);
  commands->addWidget(chart_label);
  commands->addWidget(ChartKind);
  commands->addStretch(1);
  for (QPushButton* button : {SaveCsvBtn, SavePngBtn, SaveSvgBtn, SavePdfBtn}) commands->addWidget(button);
  splitter_ = new QSplitter(Qt::Horizontal, this);
  splitter_->addWidget(Table);
  splitter_->addWidget(Chart);
  // When the window is resized the chart takes the difference and the table keeps its width.
  splitter_->setStretchFactor(0, 0);
  splitter_->setStretchFactor(1, 1);
  splitter_->setChildrenCollapsible(false);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(commands);
  layout->addWidget(Heading);
  layout->addWidget(splitter_, 1);
  resize(DesignToPixels(QSize(1100, 640)));
  Table->setAccessibleName(QStringLiteral("Totals"));
  Chart->setAccessibleName(QStringLiteral("Chart"));
  ShowFocusFromTheStart(*this);

  // Lets eventFilter see the main window's Close event.
  if (parent != nullptr) parent->installEventFilter(this);
  // `activated` comes only from the user's choice, so GroupingChange can set the index back
  // without calling itself.
  connect(Grouping, &QComboBox::activated, this, [this] { GroupingChange(); });
  connect(ChartKind, &QComboBox::activated, this, [this] { ChartKindChange(); });
  connect(SaveCsvBtn, &QPushButton::clicked, this, [this] { SaveCsvBtnClick(); });
  connect(SavePngBtn, &QPushButton::clicked, this, [this] { SavePngBtnClick(); });
  connect(SaveSvgBtn, &QPushButton::clicked, this, [this] { SaveSvgBtnClick(); });
  connect(SavePdfBtn, &QPushButton::clicked, this, [this] { SavePdfBtnClick(); });
}

bool TReportsForm::ShowsChanges() const {
  return Grouping->currentIndex() == static_cast<int>(std::size(viewer_view::kReportKinds));
}

viewer_view::ReportKind TReportsForm::Kind() const {
  // No item (-1) counts as the first. The remainder keeps the index inside the array on the
  // changes item too: it equals the number of kinds and wraps to 0.
  const int index = std::max(0, Grouping->currentIndex());
  return viewer_view::kReportKinds[static_cast<std::size_t>(index) % std::size(viewer_view::kReportKinds)].kind;
}

void TReportsForm::Follow(const viewer_view::ViewState& state) {
  state_ = state;
  stale_ = true;
  if (isVisible()) Refresh();
}

void TReportsForm::DataReloaded() { changes_.DataReloaded(); }

void TReportsForm::showEvent(QShowEvent* event) {
  if (stale_) Refresh();
  // A spontaneous show comes from the window system, as on restoring a minimised window, and
  // leaves the window where the user had it.
  if (!event->spontaneous()) KeepWithinScreen(*this);  // with the report's heading, which sets its height
  QWidget::showEvent(event);
}

bool TReportsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Close) close();
  // The event is passed on and not consumed, so the main window still closes in its own way.
  return QWidget::eventFilter(watched, event);
}

// On the changes item the chart and its commands are turned off and ShowChanges fills the table;
// report_ then still holds the last report made.
void TReportsForm::Refresh() {
  stale_ = false;
  const bool changes = ShowsChanges();
  // Without a chart the lines take the window's width.
  Chart->setVisible(!changes);
  Table->horizontalHeader()->setStretchLastSection(changes);
  for (QWidget* w : std::initializer_list<QWidget*>{ChartKind, SavePngBtn, SaveSvgBtn, SavePdfBtn}) {
    w->setEnabled(!changes);
  }
  if (changes) return ShowChanges();
  // Kept as a member because a change of chart kind and the save buttons use it without making the
  // report again.
  report_ = viewer_view::MakeReport(data_, state_, Kind());
  model_->SetReport(report_, state_);
  Table->resizeColumnsToContents();
  // The table as wide as its columns, the chart the rest.
  int width = 2 * Table->frameWidth() + Table->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < model_->columnCount(); ++c) width += Table->columnWidth(c);
  const QList<int> sizes = splitter_->sizes();
  const int total = sizes.value(0) + sizes.value(1);
  // The table gets at most three fifths: of 1000 pixels, columns that need 700 get 600 and the
  // chart 400.
  const int table = std::min(width, total * 3 / 5);
  // With no widths to share out yet, the splitter's sizes are left alone.
  if (total > 0) splitter_->setSizes({table, total - table});
  Heading->setText(HeadingText(report_));
  // Overrides the loop above, which enabled the picker for every report: a balance is drawn as a
  // line whatever the style.
  ChartKind->setEnabled(report_.kind != viewer_view::ReportKind::Balance);
  ShowChart();
}

// The cast relies on the picker's items being in the order of the enum; no item (-1) counts as
// Bars.
ChartStyle TReportsForm::Style() const { return static_cast<ChartStyle>(std::max(0, ChartKind->currentIndex())); }

// The lines of ruvexport --changes, for the data set as the main window now holds it.
void TReportsForm::ShowChanges() {
  const ChangesReport::Shown& shown = changes_.Make(data_, state_);
  model_->SetTable(shown.table);
  Table->resizeColumnsToContents();
  Heading->setText(shown.heading);
}

void TReportsForm::ShowChart() {
  // setChart gives the previous chart back to the caller, so it is deleted here, after the view
  // has let go of it.
  QChart* old = Chart->chart();
  Chart->setChart(MakeReportChart(report_, Style(), state_.locale, state_.Precision, font()));
  delete old;
}

void TReportsForm::GroupingChange() {
  // "Changes since..." asks what to compare with; cancelled, the report shown before stays.
  if (ShowsChanges() && !changes_.Choose(this, host_, data_)) {
    Grouping->setCurrentIndex(shown_item_);
    return;
  }
  // Recorded only once the choice stands, so that cancelling a later "Changes since..." returns to
  // this item.
  shown_item_ = Grouping->currentIndex();
  Refresh();
}

void TReportsForm::ChartKindChange() { ShowChart(); }

// `choice` is one of the dialog members and is changed in place, so each button remembers its own
// folder and name. They are stored before `save` runs and are thus remembered even if writing
// fails.
template <typename Save>
void TReportsForm::SaveAs(FileChoice& choice, Save save) {
  const std::optional<QString> path = host_.ChooseFileToSave(this, choice);
  // Without a path nothing is written and the dialog's starting place stays as it was.
  if (!path || path->isEmpty()) return;
  // The dialog starts on the file last chosen in it.
  const QFileInfo chosen(*path);
  choice.initial_folder = chosen.absolutePath();
  choice.initial_name = chosen.fileName();
  if (const outcome::Result<> saved = save(*path); !saved) {
    host_.ShowMessage(this, QStringLiteral("Error!"), WriteFailureText(*path, saved.failure()), MessageKind::Error);
  }
}

void TReportsForm::SaveCsvBtnClick() {
  SaveAs(csv_dialog_, [this](const QString& path) {
    const std::filesystem::path file = viewer_view::PathOfText(path);
    // The changes in the bytes ruvexport --changes writes, not the screen's.
    if (ShowsChanges()) return viewer_export::ReportCsvToFile(file, changes_.FileTable(data_, state_));
    return viewer_export::ReportCsvToFile(file, report_, viewer_view::TextFormat(state_));
  });
}

void TReportsForm::SavePngBtnClick() {
  // The picture is made after the dialog has closed, from the chart the view holds then.
  SaveAs(png_dialog_, [this](const QString& path) { return SaveFile(path, ChartPng(*Chart->chart())); });
}

void TReportsForm::SaveSvgBtnClick() {
  SaveAs(svg_dialog_, [this](const QString& path) {
    return SaveFile(path, ChartSvg(*Chart->chart(), report_.title));
  });
}

void TReportsForm::SavePdfBtnClick() {
  // ReportPdf draws a chart of its own from report_ and the picked style, so the size of the one
  // on screen has no effect on the page.
  SaveAs(pdf_dialog_, [this](const QString& path) { return SaveFile(path, ReportPdf(report_, state_, Style())); });
}

}  // namespace viewer_ui
