// The window's dialog buttons as a user works them: what each hands its
// dialog and takes back, the export with its save dialog and failures, the
// export beside ruvexport's, and the dialogs' settings across a restart.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTableView>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "viewer/ui/about_form.h"
#include "viewer/ui/cfg_form.h"
#include "viewer/ui/colsetup_form.h"
#include "viewer/ui/date_picker.h"
#include "viewer/ui/filter_form.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

namespace fs = std::filesystem;
namespace column = viewer_view::column;
using namespace window_testing;
using ui_testing::Find;
using viewer_ui::TColumnsSetupForm;
using viewer_ui::TConfigForm;
using viewer_ui::TFilterForm;

// Binary mode keeps line ends as they are on disk, which the byte-for-byte comparison needs. A
// file that cannot be opened gives an empty string and no error, so two missing files would
// compare equal.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Dialogs run modally inside a button's click, so a test queues its answer first and clicks
// afterwards. What the dialog changed can be checked as soon as click() returns.
class DialogFlowsTest : public testing::Test, public WindowTest {
 protected:
  // Queues `work` for a dialog still to open. It is captured by value because it runs after Answer
  // has returned; whatever `work` itself holds by reference must live until the click.
  template <typename Form, typename Work>
  void Answer(Work work) {
    // The cast to a reference throws std::bad_cast if a dialog of another class opens, so an
    // answer cannot be spent on the wrong dialog unnoticed.
    host.modal_answers.push_back([work](QDialog& dialog) { work(dynamic_cast<Form&>(dialog)); });
  }
  // Applies the filter with the category at the given position of the combo box; a negative
  // position leaves the category as the dialog shows it.
  void AnswerFilter(int category_position) {
    Answer<TFilterForm>([category_position](TFilterForm& f) {
      if (category_position >= 0) Find<QComboBox>(f, "Category")->setCurrentIndex(category_position);
      Find<QPushButton>(f, "Apply")->click();
    });
  }
  int Rows() const { return List()->model()->rowCount(); }
};

TEST_F(DialogFlowsTest, ApplySwitchesTheFilterOnEvenWithoutAChange) {
  OpenSmall();
  CheckBox("FilterActive")->setChecked(false);
  AnswerFilter(2);  // Food
  Button("FilterBtn")->click();
  // The stored category is one less than its position in the combo box: position 2 is kept as 1.
  EXPECT_EQ(form->state.filter.FilterCategory, 1);
  EXPECT_TRUE(CheckBox("FilterActive")->isChecked());
  EXPECT_EQ(Column(1), std::vector<QString>{"Lunch"});

  // Unticking brings all three rows back but leaves the criteria in place. The next Apply touches
  // no field, yet the list shrinks to Lunch again, so the category must have survived.
  CheckBox("FilterActive")->setChecked(false);
  EXPECT_EQ(Rows(), 3);  // Checking's
  AnswerFilter(-1);  // Apply as shown
  Button("FilterBtn")->click();
  EXPECT_TRUE(CheckBox("FilterActive")->isChecked());
  EXPECT_EQ(Column(1), std::vector<QString>{"Lunch"});
}

TEST_F(DialogFlowsTest, CancelInTheFilterDialogChangesNothing) {
  OpenSmall();
  CheckBox("FilterActive")->setChecked(false);
  // A copy, not a reference, so that a change made through the dialog would show in the comparison
  // at the end.
  const viewer_view::FilterSettings before = form->state.filter;
  Answer<TFilterForm>([](TFilterForm& f) {
    EXPECT_EQ(Find<QComboBox>(f, "Category")->currentText(), "All Categories");
    Find<QComboBox>(f, "Category")->setCurrentIndex(3);
    // Cancel has to discard both the new category and the effect of the reset button.
    Find<QPushButton>(f, "ResetBtn")->click();
    Find<QPushButton>(f, "Cancel")->click();
  });
  Button("FilterBtn")->click();
  // Without this count the test would also pass if no dialog had opened, since nothing would have
  // changed then either.
  EXPECT_EQ(host.modal_runs, 1);
  EXPECT_FALSE(CheckBox("FilterActive")->isChecked());
  EXPECT_EQ(form->state.filter, before);
  EXPECT_EQ(Rows(), 3);
}

