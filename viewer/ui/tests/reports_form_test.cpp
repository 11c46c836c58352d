// The Reports window as a user works it: opened with Ctrl+Shift+R or from the
// list's context menu, following the main window's account, filter and
// currency, its table beside ruvexport --report's CSV, its files saved.
#include <gtest/gtest.h>

#include <QAction>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QListWidget>
#include <QProcess>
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
  EXPECT_TRUE(In<QLabel>("Heading")->text().contains("Filter: Cl: Off"));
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
  const QImage image(Q(png));
  EXPECT_EQ(image.size(), In<QChartView>("Chart")->size() * In<QChartView>("Chart")->devicePixelRatio());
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

// 8,192 dates in a chart a few hundred pixels wide: one point per column.
TEST_F(ReportsTest, TheBalanceLineHasOnePointPerPixelColumn) {
  settings.WriteText("LastAccount", viewer_ui::kAllName);
  Open(WriteBackup("large", fixtures::LargeBackup(65535, 0)));
  TReportsForm& reports = OpenReports();
  PickReport(viewer_view::ReportKind::Balance);
  QApplication::processEvents();  // the chart lays out its plot
  QChart* chart = In<QChartView>("Chart")->chart();
  ASSERT_EQ(chart->series().size(), 1);
  const auto* line = static_cast<QLineSeries*>(chart->series()[0]);
  const int columns = static_cast<int>(chart->plotArea().width());
  EXPECT_GT(columns, 100);
  EXPECT_LE(line->count(), columns + 1);
  EXPECT_GT(line->count(), columns / 2);
  EXPECT_EQ(line->at(line->count() - 1).y(), reports.CurrentReport().grand.total);

  reports.resize(reports.width() + 300, reports.height());
  QApplication::processEvents();
  EXPECT_GT(static_cast<int>(chart->plotArea().width()), columns);
  EXPECT_GT(line->count(), columns + 1);  // thinned again for the wider plot
  EXPECT_LE(line->count(), static_cast<int>(chart->plotArea().width()) + 1);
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
    fixtures::SecondGenerationBackup now = first;
    now.transactions[1].amount = -750;                     // the rent went up
    now.transactions.erase(now.transactions.begin());      // the lunch deleted
    now.transactions.push_back(now.transactions.back());   // a second interest payment
    now.transactions.back().unique_id = 9;
    first.Write(folder / "user" / "history" / "2026-12-01T10-00-00.000Z");
    now.Write(folder / "user" / "history" / "2026-12-02T10-00-00.000Z");
    now.Write(folder / "user" / "backup");
    return folder / "user";
  }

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
