// What the window's texts show a person: the details panel's long texts
// from their start, an empty list that says why it is empty, the filter
// box named, and the locale's own dates and separators in the list.
#include <gtest/gtest.h>

#include <QDate>
#include <QLabel>
#include <QLocale>
#include <QTableView>

#include "viewer/ui/tests/painted_text.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

class WindowTextsTest : public testing::Test, public WindowTest {
 protected:
  ~WindowTextsTest() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

  QLabel* Hint() const { return Control<QLabel>("ListHint"); }
  // The list's painted texts, its hint over the white included.
  QString PaintedInList() const {
    QStringList texts;
    for (const ui_testing::PaintedText& t : ui_testing::PaintedTexts(*List()->viewport())) texts << t.text;
    return texts.join(' ');
  }
};

TEST_F(WindowTextsTest, ALongDetailShowsItsStartAndTheWholeAsTooltip) {
  const std::string description = "Groceries and household supplies for the whole family (weekly, at the market)";
  fixtures::SecondGenerationBackup backup = SmallBackup();
  backup.transactions[0].description = description;
  Open(WriteBackup("long", backup));
  ShowActive();
  QLineEdit* descr = Edit("DDescr");
  ASSERT_EQ(descr->text().toStdString(), description);
  ASSERT_GT(descr->fontMetrics().horizontalAdvance(descr->text()), descr->width());
  const std::vector<ui_testing::PaintedText> painted = ui_testing::PaintedTexts(*descr);
  ASSERT_FALSE(painted.empty());
  // The text is drawn from the field's left edge on, its end cut off.
  EXPECT_GE(painted.front().at.x(), 0);
  EXPECT_LT(painted.front().at.x(), 12);
  EXPECT_EQ(descr->toolTip().toStdString(), description);
  EXPECT_EQ(Edit("DCat")->toolTip(), "Food");
}

TEST_F(WindowTextsTest, AFirstStartWithNothingToOpenSaysWhatToDo) {
  Open(std::nullopt);  // no Palm Desktop user to open
  ShowActive();
  ASSERT_EQ(List()->model()->rowCount(), 0);
  ASSERT_TRUE(Hint()->isVisible());
  const QString painted = PaintedInList();
  EXPECT_TRUE(painted.contains("No backup is open")) << painted.toStdString();
  EXPECT_TRUE(Hint()->text().contains("Ctrl+O")) << Hint()->text().toStdString();
  EXPECT_TRUE(Hint()->text().contains("drop the folder here"));
  EXPECT_TRUE(Hint()->text().contains("Backup"));
  EXPECT_TRUE(List()->viewport()->rect().contains(Hint()->geometry()));
  EXPECT_EQ(List()->accessibleDescription(), Hint()->text());

  // Opened, the list shows its rows and the hint goes.
  form->OpenDataFolder(Q(WriteBackup("small", SmallBackup())), viewer_ui::kSecondGeneration);
  EXPECT_EQ(List()->model()->rowCount(), 3);
  EXPECT_FALSE(Hint()->isVisible());
}

TEST_F(WindowTextsTest, AFilterThatHidesEveryRowSaysSoAndItsBoxIsNamed) {
  settings.WriteInteger("FilterCleared", 1);
  settings.WriteInteger("FilterBillable", 1);  // Lunch is cleared, not billable
  OpenSmall();
  ShowActive();
  ASSERT_EQ(List()->model()->rowCount(), 0);
  EXPECT_TRUE(Hint()->isVisible());
  EXPECT_TRUE(PaintedInList().contains("The filter hides all 3 transactions")) << PaintedInList().toStdString();
  QCheckBox* filter = CheckBox("FilterActive");
  EXPECT_FALSE(filter->accessibleName().isEmpty());
  EXPECT_TRUE(filter->toolTip().contains("Cl: On")) << filter->toolTip().toStdString();
  EXPECT_TRUE(filter->toolTip().contains("Bl: On"));

  filter->click();  // the filter off: every row again
  EXPECT_EQ(List()->model()->rowCount(), 3);
  EXPECT_FALSE(Hint()->isVisible());
}

TEST_F(WindowTextsTest, AnAccountWithoutTransactionsSaysSo) {
  fixtures::SecondGenerationBackup backup = SmallBackup();
  backup.transactions.pop_back();  // Épargne's only one of its own; the transfer into it stays
  backup.transactions.pop_back();
  Open(WriteBackup("quiet", backup));
  ComboBox("Account")->setCurrentIndex(2);
  emit ComboBox("Account")->activated(2);
  ASSERT_EQ(List()->model()->rowCount(), 0);
  EXPECT_EQ(Hint()->text(), "This account has no transactions.");
}

// A nine-digit balance widens its field to the left, beside the list's
// right edge, and shows whole.
TEST_F(WindowTextsTest, ABalanceWiderThanItsFieldShowsWhole) {
  settings.WriteInteger("Precision", 4);
  fixtures::SecondGenerationBackup backup = SmallBackup();
  for (auto& t : backup.transactions) t.amount = -987654321.25;
  Open(WriteBackup("rich", backup));
  ShowActive();
  QLineEdit* balance = Edit("Balance");
  ASSERT_EQ(balance->text(), "-2962962963.7500");
  ASSERT_GT(balance->fontMetrics().horizontalAdvance(balance->text()), 94 - 8);
  const std::vector<ui_testing::PaintedText> painted = ui_testing::PaintedTexts(*balance);
  ASSERT_EQ(painted.size(), 1U);
  EXPECT_EQ(painted.front().text, "-2962962963.7500");
  EXPECT_GE(painted.front().at.x(), 0);
  EXPECT_EQ(balance->x() + balance->width(), List()->x() + List()->width());
  EXPECT_EQ(ComboBox("Currency")->x() + ComboBox("Currency")->width() + 4, balance->x());
  EXPECT_GE(ComboBox("Currency")->x(), CheckBox("ShowRepeat")->x() + CheckBox("ShowRepeat")->width());
}

// The list's texts never pass through the handheld's character set: a
// Bulgarian short date keeps its "г.", where Windows-1252 would have made
// it an ISO date.
TEST_F(WindowTextsTest, TheListShowsTheLocalesOwnTexts) {
  QLocale::setDefault(QLocale(QLocale::Bulgarian, QLocale::Bulgaria));
  settings.WriteInteger("FilterDateState", viewer_view::kDateStartBit);
  settings.WriteInteger("FilterDateStart", static_cast<std::int32_t>(QDate(1899, 12, 30).daysTo(QDate(1999, 3, 1))));
  OpenSmall();
  EXPECT_EQ(Column(0).front(), QString::fromUtf8("1.03.99 г."));
  EXPECT_EQ(Column(3).front(), "-12,5");
  EXPECT_EQ(Edit("Balance")->text(), "-812,5");
  EXPECT_TRUE(Button("FilterBtn")->toolTip().contains(QString::fromUtf8("S: 1.03.99 г.")))
      << Button("FilterBtn")->toolTip().toStdString();
}

}  // namespace
