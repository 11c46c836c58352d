// The host's file dialogs match database names whatever their case, and
// the open dialog reports the filter the user left it on; its message box
// shows where the keyboard is from the start.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include <QApplication>
#include <QFileDialog>
#include <QRegularExpression>
#include <QTimer>

#include "testing/fixtures.h"
#include "viewer/ui/ui_host.h"

namespace {

TEST(AnyCaseNameFilters, MatchEveryCaseOfThePatternsAndKeepTheDescriptions) {
  const QStringList filters =
      viewer_ui::AnyCaseNameFilters({"RUV2 Files (ruv_w_db.pdb)", "All files (*)", "Text files (*.txt *.csv)"});
  ASSERT_EQ(filters.size(), 3);
  EXPECT_TRUE(filters[0].startsWith("RUV2 Files ("));
  EXPECT_EQ(filters[1], "All files (*)");
  // "RUV2 Files (" is 12 characters long; taking 13 off the size also drops the closing
  // parenthesis, which leaves the bare pattern. "Text files (" has the same length, so the third
  // filter is cut with the same numbers.
  const QString ruv2 = filters[0].mid(12, filters[0].size() - 13);
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(ruv2));
  for (const char* name : {"ruv_w_db.pdb", "RUV_W_DB.PDB", "Ruv_W_Db.Pdb"}) {
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name;
  }
  // The converted wildcard is anchored at both ends, so ignoring case does not let a different
  // database name through.
  EXPECT_FALSE(pattern.match("ruvdb.pdb").hasMatch());
  // Each pattern of a filter must stay a separate word, or the dialog would take the two as one.
  const QStringList text = filters[2].mid(12, filters[2].size() - 13).split(' ');
  ASSERT_EQ(text.size(), 2);
  EXPECT_TRUE(QRegularExpression(QRegularExpression::wildcardToRegularExpression(text[1])).match("OUT.CSV").hasMatch());
}

// The real file dialog, worked by `work` once it runs modally.
std::optional<QString> ChooseWith(viewer_ui::FileChoice& choice, std::function<void(QFileDialog&)> work) {
  // The choice below blocks until the dialog ends, so the work is queued first and runs from the
  // dialog's own event loop, once it is the active modal widget.
  QTimer::singleShot(0, [work] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    work(*dialog);
  });
  viewer_ui::QtUiHost host;
  return host.ChooseFileToOpen(nullptr, choice);
}

TEST(QtUiHost, TheOpenDialogReportsTheFilterItWasLeftOn) {
  fixtures::TempFolder folder;
  // Gives the dialog a real file of that name to accept.
  std::ofstream(folder / "ruvdb.pdb") << "x";
  int kept = 0;
  viewer_ui::FileChoice choice{.title = "Open",
                               .filters = {"RUV2 Files (ruv_w_db.pdb)", "RUV Files (ruvdb.pdb)", "All files (*)"},
                               .initial_folder = QString::fromStdString(folder.path().string()),
                               .chosen_filter = &kept};
  const auto chosen = ChooseWith(choice, [](QFileDialog& dialog) {
    dialog.selectNameFilter(dialog.nameFilters()[1]);
    dialog.selectFile("ruvdb.pdb");
    // `accept` is protected in QFileDialog, so it is invoked by name as a slot.
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  ASSERT_TRUE(chosen.has_value());
  EXPECT_TRUE(chosen->endsWith("/ruvdb.pdb")) << chosen->toStdString();
  EXPECT_EQ(kept, 1);

  // Cancelled on the last filter: the choice of filter still holds.
  choice.selected_filter = kept;
  EXPECT_FALSE(ChooseWith(choice, [](QFileDialog& dialog) {
                 dialog.selectNameFilter(dialog.nameFilters()[2]);
                 dialog.reject();
               }).has_value());
  // The filter index is reported on cancel too, though no path is returned.
  EXPECT_EQ(kept, 2);
}

TEST(QtUiHost, AMessageBoxMarksItsButtonBeforeAnyTab) {
  bool marked = false;
  QTimer::singleShot(0, [&marked] {
    QWidget* box = QApplication::activeModalWidget();
    ASSERT_NE(box, nullptr);
    // Qt sets this attribute on a window once focus moves by keyboard, and styles use it to decide
    // whether to draw the focus mark. It is read before the box is accepted, while it is still
    // open.
    marked = box->testAttribute(Qt::WA_KeyboardFocusChange);
    QMetaObject::invokeMethod(box, "accept");
  });
  // Returns only after the queued step has accepted the box, so `marked` is set by the next line.
  viewer_ui::QtUiHost().ShowMessage(nullptr, QStringLiteral("Error!"), QStringLiteral("text"),
                                    viewer_ui::MessageKind::Error);
  EXPECT_TRUE(marked);
}

}  // namespace
