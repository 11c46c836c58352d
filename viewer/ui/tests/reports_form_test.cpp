// The Reports window as a user works it: opened with Ctrl+Shift+R or from the
// list's context menu, following the main window's account, filter and
// currency, its table beside ruvexport --report's CSV, its files saved.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QCategoryAxis>
#include <QChartView>
#include <QBarSeries>
#include <QBarSet>
#include <QGraphicsSimpleTextItem>
#include <QScreen>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "testing/report_recompute.h"
#include "testing/sample_backup.h"
#include "viewer/ui/report_table_model.h"
#include "viewer/ui/reports_form.h"
#include "viewer/ui/tests/window_fixture.h"
#include "viewer/view/text_encoding.h"

namespace {

namespace fs = std::filesystem;
using namespace window_testing;
using viewer_ui::TReportsForm;

std::string ReadFile(const fs::path& path) {
  QFile file(Q(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

class ReportsTest : public testing::Test, public WindowTest {
 protected:
  static void Pick(QComboBox* box, int index) {
    box->setCurrentIndex(index);
    emit box->activated(index);
  }

  TReportsForm& OpenReports() {
    form->show();
    form->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(form.get()));
    QTest::keyClick(List(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
    if (ReportsWindow() == nullptr) throw std::runtime_error("Ctrl+Shift+R opened no Reports window");
    return *ReportsWindow();
  }

  viewer_ui::TReportsForm* ReportsWindow() const {
    return form->findChild<viewer_ui::TReportsForm*>(QStringLiteral("ReportsForm"));
  }
  QAction* ReportsAction() const { return Control<QAction>("ReportsAction"); }
  // A control of the Reports window by its name.
  template <class Widget>
  Widget* In(const char* name) const {
    return ui_testing::Find<Widget>(*ReportsWindow(), name);
  }

  void PickReport(viewer_view::ReportKind kind) { Pick(In<QComboBox>("Grouping"), static_cast<int>(kind)); }

  // The Reports window on `kind` over a handheld-sized backup, all accounts,
  // its chart laid out.
  TReportsForm& OpenLarge(viewer_view::ReportKind kind) {
    settings.WriteText("LastAccount", viewer_ui::kAllName);
    Open(WriteBackup("large", fixtures::LargeBackup(65535, 0)));
    TReportsForm& reports = OpenReports();
    PickReport(kind);
    QApplication::processEvents();
    return reports;
  }

  // The table's texts as the window shows them, the header first.
  std::vector<std::vector<QString>> Shown() const {
    const QAbstractItemModel* model = In<QTableView>("Table")->model();
    std::vector<std::vector<QString>> lines(1);
    for (int c = 0; c < model->columnCount(); ++c) lines[0].push_back(model->headerData(c, Qt::Horizontal).toString());
    for (int r = 0; r < model->rowCount(); ++r) {
      lines.emplace_back();
      for (int c = 0; c < model->columnCount(); ++c) lines.back().push_back(model->index(r, c).data().toString());
    }
    return lines;
  }

  // The grand total's text, as the table shows it.
  std::string ShownTotal() const { return Shown().back().at(2).toStdString(); }

  // ruvexport --report over the same folder, as the window's texts.
  std::vector<std::vector<QString>> FromCli(const fs::path& folder, QStringList options) const {
    QProcess process;
    process.start(RUVEXPORT, options << "--locale" << "en_US" << Q(folder));
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    std::vector<std::vector<QString>> lines;
    for (QByteArray line : process.readAllStandardOutput().split('\n')) {
      if (line.isEmpty()) continue;
      EXPECT_TRUE(line.endsWith("\"\r"));
      line.chop(2);
      lines.emplace_back();
      for (const QByteArray& field : line.mid(1).split(',')) {
        QByteArray text = field;
        if (text.endsWith('"')) text.chop(1);
        if (text.startsWith('"')) text.remove(0, 1);
        lines.back().push_back(viewer_view::QStringFromCp1252(text.toStdString()));
      }
    }
    return lines;
  }
};

TEST_F(ReportsTest, ItsKeyOrTheListsMenuOpensOneWindowBesideTheMainOne) {
  OpenSmall();
  EXPECT_EQ(ReportsWindow(), nullptr);  // made at its first use
  TReportsForm& reports = OpenReports();
  EXPECT_TRUE(reports.isVisible());
  EXPECT_FALSE(reports.isModal());
  EXPECT_TRUE(reports.isWindow());
  EXPECT_EQ(reports.windowTitle(), "RUV Viewer - Reports");
  EXPECT_TRUE(form->isEnabled());  // the main window goes on taking input

  // The list's context menu offers the same command; it raises the window it made.
  EXPECT_EQ(ReportsAction()->text(), "&Reports...");
  reports.close();
  EXPECT_FALSE(reports.isVisible());
  ReportsAction()->trigger();
  EXPECT_EQ(ReportsWindow(), &reports);
  EXPECT_TRUE(reports.isVisible());

  // The designed form has no control more: the command is an action, not a widget.
  EXPECT_EQ(form->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly).size(), 6);

  // It is the main window's: closing that one takes it along.
  form->close();
  EXPECT_FALSE(reports.isVisible());
}

// Not over the main window at the screen's corner: beside it, on the screen;
// and where it was last, at its size, the next time the viewer starts.
TEST_F(ReportsTest, OpensBesideTheMainWindowThenWhereItWasLast) {
  OpenSmall();
  const QRect screen = form->screen()->availableGeometry();
  ASSERT_GE(screen.width(), 720 + 1100 + 50);  // the test's screen has room for both
  form->move(screen.left(), screen.top() + 100);  // where a user has put it, room to its right
  TReportsForm& reports = OpenReports();
  EXPECT_FALSE(reports.frameGeometry().intersects(form->frameGeometry()));
  EXPECT_TRUE(screen.contains(reports.frameGeometry()));
  EXPECT_LE(std::abs(reports.frameGeometry().top() - form->frameGeometry().top()), 1);

  reports.move(150, 120);
  reports.resize(900, 500);
  QApplication::processEvents();
  const QPoint place = reports.pos();
  Close();  // the settings are written as the viewer closes
  ASSERT_EQ(settings.DataSize("ReportsPosition"), 20);

  OpenSmall();
  TReportsForm& again = OpenReports();
  EXPECT_EQ(again.pos(), place);
  EXPECT_EQ(again.size(), QSize(900, 500));

  // A place on a screen that has gone since: beside the main window again.
  const std::uint8_t off_screen[20] = {0x00, 0x40, 0, 0, 0x00, 0x40, 0, 0,  // at 16384, 16384
                                       0x84, 0x03, 0, 0, 0xF4, 0x01, 0, 0,  // 900 by 500
                                       0,    0,    0, 0};
  Close();
  settings.WriteBinary("ReportsPosition", off_screen);
  OpenSmall();
  EXPECT_TRUE(screen.contains(OpenReports().frameGeometry()));
}

TEST_F(ReportsTest, FollowsTheAccountTheFilterAndTheCurrencyOfTheList) {
  OpenSmall();
  TReportsForm& reports = OpenReports();
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("Account: Checking"));
  EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString());
  EXPECT_EQ(ShownTotal(), "-812.5");

  Pick(ComboBox("Account"), 2);  // the euro account: the transfer comes in
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains(QString::fromUtf8("Account: Épargne")));
  EXPECT_EQ(Shown()[0][2].toStdString(), "Total (EUR)");
  EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString());

