// Opening a folder through the Open button and what an open rebuilds: the
// selectors, the names kept from the last run, the repeating view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

// Renames every file of `folder` to its upper-case name, as a Windows copy has them.
void UpperCaseNames(const std::filesystem::path& folder) {
  // Renaming while iterating may bring an entry up again under its new name. That is harmless:
  // upper-casing an upper-case name changes nothing, and renaming a file to itself does nothing.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string name = entry.path().filename().string();
    // Taken as unsigned char because toupper is undefined for negative values, which a plain char
    // above 0x7F can be.
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    std::filesystem::rename(entry.path(), folder / name);
  }
}

// Gives the box's texts in their order, so that one comparison checks the entries, their number
// and their sequence.
std::vector<QString> Items(const QComboBox* box) {
  std::vector<QString> items;
  for (int i = 0; i < box->count(); ++i) items.push_back(box->itemText(i));
  return items;
}

// Adds to the window fixture a way to work the Open button: the dialog's answer is scripted in the
// host, and what the window asked for is read back from host.open_requests.
class OpenFolderTest : public testing::Test, public WindowTest {
 protected:
  // `filter` is the index of the file type the dialog is left on: 0 for ruv_w_db.pdb, 1 for
  // ruvdb.pdb, 2 for all files. The answer must be queued before the click, since the click is
  // what asks for it.
  void Choose(const std::filesystem::path& file, int filter = 0) {
    host.open_answers.push_back({Q(file), filter});
    Button("OpenBtn")->click();
  }
};

