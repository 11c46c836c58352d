/*
 * Runs the viewer's window in tests without a user: a fake host answers its dialogs from queues,
 * and small backups with known contents give it data. A test writes a backup, opens the window on
 * it, works its controls and reads the list back as texts. Answers must be queued before the click
 * that needs them, because the host takes them from the front during that click. The host also
 * records messages and file requests for later checks. Closing destroys the window, so references
 * to it end there.
 */
#include "viewer/ui/tests/window_fixture.h"

#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QLocale>
#include <QMouseEvent>
#include <QTableView>
#include <QTest>

#include "formats/pdb/record_layouts.h"
#include "viewer/view/path_bytes.h"

namespace window_testing {
namespace {

// Handheld dates count days from 1 January 1904. For 1 March 1999: 95 * 365 + 24 = 34699, plus 59
// for the month, plus 1 - 1, gives 34758. The month table is that of a common year, which 1999 is;
// months run from 1 to 12 and are not checked.
std::uint16_t Day1999(int month, int day) {
  // Days after 1 January 1904 to 1 January 1999, then into the year.
  constexpr int kTo1999 = 95 * 365 + 24;  // 24 leap days, 1904 to 1996
  constexpr int kMonthStart[] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
  return static_cast<std::uint16_t>(kTo1999 + kMonthStart[month - 1] + day - 1);
}

}  // namespace

// Never blocks: the dialog is shown, not executed, and the answer works it directly. With no
// answer queued the dialog is not even shown and the result is cancel, but the run is still
// counted.
int FakeHost::RunModal(QDialog& dialog) {
  ++modal_runs;
  if (modal_answers.empty()) return viewer_ui::kModalCancel;
  const std::function<void(QDialog&)> answer = std::move(modal_answers.front());
  // Taken off the queue before it runs, so an answer that opens a further dialog gets the next
  // one.
  modal_answers.pop_front();
  dialog.show();
  answer(dialog);
  // An answer that only looks at the dialog leaves it open; rejecting it turns that into a cancel.
  if (dialog.isVisible()) dialog.reject();
  return dialog.result() == QDialog::Accepted ? viewer_ui::kModalOk : viewer_ui::kModalCancel;
}

void FakeHost::ShowMessage(QWidget*, const QString& caption, const QString& text, viewer_ui::MessageKind) {
  messages.push_back({caption, text});
}

std::optional<QString> FakeHost::ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice& choice) {
  open_requests.push_back(choice);
  if (open_answers.empty()) return std::nullopt;
  auto [path, filter] = open_answers.front();
  open_answers.pop_front();
  // The caller may pass no place for the filter index.
  if (choice.chosen_filter != nullptr) *choice.chosen_filter = filter;
  return path;
}

std::optional<QString> FakeHost::ChooseFileToSave(QWidget*, const viewer_ui::FileChoice& choice) {
  save_requests.push_back(choice);
  if (save_answers.empty()) return std::nullopt;
  std::optional<QString> path = save_answers.front();
  save_answers.pop_front();
  return path;
}

// Account 1 has three transactions, one of them a transfer to account 2, which has one of its own.
// The transfer's rate of 0.8 is 1 / 1.25, the inverse of the EUR rate. Tests rely on the names,
// the order and the single repeating entry, so a change here reaches them.
fixtures::SecondGenerationBackup SmallBackup() {
  using pdb::marks::kBillable;
  using pdb::marks::kCleared;
  using pdb::marks::kViewerReceipt;
  fixtures::SecondGenerationBackup b;
  b.currencies = {{.id = 1, .name = "USD", .rate = 1, .base = true}, {.id = 2, .name = "EUR", .rate = 1.25}};
  b.accounts = {{.id = 1, .name = "Checking", .currency = 1}, {.id = 2, .name = kEpargne, .currency = 2}};
  b.categories = {{1, "Food"}, {2, "Rent"}};
  b.trips = {{1, "Paris"}};
  b.projects = {{1, "Garden"}};
  b.transactions = {
      {.account = 1, .date = Day1999(3, 1), .amount = -12.5, .currency = 1, .category = 1, .marks = kCleared,
       .description = "Lunch", .note = "x\n\ny"},
      {.account = 1, .date = Day1999(3, 2), .amount = -700, .currency = 1, .category = 2,
       .marks = static_cast<std::uint8_t>(kViewerReceipt | kBillable), .description = "Rent"},
      {.account = 1, .transfer = 2, .date = Day1999(3, 3), .amount = -100, .rate = 0.8, .currency = 1,
       .description = "Transfer"},
      {.account = 2, .date = Day1999(3, 4), .amount = 20, .currency = 2, .description = "Int\xE9r\xEAts"},
  };
  b.repeating = {{.account = 1, .date = Day1999(3, 1), .amount = -50, .currency = 1, .repeat_kind = 3,
                  .repeat_every = 1, .description = "Phone"}};
  return b;
}