  Pick(ComboBox("Currency"), 0);  // in dollars
  EXPECT_EQ(Shown()[0][2].toStdString(), "Total (USD)");
  EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString());
  EXPECT_EQ(ShownTotal(), "125.0");

  Pick(ComboBox("Account"), 0);
  form->state.filter.FilterCleared = 0;
  CheckBox("FilterActive")->setChecked(false);
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("Filter: Off"));
  CheckBox("FilterActive")->setChecked(true);  // runs its handler, as a click does
  // In words; the Filter button's hint keeps the design's summary.
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("Filter: All dates; any category; not cleared"))
      << In<QLabel>("Heading")->text().toStdString();
  EXPECT_EQ(Button("FilterBtn")->toolTip().toStdString(), "Cl: Off\r\n - Date - \r\nS: Any\r\nE: Any");
  EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString());
  EXPECT_EQ(ShownTotal(), "-675.0");  // without the cleared lunch: the rent, 25 dollars of interest, the transfer 0

  // While hidden it waits, and shows the list as it then stands.
  reports.close();
  Pick(ComboBox("Account"), 1);
  ReportsAction()->trigger();
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("Account: Checking"));
  EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString());

  // The repeating view has no balance: the report stays on the ordinary rows.
  CheckBox("ShowRepeat")->setChecked(true);
  EXPECT_EQ(Edit("Balance")->isVisible(), false);
  EXPECT_EQ(Shown().back()[1].toStdString(), "2");  // the rent and the transfer, neither cleared
}