TEST_F(DialogFlowsTest, ColumnsDialogKeepsDraggedWidthsAndRebuildsOnOk) {
  OpenSmall();
  // Sets the width in the view alone, as dragging the header does; form->columns has to pick it up
  // from there.
  List()->setColumnWidth(1, 77);
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) {
    EXPECT_EQ(f.windowTitle(), "Select columns to display");
    Find<QPushButton>(f, "Cancel")->click();
  });
  Button("ColumnsBtn")->click();
  EXPECT_EQ(form->columns.Columns[1].width, 77);  // captured before the dialog, kept after Cancel

  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) {
    // Clears any selection first, so that Note is the one column Add moves over. The current row
    // is set to the last one, and Note ends up behind it, at index 5 of 6.
    Find<QListWidget>(f, "AvailList")->clearSelection();
    Find<QListWidget>(f, "AvailList")->findItems("Note", Qt::MatchExactly).front()->setSelected(true);
    Find<QListWidget>(f, "CurrList")->setCurrentRow(Find<QListWidget>(f, "CurrList")->count() - 1);
    Find<QPushButton>(f, "Add")->click();
    Find<QPushButton>(f, "OK")->click();
  });
  Button("ColumnsBtn")->click();
  ASSERT_EQ(form->columns.Columns.count(), 6);
  EXPECT_EQ(form->columns.Columns[5].column_id, column::kNote);
  EXPECT_EQ(List()->model()->columnCount(), 6);
  EXPECT_EQ(List()->model()->headerData(5, Qt::Horizontal).toString(), "Note");
  // The rebuilt list takes its widths from form->columns, so the width set at the start must
  // outlive the rebuild.
  EXPECT_EQ(List()->columnWidth(1), 77);
}

TEST_F(DialogFlowsTest, RepeatingViewEditsItsOwnList) {
  OpenSmall();
  CheckBox("ShowRepeat")->setChecked(true);
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) {
    EXPECT_EQ(f.windowTitle(), "Select columns to display (repeating events)");
    EXPECT_EQ(Find<QListWidget>(f, "CurrList")->item(0)->text(), "Repeat");
    Find<QPushButton>(f, "Cancel")->click();
  });
  Button("ColumnsBtn")->click();
  // The expectations above sit in the callback and would be skipped silently if no dialog ran.
  EXPECT_EQ(host.modal_runs, 1);
}

// Every opening of a dialog, whatever happened to it before, finds it
// centred on the screen with the keyboard on its first field.
TEST_F(DialogFlowsTest, EachOpeningIsCentredOnTheScreenWithTheFirstFieldFocused) {
  // `other_field` is where the focus is moved before leaving, to show that the next opening does
  // not keep it there; null skips that step.
  struct Case {
    const char* button;
    const char* first_field;
    const char* other_field;
  };
  const Case cases[] = {
      {"FilterBtn", "Project", "Billable"},
      {"ColumnsBtn", "AvailList", "CurrList"},
      {"CfgBtn", "Precision", "Separator"},
      {"AboutBtn", "OK", nullptr},
  };
  OpenSmall();
  ShowActive();
  form->move(0, 0);  // the dialogs go to the screen's centre, not the window's
  const QRect screen = form->screen()->availableGeometry();
  for (const Case& c : cases) {
    std::vector<QRect> places;
    std::vector<std::string> focused;
    for (int opening = 0; opening < 2; ++opening) {
      // Captures by reference, as the callback runs during the click in the same pass of the loop.
      host.modal_answers.push_back([&](QDialog& dialog) {
        // The focus widget belongs to the active window, so the activation has to be processed
        // before the focus is read.
        dialog.activateWindow();
        QApplication::processEvents();
        places.push_back(dialog.geometry());
        focused.push_back(QApplication::focusWidget()->objectName().toStdString());
        // The user moves the dialog and the keyboard, then leaves.
        dialog.move(dialog.x() + 40, dialog.y() + 30);
        if (c.other_field != nullptr) Find<QWidget>(dialog, c.other_field)->setFocus(Qt::TabFocusReason);
        dialog.reject();
      });
      Button(c.button)->click();
    }
    // Stops here if a dialog did not open twice, because places[0] and places[1] are read below.
    ASSERT_EQ(places.size(), 2U) << c.button;
    // Builds the expected rectangle from the dialog's own size, so a new size needs no change
    // here. Both sides leave out the window frame, as geometry() does.
    QRect centred(QPoint(), places[0].size());
    centred.moveCenter(screen.center());
    EXPECT_EQ(places[0], centred) << c.button;
    EXPECT_EQ(places[1], centred) << c.button;
    EXPECT_EQ(focused, (std::vector<std::string>{c.first_field, c.first_field})) << c.button;
  }
}