fixtures::FirstGenerationBackup SmallFirstGenerationBackup() {
  fixtures::FirstGenerationBackup b;
  b.accounts = {{.id = 1, .name = "Old checking", .currency = 1}};
  b.currencies = {{.id = 1, .name = "DEM"}};
  b.transactions = {{.account = 1, .currency = 1, .amount = -5, .packed_date = fixtures::PackDate(1998, 5, 1),
                     .description = "Bread"}};
  return b;
}

WindowTest::WindowTest() = default;

// The window uses the settings and the host, which are members too; destroying it here ends it
// while both still exist.
WindowTest::~WindowTest() { form.reset(); }

std::filesystem::path WindowTest::WriteBackup(const std::string& name,
                                              const fixtures::SecondGenerationBackup& backup) const {
  const auto path = folder / name;
  backup.Write(path);
  return path;
}

std::filesystem::path WindowTest::WriteBackup(const std::string& name,
                                              const fixtures::FirstGenerationBackup& backup) const {
  const auto path = folder / name;
  backup.Write(path);
  return path;
}

// The returned reference holds until Close or the next Open. Without a path, `start_path` stays
// unset, which is not the same as an empty path.
viewer_ui::TMVForm& WindowTest::Open(std::optional<std::filesystem::path> start_path) {
  viewer_ui::FormOptions options{.settings = &settings, .palm_desktop_file = palm_desktop_file};
  if (start_path) options.start_path = Q(*start_path);
  form = std::make_unique<viewer_ui::TMVForm>(host, options);
  return *form;
}

void WindowTest::ShowActive() {
  form->show();
  form->activateWindow();
  QApplication::processEvents();  // the platform's activation
  // A failed assertion leaves only this function; the calling test goes on.
  ASSERT_EQ(QApplication::activeWindow(), form.get());
}

void WindowTest::Close() {
  form->close();
  form.reset();
}

// Changing the index in code does not emit `activated`, so the signal a user's choice would send
// is emitted by hand.
void WindowTest::PickAccount(int index) {
  ComboBox("Account")->setCurrentIndex(index);
  emit ComboBox("Account")->activated(index);
}

// `position` is the row in the dialog's list, not a category's id.
void WindowTest::FilterByCategory(int position) {
  host.modal_answers.push_back([position](QDialog& dialog) {
    ui_testing::Find<QComboBox>(dialog, "Category")->setCurrentIndex(position);
    ui_testing::Find<QPushButton>(dialog, "Apply")->click();
  });
  Button("FilterBtn")->click();
}

std::vector<QString> WindowTest::Column(int column) const {
  std::vector<QString> texts;
  const QAbstractItemModel* model = List()->model();
  for (int row = 0; row < model->rowCount(); ++row) texts.push_back(model->index(row, column).data().toString());
  return texts;
}

void WindowTest::ClickHeader(int column) const {
  QHeaderView* header = List()->horizontalHeader();
  // The middle of the section keeps clear of its edges, where a press would start a resize instead
  // of a click. A section at 100 that is 60 wide is clicked at 130.
  const QPoint centre(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, centre);
}

void WindowTest::DragDivider(int column, int dx) const {
  QHeaderView* header = List()->horizontalHeader();
  QWidget* viewport = header->viewport();
  // The last pixel of the section lies within the divider's grip: for a section at 100 that is 60
  // wide, x is 159.
  const QPoint from(header->sectionViewportPosition(column) + header->sectionSize(column) - 1, header->height() / 2);
  const QPoint to = from + QPoint(dx, 0);
  // QTest's moves carry no held button: the events are sent as the window system does.
  const auto send = [&](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, viewport->mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
    QApplication::sendEvent(viewport, &event);
  };
  send(QEvent::MouseMove, from, Qt::NoButton);
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  // The drag goes in two steps, as a real one passes through points between: a `dx` of 40 moves
  // 20, then 40.
  send(QEvent::MouseMove, from + (to - from) / 2, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  // The button is already up when a release is delivered, so it is named as the cause but not
  // among those held.
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

QString Q(const std::filesystem::path& path) { return viewer_view::TextOfPath(path); }

}  // namespace window_testing
