// What the window tests share: a Qt application for the offscreen platform,
// a host that answers dialogs and records messages, a small backup written
// to a temporary folder, and the window built over a settings key in memory.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QTableView>

#include "testing/fixtures.h"
#include "viewer/ui/tests/find_control.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/ui_host.h"
#include "viewer/view/settings_key.h"

namespace window_testing {

struct Message {
  QString caption;
  QString text;
};

class FakeHost final : public viewer_ui::UiHost {
 public:
  int RunModal(QDialog& dialog) override;
  void ShowMessage(QWidget* owner, const QString& caption, const QString& text,
                   viewer_ui::MessageKind kind) override;
  std::optional<QString> ChooseFileToOpen(QWidget* owner, const viewer_ui::FileChoice& choice) override;
  std::optional<QString> ChooseFileToSave(QWidget* owner, const viewer_ui::FileChoice& choice) override;

  std::vector<Message> messages;
  // Answers of the open dialog, in turn; Cancel when none is left. The
  // second of a pair is the filter the user leaves the dialog on.
  std::deque<std::pair<std::optional<QString>, int>> open_answers;
  std::vector<viewer_ui::FileChoice> open_requests;
  int modal_runs = 0;
  // What the user does in each dialog run, in turn: works the shown dialog
  // and closes it; one left open is cancelled. Cancel when none is left.
  std::deque<std::function<void(QDialog&)>> modal_answers;
  // Answers of the save dialog, in turn; Cancel when none is left.
  std::deque<std::optional<QString>> save_answers;
  std::vector<viewer_ui::FileChoice> save_requests;
};

// Currencies USD (1, the base) and EUR (2, worth 1.25 USD); accounts
// Checking (1, USD) and "Épargne" (2, EUR, its name in Windows-1252);
// categories Food (1), Rent (2); trip Paris (1); project Garden (1).
// Transactions, serials 1 to 4:
//   1 Checking, 1 Mar 1999, -12.50 Lunch, Food, cleared, note "x\n\ny"
//   2 Checking, 2 Mar 1999, -700 Rent, Rent, receipt and billable
//   3 Checking to Épargne, 3 Mar 1999, -100 Transfer
//   4 Épargne, 4 Mar 1999, 20 EUR "Intérêts" (in Windows-1252)
// and one repeating transaction (serial 5), monthly from 1 Mar 1999.
inline constexpr char kEpargne[] = "\xC9pargne";
fixtures::SecondGenerationBackup SmallBackup();

// The same household in the first generation's files, one transaction.
fixtures::FirstGenerationBackup SmallFirstGenerationBackup();

class WindowTest {
 public:
  WindowTest();
  ~WindowTest();

  // A backup folder written under the temporary folder.
  std::filesystem::path WriteBackup(const std::string& name, const fixtures::SecondGenerationBackup& backup) const;
  std::filesystem::path WriteBackup(const std::string& name, const fixtures::FirstGenerationBackup& backup) const;

  // The window over `settings`, opening `start_path` (or running the
  // discovery over `palm_desktop_file` when there is none).
  viewer_ui::TMVForm& Open(std::optional<std::filesystem::path> start_path);
  viewer_ui::TMVForm& OpenSmall() { return Open(WriteBackup("small", SmallBackup())); }
  void Close();  // closes the window (the settings are written) and deletes it
  // Shows the window as the active one, so that keys and shortcuts reach it.
  void ShowActive();

  // Picks the Account selector's item `index`, as the user does.
  void PickAccount(int index);
  // Applies the filter dialog with its Category selector at `position`
  // (0 all, 1 none, 2 and on the data set's categories).
  void FilterByCategory(int position);

  // Texts of the list's rows in column `column`.
  std::vector<QString> Column(int column) const;
  // The user clicks the list's header of `column`; drags the divider at its
  // right edge by `dx` pixels.
  void ClickHeader(int column) const;
  void DragDivider(int column, int dx) const;
  // A control of the window by its design name.
  template <class Widget>
  Widget* Control(const char* name) const {
    return ui_testing::Find<Widget>(*form, name);
  }
  QTableView* List() const { return Control<QTableView>("List"); }
  QPushButton* Button(const char* name) const { return Control<QPushButton>(name); }
  QCheckBox* CheckBox(const char* name) const { return Control<QCheckBox>(name); }
  QComboBox* ComboBox(const char* name) const { return Control<QComboBox>(name); }
  QLineEdit* Edit(const char* name) const { return Control<QLineEdit>(name); }
  QLabel* Label(const char* name) const { return Control<QLabel>(name); }

  fixtures::TempFolder folder;
  viewer_view::MemorySettingsKey settings;
  FakeHost host;
  QString palm_desktop_file;
  std::unique_ptr<viewer_ui::TMVForm> form;
};

// A path as the window holds it, its bytes kept.
QString Q(const std::filesystem::path& path);

}  // namespace window_testing