TEST_F(DialogFlowsTest, NewPrecisionShowsAfterOkOnly) {
  OpenSmall();
  EXPECT_EQ(Column(3).front(), "-12.5");
  Answer<TConfigForm>([](TConfigForm& f) {
    EXPECT_EQ(Find<QLineEdit>(f, "Precision")->text(), "1");
    Find<QLineEdit>(f, "Precision")->setText("3");
    // Button2 closes without taking over the 3, so the precision stays 1; Button1, further down,
    // takes its values over.
    Find<QPushButton>(f, "Button2")->click();
  });
  Button("CfgBtn")->click();
  EXPECT_EQ(form->state.Precision, 1);
  Answer<TConfigForm>([](TConfigForm& f) {
    Find<QLineEdit>(f, "Precision")->setText("2");
    Find<QComboBox>(f, "Separator")->setEditText("#");
    Find<QPushButton>(f, "Button1")->click();
  });
  Button("CfgBtn")->click();
  EXPECT_EQ(form->state.Precision, 2);
  EXPECT_EQ(form->state.ExportDelimiter, '#');
  // The same amount as at the start, now with two decimals: -12.5 became -12.50.
  EXPECT_EQ(Column(3).front(), "-12.50");
}

TEST_F(DialogFlowsTest, AboutShowsTheVersion) {
  OpenSmall();
  // Filled by the callback and compared after the click; if the dialog never opened it stays empty
  // and the comparison fails.
  QString text;
  Answer<viewer_ui::TAboutForm>([&text](viewer_ui::TAboutForm& f) {
    text = f.windowTitle() + " / " + Find<QLabel>(f, "AboutText")->text();
    Find<QPushButton>(f, "OK")->click();
  });
  Button("AboutBtn")->click();
  EXPECT_EQ(text, "About RUV viewer / RUV Viewer v2.50");
}

TEST_F(DialogFlowsTest, CancelInTheColumnsDialogOfTheExportAsksForNoFile) {
  OpenSmall();
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) {
    // The export uses the same form class as the choice of displayed columns; the title and the
    // caption of OK tell the two apart.
    EXPECT_EQ(f.windowTitle(), "Select columns to export");
    EXPECT_EQ(Find<QPushButton>(f, "OK")->text(), "&Export!");
    Find<QPushButton>(f, "Cancel")->click();
  });
  Button("ExportBtn")->click();
  EXPECT_EQ(host.modal_runs, 1);
  EXPECT_TRUE(host.save_requests.empty());
}