TEST_F(OpenFolderTest, TheOpenDialogAsksForADatabaseAndKeepsItsFilter) {
  const auto backup = WriteBackup("small", SmallBackup());
  Open(std::nullopt);
  // The filter does not force the generation: with 1 left selected, ruv_w_db.pdb still opens as
  // the second generation and shows its three rows.
  Choose(backup / "ruv_w_db.pdb", 1);  // the user left the dialog on "RUV Files"
  host.open_answers.push_back({std::nullopt, 1});
  Button("OpenBtn")->click();  // cancelled: nothing changes
  // Stops here unless both clicks asked, since the references below index into the requests.
  ASSERT_EQ(host.open_requests.size(), 2u);
  const viewer_ui::FileChoice& first = host.open_requests[0];
  EXPECT_EQ(first.title, "Select RUV2/RUV database");
  EXPECT_EQ(first.filters, (QStringList{"RUV2 Files (ruv_w_db.pdb)", "RUV Files (ruvdb.pdb)", "All files (*)"}));
  EXPECT_EQ(first.default_suffix, "pdb");
  EXPECT_EQ(first.initial_folder, "");
  EXPECT_EQ(first.initial_name, "ruv_w_db.pdb");
  EXPECT_EQ(first.selected_filter, 0);
  const viewer_ui::FileChoice& second = host.open_requests[1];
  // The second request starts from what the first left behind. The suggested name follows the
  // filter kept, so filter 1 proposes ruvdb.pdb although ruv_w_db.pdb was the file chosen.
  EXPECT_EQ(second.initial_folder, Q(backup));
  EXPECT_EQ(second.initial_name, "ruvdb.pdb");
  EXPECT_EQ(second.selected_filter, 1);
  EXPECT_EQ(List()->model()->rowCount(), 3);  // Checking's three rows stay
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(OpenFolderTest, AnUpperCaseFirstGenerationBackupOpensThroughItsTransactionFile) {
  const auto old = WriteBackup("old", SmallFirstGenerationBackup());
  UpperCaseNames(old);
  Open(std::nullopt);
  Choose(old / "RUVDB.PDB", 1);
  EXPECT_TRUE(host.messages.empty());
  EXPECT_EQ(Items(ComboBox("Account")), (std::vector<QString>{"All accounts", "Old checking"}));
  EXPECT_EQ(Column(1), (std::vector<QString>{"Bread"}));
  EXPECT_FALSE(CheckBox("ShowRepeat")->isEnabled());
}

TEST_F(OpenFolderTest, AnotherFileOfTheFolderOpensItAsTheCurrentGeneration) {
  const auto old = WriteBackup("old", SmallFirstGenerationBackup());
  Open(std::nullopt);
  Choose(old / "ruvaccount.pdb");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_TRUE(host.messages[0].text.startsWith("Could not open file")) << host.messages[0].text.toStdString();
  // The message names ruv_w_db.pdb and not the ruvaccount.pdb chosen, which shows which
  // generation's transaction file the open went for.
  EXPECT_TRUE(host.messages[0].text.contains(Q(old / "ruv_w_db.pdb"))) << host.messages[0].text.toStdString();
}

// A folder that cannot be loaded leaves the window as it was, here empty.
TEST_F(OpenFolderTest, AFailedFirstOpenKeepsTheEmptyWindowAndSpendsTheStoredNames) {
  settings.WriteText("LastAccount", "Checking");
  settings.WriteText("FilterCategory", "Food");
  Open(std::nullopt);  // nothing discovered: the names wait for the first open
  EXPECT_EQ(form->PendingAccount, "Checking");
  Choose(folder / "missing" / "ruv_w_db.pdb");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(ComboBox("Account")->count(), 0);
  EXPECT_EQ(ComboBox("Currency")->count(), 0);
  EXPECT_EQ(List()->model()->rowCount(), 0);
  EXPECT_EQ(Edit("Balance")->text(), "0.0");
  EXPECT_TRUE(CheckBox("ShowRepeat")->isEnabled());
  EXPECT_EQ(form->windowTitle(), "RUV Viewer v2.50");
  // Even a failed open uses the pending names up; they are not kept for the next try.
  EXPECT_TRUE(form->PendingAccount.empty());
  EXPECT_TRUE(form->PendingCategory.empty());

  // Spent: a good open now starts on the first account without a filter.
  Choose(WriteBackup("small", SmallBackup()) / "ruv_w_db.pdb");
  // -1 stands for no category filter. Had the stored "Food" survived the failure, it could have
  // been applied here.
  EXPECT_EQ(form->state.filter.FilterCategory, -1);
  Close();
  EXPECT_EQ(settings.ReadText("LastAccount"), "Checking");
  // Three spaces are the stored form of "no filter"; StoredNamesPickTheAccountAndTheFilters reads
  // them back as -1.
  EXPECT_EQ(settings.ReadText("FilterCategory"), "   ");
}

// Open, a drop or a recent folder of a folder that cannot be loaded says
// why and leaves the folder shown as it was: its list, the row selected,
// the account and the filter.
TEST_F(OpenFolderTest, AFolderThatCannotBeLoadedLeavesTheFolderShownAsItWas) {
  const auto shown = WriteBackup("small", SmallBackup());
  const auto damaged = WriteBackup("damaged", SmallBackup());
  // The temporary stream closes at the end of this statement, so the damaged content is on disk
  // before the window reads it. The backup's other files stay intact.
  std::ofstream(damaged / "ruv_w_db.pdb", std::ios::binary | std::ios::trunc) << "not a database";
  Open(shown);
  PickAccount(2);
  // The box's index is one above the filter's value: entry 1 gives FilterCategory 0, as checked
  // below.
  FilterByCategory(1);  // None
  // Row 1 rather than 0, so that a list rebuilt and put back on its first row would be noticed.
  List()->selectRow(1);
  const std::vector<QString> rows = Column(1);
  ASSERT_EQ(rows, (std::vector<QString>{"Transfer", QString::fromUtf8("Intérêts")}));
  const QString title = form->windowTitle();

  Choose(damaged / "ruv_w_db.pdb");
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].caption, "Error!");
  EXPECT_EQ(form->Data().folder, shown.string());
  EXPECT_EQ(Column(1), rows);
  EXPECT_EQ(List()->selectionModel()->selectedRows().value(0).row(), 1);
  EXPECT_EQ(Edit("DDescr")->text(), QString::fromUtf8("Intérêts"));
  EXPECT_EQ(ComboBox("Account")->currentIndex(), 2);
  EXPECT_EQ(form->state.filter.FilterCategory, 0);
  EXPECT_EQ(ComboBox("Currency")->count(), 2);
  EXPECT_EQ(form->windowTitle(), title);

  // What the next start opens, and what F5 reads again, is the folder shown.
  Close();
  EXPECT_EQ(settings.ReadText("LastAccount"), kEpargne);
  // LastFolder is binary data holding just the path's bytes, without a terminator, so the buffer
  // is sized from DataSize before the read.
  std::vector<std::uint8_t> last(static_cast<std::size_t>(settings.DataSize("LastFolder")));
  settings.ReadBinary("LastFolder", last);
  EXPECT_EQ(std::string(last.begin(), last.end()), shown.string());
}