// Every grouping's table holds what ruvexport writes for the same list, and
// its figures are the sums worked out from the backup's records.
TEST_F(ReportsTest, TheTableIsRuvexportsCsvAndTheRecordsSums) {
  const fs::path folder = WriteBackup("sample", fixtures::SampleBackup());
  settings.WriteText("LastAccount", "Visa Card");
  settings.WriteInteger("Precision", 2);
  Open(folder);
  Pick(ComboBox("Currency"), 1);  // euros
  OpenReports();
  report_testing::Selection selection{.account = 5, .currency = 2};
  for (const viewer_view::ReportKindNames& names : viewer_view::kReportKinds) {
    PickReport(names.kind);
    const std::vector<std::vector<QString>> shown = Shown();
    EXPECT_EQ(shown, FromCli(folder, {"--report", names.name, "--account", "Visa Card", "--currency", "EUR",
                                      "--precision", "2"}))
        << names.name;
    const report_testing::Expected expected = report_testing::Recompute(fixtures::SampleBackup(), selection, names.name);
    if (names.kind == viewer_view::ReportKind::Balance) {
      ASSERT_EQ(shown.size(), expected.balance.size() + 1);
      EXPECT_NEAR(shown.back()[1].toDouble(), expected.balance.back().balance, 0.0051);
      EXPECT_EQ(shown.back()[1].toStdString(), Edit("Balance")->text().toStdString());
      continue;
    }
    ASSERT_EQ(shown.size(), expected.groups.size() + 2) << names.name;
    for (std::size_t g = 0; g < expected.groups.size(); ++g) {
      EXPECT_EQ(shown[g + 1][0].toStdString(), expected.groups[g].name);
      EXPECT_EQ(shown[g + 1][1].toInt(), expected.groups[g].totals.count);
      EXPECT_NEAR(shown[g + 1][2].toDouble(), expected.groups[g].totals.total, 0.0051) << names.name;
      if (viewer_view::HasInOutColumns(names.kind)) {
        EXPECT_NEAR(shown[g + 1][3].toDouble(), expected.groups[g].totals.money_in, 0.0051) << names.name;
        EXPECT_NEAR(shown[g + 1][4].toDouble(), expected.groups[g].totals.money_out, 0.0051) << names.name;
      }
    }
    EXPECT_EQ(ShownTotal(), Edit("Balance")->text().toStdString()) << names.name;
  }
  EXPECT_FALSE(In<QComboBox>("ChartKind")->isEnabled());  // the balance is a line
}

TEST_F(ReportsTest, SavesTheTableTheChartAndTheWholeReport) {
  OpenSmall();
  Pick(ComboBox("Account"), 0);
  OpenReports();
  PickReport(viewer_view::ReportKind::Account);
  const fs::path csv = folder / "report.csv", png = folder / "chart.png", svg = folder / "chart.svg",
                 pdf = folder / "report.pdf";
  for (const fs::path& path : {csv, png, svg, pdf}) host.save_answers.push_back(Q(path));
  In<QPushButton>("SaveCsvBtn")->click();
  In<QPushButton>("SavePngBtn")->click();
  In<QPushButton>("SaveSvgBtn")->click();
  In<QPushButton>("SavePdfBtn")->click();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
  ASSERT_EQ(host.save_requests.size(), 4u);
  EXPECT_EQ(host.save_requests[0].filters, QStringList{"CSV files (*.csv)"});
  EXPECT_EQ(host.save_requests[3].default_suffix, "pdf");

  EXPECT_EQ(ReadFile(csv),
            "\"Account\",\"Count\",\"Total (USD)\"\r\n\"Checking\",\"3\",\"-712.5\"\r\n"
            "\"\xC9pargne\",\"1\",\"25.0\"\r\n\"Total\",\"4\",\"-687.5\"\r\n");
  // The chart at its own size, without the view's frame around it.
  const QImage image(Q(png));
  const QChartView* view = In<QChartView>("Chart");
  EXPECT_EQ(image.size(), view->chart()->size().toSize() * view->devicePixelRatio());
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
  const std::string svg_text = ReadFile(svg);
  EXPECT_NE(svg_text.find("<svg"), std::string::npos);
  EXPECT_NE(svg_text.find("Checking"), std::string::npos);
  EXPECT_EQ(ReadFile(pdf).rfind("%PDF-", 0), 0u);

  // A reader nobody here wrote finds the heading and the totals in the PDF.
  QProcess text;
  text.start(PDFTOTEXT, {"-layout", Q(pdf), "-"});
  ASSERT_TRUE(text.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
  const QString pages = QString::fromUtf8(text.readAllStandardOutput());
  for (const char* expected : {"Totals by account", "Account:", "All accounts", "Filter:", "Currency:", "USD",
                               "Dates:", "3/1/99 to 3/4/99", "Transfers:", "Total (USD)", "-712.5", "25.0",
                               "-687.5"}) {
    EXPECT_TRUE(pages.contains(QString::fromUtf8(expected))) << expected << "\n" << pages.toStdString();
  }
  EXPECT_TRUE(pages.contains(QString::fromUtf8("Épargne"))) << pages.toStdString();
  // One page: the table under the heading, the page's number at its foot.
  EXPECT_EQ(pages.count(QChar(u'\f')), 1) << pages.toStdString();
  EXPECT_TRUE(pages.contains(QStringLiteral("Page 1 of 1"))) << pages.toStdString();

  // A file that cannot be written is said so and leaves what was there.
  host.save_answers.push_back(Q(folder / "missing" / "report.csv"));
  In<QPushButton>("SaveCsvBtn")->click();
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_TRUE(host.messages[0].text.startsWith("Could not write file\n")) << host.messages[0].text.toStdString();
  In<QPushButton>("SavePdfBtn")->click();  // cancelled: nothing written, nothing said
  EXPECT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.save_requests.back().initial_name, "report.pdf");  // the last file chosen there
}