TEST_F(DialogFlowsTest, CancelInTheSaveDialogWritesNothing) {
  OpenSmall();
  const fs::path existing = folder / "ruvdb.txt";
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // export starts.
  std::ofstream(existing) << "kept";
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) { Find<QPushButton>(f, "OK")->click(); });
  Button("ExportBtn")->click();
  // No save answer was queued, which the host treats as a cancelled dialog. The request is
  // recorded all the same, and the suggested name is that of the existing file.
  ASSERT_EQ(host.save_requests.size(), 1U);
  const viewer_ui::FileChoice& choice = host.save_requests.front();
  EXPECT_EQ(choice.title, "Export as CSV");
  EXPECT_EQ(choice.filters, QStringList{"Text files (*.txt)"});
  EXPECT_EQ(choice.default_suffix, "txt");
  EXPECT_EQ(choice.initial_name, "ruvdb.txt");
  EXPECT_EQ(ReadFile(existing), "kept");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(DialogFlowsTest, AnExportThatCannotBeWrittenIsReportedAndWritesNothing) {
  OpenSmall();
  const fs::path not_a_folder = folder / "plain-file";
  std::ofstream(not_a_folder) << "kept";
  // The path leads through a regular file as if it were a folder, so opening it fails whatever the
  // user's rights are. The system's reason becomes the last line of the message.
  const fs::path target = not_a_folder / "ruvdb.txt";
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) { Find<QPushButton>(f, "OK")->click(); });
  host.save_answers.push_back(Q(target));
  Button("ExportBtn")->click();
  ASSERT_EQ(host.messages.size(), 1U);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_EQ(host.messages[0].text, "Could not write file\n" + Q(target) + "\nNot a directory");
  EXPECT_EQ(ReadFile(not_a_folder), "kept");
}

// A hard-linked file is replaced whole: its other names keep the old export,
// and the user is told.
TEST_F(DialogFlowsTest, AnExportOverAHardLinkedFileSaysItIsPartedFromItsOtherNames) {
  OpenSmall();
  const fs::path target = folder / "ruvdb.txt";
  std::ofstream(target) << "old";
  // Two names for one file: writing in place would change other.txt as well. The two reads at the
  // end tell a replaced file from an overwritten one.
  fs::create_hard_link(target, folder / "other.txt");
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) { Find<QPushButton>(f, "OK")->click(); });
  host.save_answers.push_back(Q(target));
  Button("ExportBtn")->click();
  ASSERT_EQ(host.messages.size(), 1U);
  EXPECT_EQ(host.messages[0].caption, "RUV Viewer v2.50");
  EXPECT_EQ(host.messages[0].text,
            Q(target) + "\nhad other hard links, which keep its old content; it is a file of its own now.");
  EXPECT_NE(ReadFile(target), "old");
  EXPECT_EQ(ReadFile(folder / "other.txt"), "old");
}

TEST_F(DialogFlowsTest, TheWindowsExportIsRuvexportsByteForByte) {
  struct Case {
    bool repeating;
    QStringList options;
  };
  // The options must describe the same export as the steps taken in the window below: position 1
  // of Account stands for Checking, and the end date set in the filter for --to. A change on one
  // side needs its match on the other.
  const Case cases[] = {
      {false, {"--account", "Checking", "--to", "1999-03-03"}},
      {true, {"--repeating"}},
  };
  const fs::path backup = WriteBackup("small", SmallBackup());
  for (const Case& c : cases) {
    Open(backup);
    ComboBox("Account")->setCurrentIndex(c.repeating ? 0 : 1);
    // QComboBox emits activated when a user picks an entry, not on setCurrentIndex, so the signal
    // is sent by hand to make the window react.
    emit ComboBox("Account")->activated(ComboBox("Account")->currentIndex());
    CheckBox("ShowRepeat")->setChecked(c.repeating);
    if (!c.repeating) {
      Answer<TFilterForm>([](TFilterForm& f) {
        Find<viewer_ui::DatePicker>(f, "EndDate")->setDate(QDate(1999, 3, 3));
        Find<viewer_ui::DatePicker>(f, "EndDate")->setChecked(true);
        Find<QPushButton>(f, "Apply")->click();
      });
      Button("FilterBtn")->click();
    }
    Answer<TConfigForm>([](TConfigForm& f) {
      Find<QLineEdit>(f, "Precision")->setText("2");
      Find<QComboBox>(f, "Separator")->setEditText("#");
      Find<QPushButton>(f, "Button1")->click();
    });
    Button("CfgBtn")->click();
    Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) { Find<QPushButton>(f, "OK")->click(); });
    const fs::path from_window = folder / "window.txt";
    host.save_answers.push_back(Q(from_window));
    Button("ExportBtn")->click();
    // The streamed text is evaluated when the assertion fails, so messages[0] is not read from an
    // empty list.
    ASSERT_TRUE(host.messages.empty()) << host.messages[0].text.toStdString();

    const fs::path from_cli = folder / "ruvexport.txt";
    QProcess process;
    // Appends to a copy of the options, since the case is const and operator<< changes the list it
    // is called on.
    process.start(RUVEXPORT, QStringList(c.options) << "--precision" << "2" << "--delimiter" << "#" << "--locale"
                                                     << "en_US" << "-o" << Q(from_cli) << Q(backup));
    // Also false if the program could not be started. The limit is 60 seconds.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

    const std::string window_bytes = ReadFile(from_window);
    EXPECT_EQ(window_bytes, ReadFile(from_cli)) << c.repeating;
    // Two empty files would be equal too, so a known text is looked for: Phone in the repeating
    // export, the quoted x##y in the other, where the data holds the delimiter itself.
    EXPECT_NE(window_bytes.find(c.repeating ? "Phone" : "\"x##y\""), std::string::npos) << window_bytes;
    if (!c.repeating) {
      EXPECT_EQ(window_bytes.find("Interest"), std::string::npos);
    }
    // Destroys this window, so that the next pass starts with one of its own.
    form.reset();
  }
}