TEST_F(OpenFolderTest, AFailedOnlyOpenStoresAllAccounts) {
  settings.WriteText("LastAccount", "Checking");
  Open(folder / "missing");
  EXPECT_EQ(host.messages.size(), 1u);
  Close();
  // With no account shown, closing replaces the stored "Checking" by three spaces, which the next
  // start reads as "All accounts".
  EXPECT_EQ(settings.ReadText("LastAccount"), "   ");
}

TEST_F(OpenFolderTest, StoredNamesPickTheAccountAndTheFilters) {
  struct Case {
    std::optional<std::string> account;
    QString shown_account;
    std::optional<std::string> category;
    std::int32_t filter_category;
  };
  // No value means the setting is never written, unlike an empty one. Unknown, empty or absent
  // accounts fall back to Checking, the first real one. For categories three spaces mean no filter
  // (-1), but four mean entry 0, and an unknown name filters nothing.
  const Case cases[] = {
      {"   ", "All accounts", "    ", 0},
      {"Nowhere", "Checking", "Rent", 2},
      {"", "Checking", "Nothing", -1},
      {std::nullopt, "Checking", "   ", -1},
      {kEpargne, QString::fromUtf8("Épargne"), std::nullopt, -1},
  };
  const auto backup = WriteBackup("small", SmallBackup());
  for (const Case& c : cases) {
    // Each case gets its own key and form, so no name carries over. The form holds a pointer to
    // the key, which is therefore declared first and destroyed last.
    viewer_view::MemorySettingsKey key;
    if (c.account) key.WriteText("LastAccount", *c.account);
    if (c.category) key.WriteText("FilterCategory", *c.category);
    viewer_ui::TMVForm form(host, {.settings = &key, .palm_desktop_file = {}, .start_path = Q(backup)});
    EXPECT_EQ(ui_testing::Find<QComboBox>(form, "Account")->currentText(), c.shown_account)
        << c.account.value_or("(none)");
    EXPECT_EQ(form.state.filter.FilterCategory, c.filter_category) << c.category.value_or("(none)");
  }
}

TEST_F(OpenFolderTest, ASecondOpenResetsTheNameFiltersAndKeepsTheMarkFilters) {
  settings.WriteText("LastAccount", "Checking");
  settings.WriteText("FilterCategory", "Rent");
  settings.WriteInteger("FilterReceipt", 1);
  const auto backup = WriteBackup("small", SmallBackup());
  Open(backup);
  EXPECT_EQ(form->state.filter.FilterCategory, 2);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Rent"}));
  // The same folder again: the data is equal, so a difference in the state comes from the open
  // itself.
  Choose(backup / "ruv_w_db.pdb");
  EXPECT_EQ(form->state.filter.FilterCategory, -1);
  EXPECT_EQ(form->state.filter.FilterReceipt, 1);
  EXPECT_EQ(Column(1), (std::vector<QString>{"Rent"}));  // still only the row with a receipt
  EXPECT_EQ(ComboBox("Account")->currentText(), "Checking");  // the first account, the stored name spent
}

TEST_F(OpenFolderTest, OpeningTheFirstGenerationEndsRepeatMode) {
  settings.WriteInteger("RepeatMode", 1);
  Open(WriteBackup("small", SmallBackup()));
  ASSERT_TRUE(form->state.RepeatMode);
  EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "Repeat");
  // isVisibleTo tells whether the field would show once the form does, so the check does not
  // depend on the form being on screen.
  EXPECT_FALSE(Edit("Balance")->isVisibleTo(form.get()));

  // Repeat mode is on when the older backup arrives: the open must switch it off, disable its box
  // and bring back the date column and the balance.
  Choose(WriteBackup("old", SmallFirstGenerationBackup()) / "ruvdb.pdb", 1);
  EXPECT_FALSE(form->state.RepeatMode);
  EXPECT_FALSE(CheckBox("ShowRepeat")->isChecked());
  EXPECT_FALSE(CheckBox("ShowRepeat")->isEnabled());
  EXPECT_EQ(List()->model()->headerData(0, Qt::Horizontal).toString(), "Date");
  EXPECT_EQ(Column(1), (std::vector<QString>{"Bread"}));
  EXPECT_TRUE(Edit("Balance")->isVisibleTo(form.get()));
  EXPECT_EQ(Edit("Balance")->text(), "-5.0");
}

}  // namespace