// Where the handheld's code page cannot hold a locale's date (Bulgarian's
// "г.") or decimal separator (Persian's "٫"), the table and the heading
// show them as the locale writes them, as ruvexport --utf8 does; the CSV
// saved is ruvexport's in the code page, with its ISO forms, byte for byte.
TEST_F(ReportsTest, TheTableShowsWhatTheCodePageCannotHoldTheCsvKeepsItsBytes) {
  const fs::path small = WriteBackup("small", SmallBackup());
  settings.WriteText("LastAccount", viewer_ui::kAllName);
  Open(small);
  const auto cli = [&](QStringList options) {
    QProcess process;
    process.start(RUVEXPORT, options << "--report" << "balance" << "--precision" << "1" << Q(small));
    EXPECT_TRUE(process.waitForFinished(60000));
    return process.readAllStandardOutput();
  };
  for (const char* name : {"bg_BG", "fa_IR"}) {
    form->state.locale = QLocale(QString::fromLatin1(name));
    TReportsForm& reports = OpenReports();
    PickReport(viewer_view::ReportKind::Balance);
    QStringList shown;
    for (const std::vector<QString>& line : Shown()) shown.append(QStringList(line.begin(), line.end()).join(','));
    QStringList written;
    for (const QByteArray& line : cli({"--utf8", "--locale", name}).split('\n')) {
      if (!line.isEmpty()) written.append(QString::fromUtf8(line.chopped(1)).remove(u'"'));
    }
    EXPECT_EQ(shown, written) << name;
    EXPECT_FALSE(viewer_view::Cp1252Holds(shown.join(' '))) << shown.join(' ').toStdString();
    const QString heading = In<QLabel>("Heading")->text();
    EXPECT_TRUE(heading.contains(shown[1].section(',', 0, 0) + " to ")) << heading.toStdString();

    const fs::path csv = folder / (std::string(name) + ".csv");
    host.save_answers.push_back(Q(csv));
    In<QPushButton>("SaveCsvBtn")->click();
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
    EXPECT_EQ(ReadFile(csv), cli({"--locale", name}).toStdString()) << name;
    reports.close();
  }
}

// 8,192 dates in a chart a few hundred pixels wide: one step per column. A
// balance changes on a day and holds until the next: the line runs level,
// then straight up or down, never aslant; its ticks stand on the first of a
// month or of January.
TEST_F(ReportsTest, TheBalanceIsDrawnAsStepsOnePerPixelColumn) {
  TReportsForm& reports = OpenLarge(viewer_view::ReportKind::Balance);
  QChart* chart = In<QChartView>("Chart")->chart();
  ASSERT_EQ(chart->series().size(), 1);
  const auto* line = static_cast<QLineSeries*>(chart->series()[0]);
  const int columns = static_cast<int>(chart->plotArea().width());
  EXPECT_GT(columns, 100);
  EXPECT_LE(line->count(), 2 * columns + 1);  // a level and a rise per column
  EXPECT_GT(line->count(), columns);
  EXPECT_EQ(line->at(line->count() - 1).y(), reports.CurrentReport().grand.total);
  for (int i = 1; i < line->count(); ++i) {
    const QPointF a = line->at(i - 1), b = line->at(i);
    ASSERT_TRUE(a.x() == b.x() || a.y() == b.y()) << "aslant at " << i;
    ASSERT_LE(a.x(), b.x());
  }

  auto* time = qobject_cast<QCategoryAxis*>(chart->axes(Qt::Horizontal).value(0));
  ASSERT_NE(time, nullptr);
  ASSERT_GE(time->count(), 3);
  for (const QString& label : time->categoriesLabels()) {
    const QDate day = QDate(1904, 1, 1).addDays(static_cast<qint64>(time->endValue(label)));
    EXPECT_EQ(day.day(), 1) << label.toStdString();
    if (label.size() == 4) {
      EXPECT_EQ(day.month(), 1) << label.toStdString();
    }
  }

  reports.resize(reports.width() + 300, reports.height());
  QApplication::processEvents();
  EXPECT_GT(static_cast<int>(chart->plotArea().width()), columns);
  EXPECT_GT(line->count(), 2 * columns + 1);  // thinned again for the wider plot
  EXPECT_LE(line->count(), 2 * static_cast<int>(chart->plotArea().width()) + 1);
}

