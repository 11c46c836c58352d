// The window's controls as designed: names, captions, geometry before the
// first layout pass, keyboard order, and how the list behaves.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

class ControlsTest : public testing::Test, public WindowTest {};

QString Caption(const QWidget* w) {
  if (const auto* b = qobject_cast<const QAbstractButton*>(w)) return b->text();
  if (const auto* l = qobject_cast<const QLabel*>(w)) return l->text();
  if (const auto* g = qobject_cast<const QGroupBox*>(w)) return g->title();
  return {};
}

TEST_F(ControlsTest, EveryControlHasItsNameCaptionAndDesignPlace) {
  OpenSmall();  // not shown: no layout pass has moved anything yet
  struct Case {
    QWidget* control;
    const char* name;
    const char* caption;
    QRect geometry;
  };
  const Case cases[] = {
      {form->OpenBtn, "OpenBtn", "&Open", {16, 8, 75, 25}},
      {form->ExportBtn, "ExportBtn", "&Export...", {96, 8, 75, 25}},
      {form->ColumnsBtn, "ColumnsBtn", "&Columns...", {176, 8, 75, 25}},
      {form->Account, "Account", "", {270, 8, 160, 24}},
      {form->ShowDetails, "ShowDetails", "&Show details", {472, 12, 97, 17}},
      {form->CfgBtn, "CfgBtn", "&Configure...", {584, 8, 90, 25}},
      {form->AboutBtn, "AboutBtn", "?", {688, 8, 25, 25}},
      {form->List, "List", "", {16, 40, 417, 377}},
      {form->DetailsBox, "DetailsBox", "&Details", {438, 40, 274, 409}},
      {form->FilterActive, "FilterActive", "", {16, 432, 15, 17}},
      {form->FilterBtn, "FilterBtn", "&Filter...", {40, 432, 75, 25}},
      {form->ShowRepeat, "ShowRepeat", "Show repeating", {128, 432, 121, 17}},
      {form->Currency, "Currency", "", {256, 428, 73, 24}},
      {form->Balance, "Balance", "", {336, 428, 94, 24}},
      {form->DAmount, "DAmount", "", {8, 24, 121, 24}},
      {form->DRate, "DRate", "", {200, 24, 61, 24}},
      {form->DDate, "DDate", "", {72, 56, 193, 24}},
      {form->DDescr, "DDescr", "", {72, 88, 193, 24}},
      {form->DCat, "DCat", "", {72, 120, 193, 24}},
      {form->DTrip, "DTrip", "", {72, 152, 193, 24}},
      {form->DProject, "DProject", "", {72, 184, 193, 24}},
      {form->DTransfer, "DTransfer", "", {72, 216, 193, 24}},
      {form->DNotes, "DNotes", "", {16, 272, 249, 105}},
      {form->DCleared, "DCleared", "Cleared", {16, 384, 81, 17}},
      {form->DReceipt, "DReceipt", "Receipt", {104, 384, 81, 17}},
      {form->DBillable, "DBillable", "Billable", {184, 384, 73, 17}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.control->objectName(), c.name);
    EXPECT_EQ(Caption(c.control), c.caption) << c.name;
    EXPECT_EQ(c.control->geometry(), c.geometry) << c.name;
  }
  for (const char* label : {"DDateLabel", "Label3", "DCur", "Label6", "Label7", "Label8", "Label2", "Label9",
                            "Label10"}) {
    EXPECT_NE(form->DetailsBox->findChild<QLabel*>(label), nullptr) << label;
  }
  EXPECT_EQ(form->windowTitle(), "RUV Viewer v2.50");
  EXPECT_EQ(form->AboutBtn->toolTip(), "RUV Viewer v2.50");
}

TEST_F(ControlsTest, TheTabKeyFollowsTheDesignOrder) {
  OpenSmall();
  const QWidget* order[] = {form->OpenBtn,  form->ExportBtn, form->Account,   form->CfgBtn,    form->AboutBtn,
                            form->List,     form->FilterActive, form->FilterBtn, form->ColumnsBtn, form->DAmount,
                            form->DRate,    form->DDate,     form->DDescr,    form->DCat,      form->DTrip,
                            form->DProject, form->DTransfer, form->DNotes,    form->DCleared,  form->DReceipt,
                            form->DBillable, form->ShowRepeat, form->Currency, form->ShowDetails};
  for (std::size_t i = 1; i < std::size(order); ++i) {
    // What Tab passes over: labels, a list's viewport, a memo's scroll bars.
    const QWidget* next = order[i - 1]->nextInFocusChain();
    while (!(next->focusPolicy() & Qt::TabFocus)) next = next->nextInFocusChain();
    EXPECT_EQ(next, order[i]) << order[i - 1]->objectName().toStdString();
  }
  EXPECT_FALSE(form->Balance->focusPolicy() & Qt::TabFocus);
}

TEST_F(ControlsTest, TheListIsAReadOnlyReportWithOneSelectedRow) {
  OpenSmall();
  const QTableView* list = form->List;
  EXPECT_EQ(list->selectionMode(), QAbstractItemView::SingleSelection);
  EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
  EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
  EXPECT_TRUE(list->showGrid());
  EXPECT_FALSE(list->horizontalHeader()->sectionsClickable());
  EXPECT_FALSE(list->model()->flags(list->model()->index(0, 0)) & Qt::ItemIsEditable);
  for (const QLineEdit* edit : {form->DAmount, form->DDate, form->Balance}) EXPECT_TRUE(edit->isReadOnly());
  form->List->selectRow(1);
  EXPECT_EQ(list->selectionModel()->selectedRows().size(), 1);
}

}  // namespace