TEST_F(DialogFlowsTest, WhatTheDialogsSetComesBackAtTheNextStart) {
  OpenSmall();
  Answer<TFilterForm>([](TFilterForm& f) {
    // Position 2 of the combo box is stored as project 1, which is checked after the restart.
    Find<QComboBox>(f, "Project")->setCurrentIndex(2);
    Find<QComboBox>(f, "Cleared")->setCurrentIndex(2);
    Find<viewer_ui::DatePicker>(f, "StartDate")->setDate(QDate(1999, 3, 2));
    Find<viewer_ui::DatePicker>(f, "StartDate")->setChecked(true);
    Find<QPushButton>(f, "Apply")->click();
  });
  Button("FilterBtn")->click();
  Answer<TConfigForm>([](TConfigForm& f) {
    Find<QLineEdit>(f, "Precision")->setText("3");
    Find<QComboBox>(f, "Separator")->setEditText("^");
    Find<QPushButton>(f, "Button1")->click();
  });
  Button("CfgBtn")->click();
  Answer<TColumnsSetupForm>([](TColumnsSetupForm& f) {
    Find<QListWidget>(f, "CurrList")->setCurrentRow(0);
    Find<QPushButton>(f, "MoveDown")->click();
    Find<QPushButton>(f, "OK")->click();
  });
  Button("ExportBtn")->click();  // the save dialog is cancelled; the list stays as chosen
  // Copied now, because `form` is another window after Close and OpenSmall.
  const viewer_view::FilterSettings filter = form->state.filter;
  std::vector<std::int32_t> export_ids;
  for (const auto& e : form->columns.ExportColumns) export_ids.push_back(e.column_id);
  // Moving the first column down puts Description in its place. This shows that the order really
  // changed, so the later comparison is not one between two default lists.
  EXPECT_EQ(export_ids[0], column::kDescription);

  Close();
  OpenSmall();
  EXPECT_EQ(form->state.filter, filter);
  // The comparison above would also hold if both runs had an unset filter; this fixed value rules
  // that out.
  EXPECT_EQ(form->state.filter.FilterProject, 1);
  EXPECT_EQ(form->state.Precision, 3);
  EXPECT_EQ(form->state.ExportDelimiter, '^');
  std::vector<std::int32_t> read_ids;
  for (const auto& e : form->columns.ExportColumns) read_ids.push_back(e.column_id);
  EXPECT_EQ(read_ids, export_ids);
}

}  // namespace