// The bars' sets and the axes as Qt Charts holds them.
std::vector<QBarSet*> BarSets(QChart* chart) {
  const auto* series = qobject_cast<QAbstractBarSeries*>(chart->series().value(0));
  if (series == nullptr) return {};
  const QList<QBarSet*> sets = series->barSets();
  return {sets.begin(), sets.end()};
}

QStringList AxisLabels(QChart* chart, Qt::Orientation orientation) {
  auto* axis = qobject_cast<QCategoryAxis*>(chart->axes(orientation).value(0));
  return axis == nullptr ? QStringList() : axis->categoriesLabels();
}

// The figures the bars carry, as drawn on the chart.
QStringList BarLabels(QChart* chart) {
  QStringList labels;
  for (QGraphicsItem* item : chart->childItems()) {
    if (auto* text = qgraphicsitem_cast<QGraphicsSimpleTextItem*>(item)) labels.append(text->text());
  }
  return labels;
}

// 22 years of months: every one has its bar, narrower as they are more,
// the years under them where the months' names do not fit; the money in and
// out beside each other are the table's.
TEST_F(ReportsTest, TheMonthChartShowsEveryMonth) {
  OpenLarge(viewer_view::ReportKind::Month);
  QChart* chart = In<QChartView>("Chart")->chart();
  const std::size_t months = In<QTableView>("Table")->model()->rowCount() - 1;  // without "Total"
  ASSERT_GT(months, 200u);
  ASSERT_EQ(BarSets(chart).size(), 1u);
  EXPECT_EQ(static_cast<std::size_t>(BarSets(chart)[0]->count()), months);
  const QStringList years = AxisLabels(chart, Qt::Horizontal);
  ASSERT_GE(years.size(), 3);
  const QFontMetrics metrics(chart->axes(Qt::Horizontal)[0]->labelsFont());
  EXPECT_LE(years.size() * metrics.horizontalAdvance(QStringLiteral("0000")), chart->plotArea().width());
  for (const QString& year : years) EXPECT_EQ(year.size(), 4) << year.toStdString();

  Pick(In<QComboBox>("ChartKind"), static_cast<int>(viewer_ui::ChartStyle::InAndOut));
  chart = In<QChartView>("Chart")->chart();
  const std::vector<QBarSet*> sets = BarSets(chart);
  ASSERT_EQ(sets.size(), 2u);
  EXPECT_TRUE(sets[0]->label().startsWith("Money in")) << sets[0]->label().toStdString();
  EXPECT_TRUE(sets[1]->label().startsWith("Money out")) << sets[1]->label().toStdString();
  const std::vector<std::vector<QString>> table = Shown();
  for (std::size_t m = 0; m < months; m += 37) {
    EXPECT_NEAR(sets[0]->at(static_cast<qsizetype>(m)), table[m + 1][3].toDouble(), 0.051) << m;
    EXPECT_NEAR(sets[1]->at(static_cast<qsizetype>(m)), table[m + 1][4].toDouble(), 0.051) << m;
  }
}

// Figures as the locale writes money: thousands separators, the currency's
// sign on its side; on round steps.
TEST_F(ReportsTest, AxesInTheLocalesForm) {
  settings.WriteText("LastAccount", viewer_ui::kAllName);
  Open(WriteBackup("large", fixtures::LargeBackup(65535, 0)));
  const QString nbsp(QChar::Nbsp);
  for (const auto& [locale, ends] : {std::pair(QLocale(QLocale::English, QLocale::UnitedStates), false),
                                     std::pair(QLocale(QLocale::German, QLocale::Germany), true)}) {
    form->state.locale = locale;
    OpenReports();
    PickReport(viewer_view::ReportKind::Year);
    const QStringList money = AxisLabels(In<QChartView>("Chart")->chart(), Qt::Vertical);
    ASSERT_GE(money.size(), 3) << locale.name().toStdString();
    EXPECT_TRUE(money.contains(ends ? "0" + nbsp + "$" : "$" + nbsp + "0")) << money.join('|').toStdString();
    for (const QString& label : money) {
      EXPECT_TRUE(ends ? label.endsWith(nbsp + "$") : label.startsWith("$" + nbsp)) << label.toStdString();
    }
    // Hundreds of thousands a year, on round steps: grouped digits, no decimals.
    EXPECT_TRUE(money.front().contains(QStringLiteral("00%1000").arg(ends ? '.' : ',')))
        << money.join('|').toStdString();
    EXPECT_FALSE(money.join(' ').contains(ends ? ',' : '.')) << money.join('|').toStdString();
    In<QChartView>("Chart")->window()->close();
  }
}

