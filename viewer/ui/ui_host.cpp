#include "viewer/ui/ui_host.h"

#include <cstdio>

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

#include "viewer/ui/focus_marks.h"

namespace viewer_ui {

int QtUiHost::RunModal(QDialog& dialog) {
  // Closing the dialog in any way other than accepting it counts as Cancel.
  return dialog.exec() == QDialog::Accepted ? kModalOk : kModalCancel;
}

void QtUiHost::ShowMessage(QWidget* owner, const QString& caption, const QString& text, MessageKind kind) {
  QMessageBox box(kind == MessageKind::Error ? QMessageBox::Critical : QMessageBox::Information, caption, text,
                  QMessageBox::Ok, owner);
  ShowFocusFromTheStart(box);  // its OK button, as in the viewer's own windows
  box.exec();
}

QStringList AnyCaseNameFilters(const QStringList& filters) {
  QStringList result;
  result.reserve(filters.size());
  for (const QString& filter : filters) {
    // The patterns are the part in parentheses; the description stays.
    const qsizetype open = filter.lastIndexOf('(');
    // The last pair of parentheses counts, so "Old (1998) files (*.pdb)" has the pattern "*.pdb".
    const qsizetype close = filter.lastIndexOf(')');
    // A filter without a proper pair passes unchanged, which keeps the indexes in step.
    if (open < 0 || close < open) {
      result.push_back(filter);
      continue;
    }
    QString patterns;
    for (const QChar c : filter.mid(open + 1, close - open - 1)) {
      // Digits, dots, stars and letters without case stay as they are: "ruv2.pdb" becomes
      // "[rR][uU][vV]2.[pP][dD][bB]".
      if (c.isLetter() && c.toLower() != c.toUpper()) {
        patterns += '[' + QString(c.toLower()) + QString(c.toUpper()) + ']';
      } else {
        patterns += c;
      }
    }
    result.push_back(filter.left(open + 1) + patterns + filter.mid(close));
  }
  return result;
}

namespace {

// The description of a filter, "RUV Files" of "RUV Files (ruvdb.pdb)".
QString FilterDescription(const QString& filter) {
  const qsizetype open = filter.lastIndexOf('(');
  return (open < 0 ? filter : filter.left(open)).trimmed();
}

// Which of `filters` the dialog was left on, or -1. With the details hidden
// the widget dialog answers with the description alone.
int SelectedFilter(const QFileDialog& dialog, const QStringList& filters) {
  // If two filters share a description, the first one wins when the dialog answers with the
  // description alone.
  const QString selected = dialog.selectedNameFilter();
  for (qsizetype i = 0; i < filters.size(); ++i) {
    if (filters[i] == selected || FilterDescription(filters[i]) == selected.trimmed()) return static_cast<int>(i);
  }
  return -1;
}

std::optional<QString> RunFileDialog(QWidget* owner, const FileChoice& choice, QFileDialog::AcceptMode mode) {
  QFileDialog dialog(owner, choice.title, choice.initial_folder);
  dialog.setAcceptMode(mode);
  // Opening needs a file that exists; saving must also take a new name.
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  // The letter classes would make the filter list unreadable: show only
  // the descriptions.
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // The same widened list is given to the dialog and searched afterwards, since the dialog answers
  // in its terms.
  const QStringList filters = AnyCaseNameFilters(choice.filters);
  dialog.setNameFilters(filters);
  // An index outside the list is passed over, and the dialog keeps its own first choice.
  if (choice.selected_filter >= 0 && choice.selected_filter < filters.size()) {
    dialog.selectNameFilter(filters[choice.selected_filter]);
  }
  dialog.setDefaultSuffix(choice.default_suffix);
  if (!choice.initial_name.isEmpty()) dialog.selectFile(choice.initial_name);
  const bool accepted = dialog.exec() == QDialog::Accepted;
  // Done before the check for Cancel, so a change of filter is kept even when no file is chosen.
  // If the filter is not found, the caller's value stays.
  if (choice.chosen_filter != nullptr) {
    if (const int index = SelectedFilter(dialog, filters); index >= 0) *choice.chosen_filter = index;
  }
  if (!accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  return dialog.selectedFiles().constFirst();
}

}  // namespace

std::optional<QString> QtUiHost::ChooseFileToOpen(QWidget* owner, const FileChoice& choice) {
  return RunFileDialog(owner, choice, QFileDialog::AcceptOpen);
}

std::optional<QString> QtUiHost::ChooseFileToSave(QWidget* owner, const FileChoice& choice) {
  // QFileDialog asks before replacing unless told not to.
  return RunFileDialog(owner, choice, QFileDialog::AcceptSave);
}

void UnattendedHost::ShowMessage(QWidget*, const QString& caption, const QString& text, MessageKind) {
  // The program name is held as a bare pointer, so its text must live as long as the host.
  std::fprintf(stderr, "%s: %s: %s\n", program_, qPrintable(caption), qPrintable(text));
  ++messages;
}

}  // namespace viewer_ui
