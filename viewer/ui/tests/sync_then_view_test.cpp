// What a user does: synchronise the handheld with the real sync host and its
// registered conduit, then start the viewer with no path. The host leaves the
// backup and Palm Desktop's LastUserDir behind; the window finds both in the
// same configuration folder and shows what ruvexport gives for that backup.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QComboBox>
#include <QFile>
#include <QTableView>
#include <filesystem>
#include <string>
#include <vector>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/conduit_registry.h"
#include "testing/process.h"
#include "testing/sample_backup.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

namespace fs = std::filesystem;
using window_testing::FakeHost;
using window_testing::Q;

// One CSV record per line; quoted fields with doubled quotes, no line breaks
// inside (the export replaces a note's).
std::vector<std::vector<QString>> ParseCsv(const std::string &text) {
  std::vector<std::vector<QString>> rows;
  std::vector<QString> row;
  std::string field;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(QString::fromStdString(field));
      field.clear();
    } else if (c == '\n') {
      row.push_back(QString::fromStdString(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
    } else if (c != '\r') {
      field += c;
    }
  }
  return rows;
}

// XDG_CONFIG_HOME for this process while the test runs: the window reads and
// writes there, never in the user's own configuration folder.
class ConfigFolderSetting {
 public:
  explicit ConfigFolderSetting(const fs::path &folder) : saved_(qgetenv("XDG_CONFIG_HOME")) {
    qputenv("XDG_CONFIG_HOME", folder.string().c_str());
  }
  ~ConfigFolderSetting() {
    if (saved_.isNull()) {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", saved_);
    }
  }

 private:
  QByteArray saved_;
};

class SyncThenView : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(condmgr::RegisterConduit(core_, {"RUV2", RUV_CONDUIT, "RUV"}), 0);
    sample_.Write(handheld_);
  }

  fixtures::ProcessResult Synchronise() const {
    return fixtures::RunProcess(HOTSYNC_HOST, {"--handheld", handheld_.string(), "--user-dir", user_.string()}, {},
                                {{"CONDMGR_CORE_PATH", core_.string()}, {"XDG_CONFIG_HOME", config_.string()}});
  }

  // ruvexport's rows for `folder` (the header first), as UTF-8 texts.
  static std::vector<std::vector<QString>> Export(const fs::path &folder, const std::vector<std::string> &options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--utf8", "--locale", "en_US", folder.string()});
    const fixtures::ProcessResult run = fixtures::RunProcess(RUVEXPORT, args, {});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ParseCsv(run.out);
  }

  fixtures::TempFolder temp_;
  const fs::path core_ = temp_ / "core";
  const fs::path config_ = temp_ / "config";
  const fs::path handheld_ = temp_ / "handheld";
  // A comma, spaces and a non-ASCII letter: the INI value must come back whole.
  const fs::path user_ = temp_ / "Palm Users, M\xC3\xBCller" / "Ann M";
  fixtures::SecondGenerationBackup sample_ = fixtures::SampleBackup();
  FakeHost host_;
};

TEST_F(SyncThenView, TheWindowShowsTheHandheldsTransactionsWithNoFurtherStep) {
  fs::create_directories(user_);
  const fixtures::ProcessResult sync = Synchronise();
  ASSERT_EQ(sync.exit_code, 0) << sync.out << sync.err;
  const fs::path backup = user_ / "backup";
  ASSERT_TRUE(fs::exists(backup / "ruv_w_db.pdb"));

  const ConfigFolderSetting config(config_);
  auto form = std::make_unique<viewer_ui::TMVForm>(host_);  // no start path: discovery
  ASSERT_TRUE(host_.messages.empty()) << host_.messages[0].text.toStdString();
  EXPECT_EQ(Q(form->Data().folder), Q(fs::canonical(backup)));

  // The list against ruvexport for the account it shows, cell by cell.
  const QAbstractItemModel &model = *ui_testing::Find<QTableView>(*form, "List")->model();
  const QString account = ui_testing::Find<QComboBox>(*form, "Account")->currentText();
  ASSERT_FALSE(account.isEmpty());
  QStringList captions;
  for (int column = 0; column < model.columnCount(); ++column) {
    captions << model.headerData(column, Qt::Horizontal).toString();
  }
  const QStringList compared = {"Date", "Description", "Amount"};
  const auto rows = Export(backup, {"--account", account.toStdString(), "--columns", compared.join(',').toStdString()});
  ASSERT_FALSE(rows.empty());
  ASSERT_EQ(model.rowCount(), static_cast<int>(rows.size()) - 1);
  ASSERT_GT(model.rowCount(), 100);
  for (int c = 0; c < compared.size(); ++c) {
    const int column = static_cast<int>(captions.indexOf(compared[c]));
    ASSERT_GE(column, 0) << compared[c].toStdString() << " in " << captions.join(',').toStdString();
    for (int row = 0; row < model.rowCount(); ++row) {
      ASSERT_EQ(model.index(row, column).data().toString().toStdString(), rows[row + 1][c].toStdString())
          << compared[c].toStdString() << ", row " << row;
    }
  }

  // Its settings go to the same configuration folder at close.
  form->close();
  form.reset();
  EXPECT_TRUE(fs::exists(config_ / "RUVViewer2.conf"));
}

// A second synchronisation replaces the backup, and the next start shows it.
TEST_F(SyncThenView, TheNextStartShowsWhatTheNextSynchronisationBrought) {
  fs::create_directories(user_);
  ASSERT_EQ(Synchronise().exit_code, 0);
  const ConfigFolderSetting config(config_);
  auto form = std::make_unique<viewer_ui::TMVForm>(host_);
  const QString account = ui_testing::Find<QComboBox>(*form, "Account")->currentText();
  const int before = ui_testing::Find<QTableView>(*form, "List")->model()->rowCount();
  form->close();
  form.reset();

  fixtures::Transaction added = sample_.transactions.front();
  added.transfer = 0;
  added.description = "Added on the handheld";
  sample_.transactions.push_back(added);
  fs::remove_all(handheld_);
  sample_.Write(handheld_);
  const fixtures::ProcessResult sync = Synchronise();
  ASSERT_EQ(sync.exit_code, 0) << sync.err;

  form = std::make_unique<viewer_ui::TMVForm>(host_);
  EXPECT_TRUE(host_.messages.empty());
  EXPECT_EQ(ui_testing::Find<QComboBox>(*form, "Account")->currentText(), account);
  const QAbstractItemModel &model = *ui_testing::Find<QTableView>(*form, "List")->model();
  EXPECT_EQ(model.rowCount(), before + 1);
  bool found = false;
  for (int row = 0; row < model.rowCount() && !found; ++row) {
    for (int column = 0; column < model.columnCount(); ++column) {
      found = found || model.index(row, column).data().toString() == "Added on the handheld";
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