// The list's decimals on the bars' figures.
TEST_F(ReportsTest, BarsCarryTheirFigureWithTheListsDecimals) {
  settings.WriteInteger("Precision", 2);
  OpenSmall();
  Pick(ComboBox("Account"), 0);
  OpenReports();
  PickReport(viewer_view::ReportKind::Year);
  QApplication::processEvents();
  EXPECT_EQ(BarLabels(In<QChartView>("Chart")->chart()), QStringList{"-687.50"});
  Pick(In<QComboBox>("ChartKind"), static_cast<int>(viewer_ui::ChartStyle::InAndOut));
  QApplication::processEvents();
  EXPECT_EQ(BarLabels(In<QChartView>("Chart")->chart()), (QStringList{"25.00", "-712.50"}));
}

// Years stand upright under their bars while they fit, however many.
TEST_F(ReportsTest, YearLabelsUprightWhenTheyFit) {
  TReportsForm& reports = OpenLarge(viewer_view::ReportKind::Year);
  reports.resize(1800, 700);
  QApplication::processEvents();
  QChart* chart = In<QChartView>("Chart")->chart();
  const std::size_t years = In<QTableView>("Table")->model()->rowCount() - 1;
  ASSERT_GT(years, 20u);
  EXPECT_EQ(static_cast<std::size_t>(AxisLabels(chart, Qt::Horizontal).size()), years);
  EXPECT_EQ(chart->axes(Qt::Horizontal)[0]->labelsAngle(), 0);

  reports.resize(700, 700);  // no room beside each bar: they stand up, or every few years are named
  QApplication::processEvents();
  const bool standing = chart->axes(Qt::Horizontal)[0]->labelsAngle() == -90;
  EXPECT_TRUE(standing || static_cast<std::size_t>(AxisLabels(chart, Qt::Horizontal).size()) < years);
}

struct PdfWord {
  int page;  // from 1
  double height;  // of its box, in points
  QString text;
};

// The words of a PDF as a reader nobody here wrote finds them.
std::vector<PdfWord> PdfWords(const fs::path& pdf) {
  QProcess process;
  process.start(PDFTOTEXT, {"-bbox", Q(pdf), "-"});
  EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext (poppler-utils) is needed";
  std::vector<PdfWord> words;
  int page = 0;
  const QRegularExpression word(QStringLiteral("yMin=\"([0-9.]+)\".*yMax=\"([0-9.]+)\">(.*)</word>"));
  for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(u'\n')) {
    if (line.contains(QStringLiteral("<page "))) ++page;
    const QRegularExpressionMatch m = word.match(line);
    if (m.hasMatch()) words.push_back({page, m.captured(2).toDouble() - m.captured(1).toDouble(), m.captured(3)});
  }
  return words;
}

// 8,192 dates would fill a book: the printed table holds the month ends and
// says so, under the heading on the first page; the pages are numbered; no
// text of the chart is smaller than the 8 points of the page numbers.
TEST_F(ReportsTest, APrintedBalanceReadsAsAStatement) {
  OpenLarge(viewer_view::ReportKind::Balance);
  const fs::path pdf = folder / "balance.pdf", csv = folder / "balance.csv";
  host.save_answers = {Q(pdf), Q(csv)};
  In<QPushButton>("SavePdfBtn")->click();
  In<QPushButton>("SaveCsvBtn")->click();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
  // The CSV keeps every date.
  const std::string lines = ReadFile(csv);
  EXPECT_EQ(static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')),
            ReportsWindow()->CurrentReport().balance.size() + 1);

  const std::vector<PdfWord> words = PdfWords(pdf);
  ASSERT_FALSE(words.empty());
  const int pages = words.back().page;
  EXPECT_LE(pages, 8);
  QString first_page;
  double page_number_height = 0, least = 1e9;
  for (const PdfWord& w : words) {
    if (w.page == 1) first_page += w.text + ' ';
    if (w.text == "Page") page_number_height = w.height;
    least = std::min(least, w.height);
  }
  for (const char* expected : {"Balance over time", "One line per month", "Date Balance (USD)", "1/31/95"}) {
    EXPECT_TRUE(first_page.contains(QString::fromUtf8(expected))) << expected << "\n" << first_page.toStdString();
  }
  EXPECT_TRUE(first_page.contains(QStringLiteral("Page 1 of %1").arg(pages))) << first_page.toStdString();
  ASSERT_GT(page_number_height, 0);
  EXPECT_GE(least, page_number_height * 0.99);
}

// "Changes since...": a kept sync of the history beside the open folder, or
// another backup or an OFX export, compared with what the window shows; the
// lines and the CSV are ruvexport --changes's.
class ChangesReportTest : public ReportsTest {
 protected:
  // The user's folder: two kept syncs, and the backup folder of the second.
  fs::path WriteUserFolder() {
    fixtures::SecondGenerationBackup first = SmallBackup();
    for (std::size_t i = 0; i < first.transactions.size(); ++i) first.transactions[i].unique_id = 1 + i;
    now = first;
    now.transactions[1].amount = -750;                     // the rent went up
    now.transactions.erase(now.transactions.begin());      // the lunch deleted
    now.transactions.push_back(now.transactions.back());   // a second interest payment
    now.transactions.back().unique_id = 9;
    first.Write(folder / "user" / "history" / "2026-12-01T10-00-00.000Z");
    now.Write(folder / "user" / "history" / "2026-12-02T10-00-00.000Z");
    now.Write(folder / "user" / "backup");
    return folder / "user";
  }
  fixtures::SecondGenerationBackup now;  // the backup folder's, as WriteUserFolder wrote it

  void PickChanges(std::function<void(QDialog&)> answer) {
    host.modal_answers.push_back(std::move(answer));
    Pick(In<QComboBox>("Grouping"), static_cast<int>(std::size(viewer_view::kReportKinds)));
  }

  static void ChooseKept(QDialog& dialog, int row) {
    auto* list = ui_testing::Find<QListWidget>(dialog, "KeptSyncs");
    list->setCurrentRow(row);
    ui_testing::Find<QPushButton>(dialog, "OkBtn")->click();
  }

  std::string Cli(const QStringList& arguments) const {
    QProcess process;
    process.start(RUVEXPORT, QStringList(arguments) << "--locale" << "en_US" << "--precision" << "1");
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput().toStdString();
  }
};

TEST_F(ChangesReportTest, AKeptSyncChosenShowsAndSavesTheLinesOfRuvexportChanges) {
  const fs::path user = WriteUserFolder();
  Open(user / "backup");
  TReportsForm& reports = OpenReports();
  PickChanges([](QDialog& dialog) {
    auto* list = ui_testing::Find<QListWidget>(dialog, "KeptSyncs");
    ASSERT_EQ(list->count(), 2);
    EXPECT_TRUE(list->item(0)->text().contains("4 transactions, 0 deleted"));  // the newest first
    ChooseKept(dialog, 1);
  });
  EXPECT_TRUE(reports.ShowsChanges());
  EXPECT_EQ(Shown(), FromCli(user / "backup", {"--changes", Q(user / "history" / "2026-12-01T10-00-00.000Z"),
                                               "--precision", "1"}));
  EXPECT_EQ(Shown().size(), 4u);
  EXPECT_EQ(Shown()[1][0], "deleted");
  EXPECT_EQ(Shown()[2][4], "Amount");
  const QString heading = In<QLabel>("Heading")->text();
  EXPECT_TRUE(heading.contains("1 added, 1 edited, 1 deleted since")) << heading.toStdString();
  EXPECT_FALSE(In<QChartView>("Chart")->isVisible());
  EXPECT_FALSE(In<QPushButton>("SavePdfBtn")->isEnabled());

  const fs::path csv = folder / "changes.csv";
  host.save_answers.push_back(Q(csv));
  In<QPushButton>("SaveCsvBtn")->click();
  ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
  EXPECT_EQ(ReadFile(csv), Cli({"--changes", Q(user / "history" / "2026-12-01T10-00-00.000Z"), Q(user / "backup")}));

  // Back to a report of the list: its chart again.
  PickReport(viewer_view::ReportKind::Category);
  EXPECT_TRUE(In<QChartView>("Chart")->isVisible());
  EXPECT_EQ(Shown()[0][0], "Category");
}

// The SINCE is read once, when chosen: a change of the list's account or
// filter shows the same lines though its files are gone meanwhile. A
// reload (F5) of a changed backup, or other decimals, compares anew.
TEST_F(ChangesReportTest, TheSinceIsReadWhenChosenTheComparisonMadeAgainForANewDataSet) {
  const fs::path user = WriteUserFolder();
  const fs::path kept = user / "history" / "2026-12-01T10-00-00.000Z";
  Open(user / "backup");
  OpenReports();
  PickChanges([](QDialog& dialog) { ChooseKept(dialog, 1); });
  const std::vector<std::vector<QString>> chosen = Shown();
  ASSERT_EQ(chosen, FromCli(user / "backup", {"--changes", Q(kept), "--precision", "1"}));

  fs::rename(kept, folder / "kept");
  PickAccount(1);
  CheckBox("FilterActive")->setChecked(false);
  EXPECT_EQ(Shown(), chosen);
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("1 added, 1 edited, 1 deleted since"))
      << In<QLabel>("Heading")->text().toStdString();
  fs::rename(folder / "kept", kept);

  now.transactions[0].amount = -800;  // the rent went up again, and the window reloads
  now.Write(user / "backup");
  ShowActive();
  QTest::keyClick(List(), Qt::Key_F5);
  const std::vector<std::vector<QString>> reloaded = Shown();
  EXPECT_NE(reloaded, chosen);
  EXPECT_EQ(reloaded, FromCli(user / "backup", {"--changes", Q(kept), "--precision", "1"}));

  form->state.Precision = 2;
  CheckBox("FilterActive")->setChecked(true);
  EXPECT_EQ(Shown(), FromCli(user / "backup", {"--changes", Q(kept), "--precision", "2"}));
}

// Where the code page cannot hold the locale's date (Bulgarian's "г.") or
// decimal separator (Persian's "٫"), the lines show them as the locale
// writes them, as ruvexport --changes --utf8 does; the CSV saved is
// ruvexport --changes's in the code page, byte for byte.
TEST_F(ChangesReportTest, TheLinesShowWhatTheCodePageCannotHoldTheCsvKeepsItsBytes) {
  const fs::path user = WriteUserFolder();
  const fs::path kept = user / "history" / "2026-12-01T10-00-00.000Z";
  Open(user / "backup");
  const auto cli = [&](const char* locale, QStringList options) {
    QProcess process;
    process.start(RUVEXPORT, options << "--changes" << Q(kept) << "--locale" << locale << "--precision" << "1"
                                     << Q(user / "backup"));
    EXPECT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
  };
  for (const char* name : {"bg_BG", "fa_IR"}) {
    form->state.locale = QLocale(QString::fromLatin1(name));
    TReportsForm& reports = OpenReports();
    PickChanges([](QDialog& dialog) { ChooseKept(dialog, 1); });
    QStringList shown;
    for (const std::vector<QString>& line : Shown()) shown.append(QStringList(line.begin(), line.end()).join(','));
    QStringList written;
    for (const QByteArray& line : cli(name, {"--utf8"}).split('\n')) {
      if (!line.isEmpty()) written.append(QString::fromUtf8(line.chopped(1)).remove(u'"'));
    }
    EXPECT_EQ(shown, written) << name;
    EXPECT_FALSE(viewer_view::Cp1252Holds(shown.join(' '))) << shown.join(' ').toStdString();

    const fs::path csv = folder / (std::string(name) + "-changes.csv");
    host.save_answers.push_back(Q(csv));
    In<QPushButton>("SaveCsvBtn")->click();
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();
    EXPECT_EQ(ReadFile(csv), cli(name, {}).toStdString()) << name;
    reports.close();
  }
}

TEST_F(ChangesReportTest, AnOfxExportOrACancelledChoice) {
  const fs::path user = WriteUserFolder();
  Cli({"--format", "ofx", "-o", Q(folder / "first.ofx"), Q(user / "history" / "2026-12-01T10-00-00.000Z")});
  Open(user / "backup");
  OpenReports();
  PickReport(viewer_view::ReportKind::Trip);
  const std::vector<std::vector<QString>> trips = Shown();
  PickChanges([](QDialog& dialog) { ui_testing::Find<QPushButton>(dialog, "CancelBtn")->click(); });
  EXPECT_EQ(In<QComboBox>("Grouping")->currentText(), "Trip");
  EXPECT_EQ(Shown(), trips);

  host.open_answers.push_back({Q(folder / "first.ofx"), 0});
  PickChanges([](QDialog& dialog) { ui_testing::Find<QPushButton>(dialog, "OtherBtn")->click(); });
  ASSERT_EQ(host.open_requests.size(), 1u);
  EXPECT_TRUE(host.open_requests[0].filters[0].contains("*.[oO][fF][xX]"));
  EXPECT_EQ(Shown(), FromCli(user / "backup", {"--changes", Q(folder / "first.ofx"), "--precision", "1"}));
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("1 added, 1 edited, 1 deleted since"));
}

}  // namespace
