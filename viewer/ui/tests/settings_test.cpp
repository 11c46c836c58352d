// The window's settings: what a first start reads, what every close writes,
// and the stored values that need care.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTableView>

#include "viewer/ui/tests/window_fixture.h"
#include "viewer/view/settings_key.h"

namespace {

using namespace window_testing;
using viewer_view::MemorySettingsKey;

// Captions are read in the model's own column order, so a section dragged elsewhere in the header
// would not change the result.
std::vector<QString> Headers(const viewer_ui::TMVForm& form) {
  std::vector<QString> headers;
  const QAbstractItemModel* model = ui_testing::Find<QTableView>(form, "List")->model();
  for (int c = 0; c < model->columnCount(); ++c) headers.push_back(model->headerData(c, Qt::Horizontal).toString());
  return headers;
}

// Builds a stored "Position" value of 20 bytes: left, top, width and height as little-endian
// 32-bit integers at offsets 0, 4, 8 and 12, then the window state at 16. Bytes 17 to 19 stay
// zero. A width of 760 (0x02F8) becomes F8 02 00 00 from offset 8.
std::vector<std::uint8_t> Position(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height,
                                   std::uint8_t state) {
  std::vector<std::uint8_t> bytes(20, 0);
  const std::int32_t values[] = {left, top, width, height};
  for (int v = 0; v < 4; ++v) {
    // The unsigned cast shifts the plain bit pattern, so a negative coordinate keeps its two's
    // complement bytes: -1 gives FF four times.
    for (int i = 0; i < 4; ++i) bytes[v * 4 + i] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(values[v]) >> (8 * i));
  }
  bytes[16] = state;
  return bytes;
}

// GoogleTest constructs a new fixture for each test, so the settings, the host and its messages
// start afresh and no test sees what another stored.
class SettingsTest : public testing::Test, public WindowTest {};

TEST_F(SettingsTest, FirstStartUsesTheDefaultsAndTheFirstCloseWritesAllValues) {
  viewer_ui::TMVForm& form = OpenSmall();
  EXPECT_TRUE(CheckBox("ShowDetails")->isChecked());
  EXPECT_FALSE(CheckBox("ShowRepeat")->isChecked());
  EXPECT_TRUE(CheckBox("FilterActive")->isChecked());
  const viewer_view::FilterSettings& f = form.state.filter;
  for (std::int32_t value : {f.FilterCategory, f.FilterProject, f.FilterTrip, f.FilterCleared, f.FilterReceipt,
                             f.FilterBillable}) {
    EXPECT_EQ(value, -1);
  }
  // Bits 0 and 1 say whether the start and the end date are in force. Both are clear here because
  // neither date is stored.
  EXPECT_EQ(f.FilterDateState, 0x0000FFFC);
  EXPECT_EQ(form.state.Precision, 1);
  EXPECT_EQ(form.state.ExportDelimiter, '|');
  EXPECT_EQ(form.size(), QSize(720, 460));
  EXPECT_EQ(Headers(form), (std::vector<QString>{"Date", "Description", "C", "Amount", "Category"}));
  EXPECT_EQ(ComboBox("Account")->currentText(), "Checking");  // no stored account: the first one

  // Closing writes the values and also destroys the window, so `form` and `f` must not be used
  // below; from here on only the settings are read.
  Close();
  // The comparison covers the names and their order, so a value added to the settings has to be
  // entered in the list below at its alphabetical place.
  std::vector<std::string> names;
  for (const auto& [name, value] : settings.values()) names.push_back(name);
  // The 21 values of the design, the folders opened last and the lists' sorts.
  EXPECT_EQ(names, (std::vector<std::string>{
                       "BalanceCurrency", "Columns", "ExportColumns", "ExportDelimiter", "FilterBillable",
                       "FilterCategory", "FilterCleared", "FilterDateEnd", "FilterDateStart", "FilterDateState",
                       "FilterProject", "FilterReceipt", "FilterState", "FilterTrip", "LastAccount", "LastFolder",
                       "ListSort", "Position", "Precision", "RecentFolders", "RepeatColumns", "RepeatExportColumns",
                       "RepeatMode", "ShowDetails"}));
  EXPECT_EQ(settings.ReadText("LastAccount"), "Checking");
  EXPECT_EQ(settings.ReadText("BalanceCurrency"), "USD");
  // The project is stored as text: the -1 held in the filter state comes out as three blanks, not
  // as a number.
  EXPECT_EQ(settings.ReadText("FilterProject"), "   ");
  EXPECT_EQ(settings.ReadText("ExportDelimiter"), "|");
  EXPECT_EQ(settings.ReadInteger("FilterDateState"), 0x0000FFFC);
  EXPECT_EQ(settings.DataSize("Position"), 20);
  // The default percentage widths are stored as the pixels they came to.
  std::array<std::uint8_t, 4 + 5 * 16> columns{};
  // The buffer takes a count of 4 bytes and five entries of 16, 84 bytes in all, one entry for
  // each of the five default columns. A different number of stored columns fails here before any
  // entry is looked at.
  ASSERT_EQ(settings.ReadBinary("Columns", columns), static_cast<std::int32_t>(columns.size()));
  // The width sits 12 bytes into an entry: for entry 2 that is 4 + 32 + 12 = 48.
  for (int entry = 0; entry < 5; ++entry) EXPECT_GT(columns[4 + entry * 16 + 12], 0) << entry;
}

// The window reads its settings while it is constructed, so every value has to be written before
// OpenSmall. The checks after Close then show that the same values were written back.
TEST_F(SettingsTest, StoredValuesComeBack) {
  settings.WriteInteger("RepeatMode", 1);
  settings.WriteInteger("ShowDetails", 0);
  settings.WriteInteger("FilterState", 0);
  settings.WriteInteger("Precision", 3);
  settings.WriteInteger("FilterCleared", 1);
  settings.WriteText("ExportDelimiter", "");
  viewer_ui::TMVForm& form = OpenSmall();
  EXPECT_TRUE(CheckBox("ShowRepeat")->isChecked());
  EXPECT_TRUE(form.state.RepeatMode);
  // Repeat mode has its own column set: "Repeat" takes the place of "Date", and there is no
  // category column.
  EXPECT_EQ(Headers(form), (std::vector<QString>{"Repeat", "Description", "C", "Amount"}));
  // Column 1 is the description, and "Phone" is the one repeating entry of the small backup.
  EXPECT_EQ(Column(1), (std::vector<QString>{"Phone"}));
  EXPECT_FALSE(CheckBox("ShowDetails")->isChecked());
  EXPECT_FALSE(CheckBox("FilterActive")->isChecked());
  EXPECT_EQ(form.state.Precision, 3);
  EXPECT_EQ(form.state.filter.FilterCleared, 1);
  EXPECT_EQ(form.state.ExportDelimiter, 0);
  Close();
  EXPECT_EQ(settings.ReadText("ExportDelimiter"), "");
  EXPECT_EQ(settings.ReadInteger("RepeatMode"), 1);
  EXPECT_EQ(settings.ReadInteger("ShowDetails"), 0);
  EXPECT_EQ(settings.ReadInteger("FilterState"), 0);
}

// An empty optional means that the value is not written to the key at all, which is different from
// storing 0.
TEST_F(SettingsTest, DateBoundsMissingFromTheStoredFilterAreNotInForce) {
  struct Case {
    std::optional<std::int32_t> state, start, end;
    std::int32_t expected_state;
  };
  // The expected states follow one rule: take the stored state, or 0xFFFF if there is none, then
  // clear bit 0 when no start date is stored and bit 1 when no end date is. A start alone gives
  // 0xFFFF less 2, 0xFFFD; a stored 3 with no dates gives 0. With both dates present the state is
  // kept whole, high bits included.
  const Case cases[] = {
      {std::nullopt, 40000, std::nullopt, 0x0000FFFD},  // a start bound alone
      {std::nullopt, std::nullopt, 40000, 0x0000FFFE},
      {3, 40000, 40100, 3},
      {3, std::nullopt, std::nullopt, 0},
      {0x7FFF0003, 1, 2, 0x7FFF0003},
  };
  for (const Case& c : cases) {
    MemorySettingsKey key;
    if (c.state) key.WriteInteger("FilterDateState", *c.state);
    if (c.start) key.WriteInteger("FilterDateStart", *c.start);
    if (c.end) key.WriteInteger("FilterDateEnd", *c.end);
    // Key, host and window are made anew for each case, so a date from one case cannot count as
    // stored in the next. The state can be checked without showing the window.
    FakeHost host;
    viewer_ui::TMVForm form(host, {.settings = &key, .palm_desktop_file = {}});
    EXPECT_EQ(form.state.filter.FilterDateState, c.expected_state);
    EXPECT_EQ(form.state.filter.FilterDateStart, c.start.value_or(0));
    EXPECT_EQ(form.state.filter.FilterDateEnd, c.end.value_or(0));
  }
}

TEST_F(SettingsTest, TheExportDelimiterIsTheFirstCharacterOfItsText) {
  struct Case {
    std::string stored;
    std::int32_t delimiter;
  };
  // The byte E9 is 233, which as a signed char is 233 - 256 = -23. The last case is 71 characters
  // long, and only its first one counts.
  const Case cases[] = {
      {"#", '#'},
      {"\xE9", -23},                      // above 127: sign-extended
      {"^" + std::string(70, 'x'), '^'},  // a text of any length
  };
  for (const Case& c : cases) {
    MemorySettingsKey key;
    key.WriteText("ExportDelimiter", c.stored);
    FakeHost host;
    viewer_ui::TMVForm form(host, {.settings = &key, .palm_desktop_file = {}});
    EXPECT_EQ(form.state.ExportDelimiter, c.delimiter) << c.stored;
  }
}

TEST_F(SettingsTest, ValuesOfTheWrongTypeOrSizeCountAsAbsent) {
  settings.WriteText("ShowDetails", "yes");
  // These bytes would spell the integer 3 if they were taken as one. Precision staying at 1 shows
  // that the stored type decides, not the content.
  settings.WriteBinary("Precision", std::vector<std::uint8_t>{3, 0, 0, 0});
  settings.WriteBinary("LastAccount", std::vector<std::uint8_t>{'S', 'a', 'v'});
  settings.WriteInteger("Position", 5);
  // The two names lie on either side of the limit: 64 bytes are refused whole, not cut to fit,
  // while the 63 bytes of the currency below come back complete.
  settings.WriteText("FilterProject", std::string(64, 'G'));  // longer than a name field
  settings.WriteText("BalanceCurrency", std::string(63, 'E'));
  // This value does not bring back the default columns as an absent one would: the list ends up
  // with 0 columns instead of 5.
  settings.WriteBinary("Columns", std::vector<std::uint8_t>{1, 2});
  viewer_ui::TMVForm& form = OpenSmall();
  EXPECT_TRUE(ui_testing::Find<QCheckBox>(form, "ShowDetails")->isChecked());
  EXPECT_EQ(form.state.Precision, 1);
  EXPECT_EQ(ComboBox("Account")->currentText(), "Checking");
  EXPECT_EQ(form.size(), QSize(720, 460));
  EXPECT_EQ(form.state.filter.FilterProject, -1);
  EXPECT_EQ(form.PendingBalanceCurrency, std::string(63, 'E'));  // 63 bytes still fit
  EXPECT_EQ(List()->model()->columnCount(), 0);                // a count without entries: no columns
}

TEST_F(SettingsTest, MaximisedPositionOpensMaximisedAndRestoresTheCentredNormalSize) {
  // State 2 is maximised. The rectangle beside it is the normal one, of which the width and height
  // are used but not the 5, 7.
  settings.WriteBinary("Position", Position(5, 7, 760, 520, 2));
  viewer_ui::TMVForm& form = OpenSmall();
  // The normal size is known from construction on, before the window has been shown or maximised.
  EXPECT_EQ(form.NormalWidth, 760);
  EXPECT_EQ(form.NormalHeight, 520);
  form.show();
  EXPECT_TRUE(form.isMaximized());
  form.showNormal();
  EXPECT_EQ(form.size(), QSize(760, 520));
  const QRect screen = form.screen()->availableGeometry();
  // Centred, not at 5, 7; within the frame, unknown before the first show.
  EXPECT_NEAR(form.geometry().center().x(), screen.center().x(), 4);
  EXPECT_NEAR(form.geometry().center().y(), screen.center().y(), 4);
  // Maximised again so that the close has two sizes to choose from: the one on the screen and the
  // normal one that must be stored.
  form.showMaximized();
  Close();
  std::array<std::uint8_t, 20> stored{};
  settings.ReadBinary("Position", stored);
  // Two bytes are enough for these sizes: 760 is F8 02, that is 0xF8 | 0x02 << 8, and the shift is
  // done before the or.
  EXPECT_EQ(stored[8] | stored[9] << 8, 760);   // the size before maximising
  EXPECT_EQ(stored[12] | stored[13] << 8, 520);
  EXPECT_EQ(stored[16], 2);
}

// Uses a real settings file in place of the key in memory. The first window is gone at the end of
// its block, so the second can know the account only from the file.
TEST_F(SettingsTest, NamesInTheHandheldCharacterSetSurviveTheSettingsFile) {
  const QString file = Q(folder / "config" / "RUVViewer2.conf");
  const auto backup = WriteBackup("small", SmallBackup());
  {
    viewer_ui::TMVForm form(host, {.settings_file = file, .palm_desktop_file = {}, .start_path = Q(backup)});
    ui_testing::Find<QComboBox>(form, "Account")->setCurrentIndex(2);
    // Setting the index in code does not emit `activated`, which Qt keeps for a choice by the
    // user, so the test emits it itself.
    emit ui_testing::Find<QComboBox>(form, "Account")->activated(2);
    ASSERT_EQ(form.state.AccountId, 2);
    form.close();
  }
  viewer_ui::TMVForm form(host, {.settings_file = file, .palm_desktop_file = {}, .start_path = Q(backup)});
  EXPECT_EQ(ui_testing::Find<QComboBox>(form, "Account")->currentIndex(), 2);
  // The backup holds this name in the handheld's single-byte encoding; the list must show it
  // decoded, after the trip through the file as well.
  EXPECT_EQ(ui_testing::Find<QComboBox>(form, "Account")->currentText(), QString::fromUtf8("Épargne"));
  EXPECT_EQ(form.state.AccountId, 2);
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(SettingsTest, ASettingsFileThatCannotBeWrittenIsReportedAndTheWindowStillCloses) {
  // An ordinary file stands where the settings folder would have to be. Unlike a folder without
  // write permission, this stops the write for root too.
  std::ofstream(folder / "not-a-folder") << "x";
  const QString file = Q(folder / "not-a-folder" / "RUVViewer2.conf");
  viewer_ui::TMVForm form(host, {.settings_file = file, .palm_desktop_file = {}});
  form.show();
  // Capture starts after the window is shown, so the text found below comes from the close alone.
  testing::internal::CaptureStderr();
  EXPECT_TRUE(form.close());
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("could not write the settings to"), std::string::npos) << err;
  EXPECT_FALSE(form.isVisible());
}

// A settings file that cannot be settings (one of gigabytes, a FIFO) is said
// so once; the window starts with the defaults and leaves the file as it
// was, writing nothing at close.
TEST_F(SettingsTest, ASettingsFileThatCannotBeReadIsSaidSoOnceAndLeftAsItWas) {
  namespace fs = std::filesystem;
  // Holds a precision other than the default 1, so reading the file after all would show in the
  // state.
  const std::string kStored = "[General]\nPrecision=3\n";
  for (const bool fifo : {false, true}) {
    SCOPED_TRACE(fifo ? "a FIFO" : "512 MiB");
    const fs::path file = folder / (fifo ? "fifo" : "huge") / "RUVViewer2.conf";
    fs::create_directories(file.parent_path());
    // Opening a FIFO for reading normally waits for a writer, and there is none here: a window
    // that simply opened it would hang.
    if (fifo) {
      ASSERT_EQ(mkfifo(file.c_str(), 0600), 0);
    } else {
      // The stream is a temporary, closed at the end of this statement, so the text is on file
      // before the size changes. The file then begins with valid settings and goes on with zeros.
      std::ofstream(file) << kStored;
      fs::resize_file(file, std::uintmax_t{512} << 20);  // sparse: takes no disk
    }
    // The host serves both passes, so the first pass's message must go before the second is
    // counted.
    host.messages.clear();
    {
      viewer_ui::TMVForm form(host, {.settings_file = Q(file), .palm_desktop_file = {}});
      ASSERT_EQ(host.messages.size(), 1u);
      EXPECT_EQ(host.messages[0].caption, "RUV Viewer v2.50");
      const QString reason =
          fifo ? "Is a FIFO (named pipe), not a file" : "larger than a settings file can be (1048576 bytes at most)";
      EXPECT_EQ(host.messages[0].text, "Could not read the settings\n" + Q(file) + "\n" + reason +
                                           "\nThe window starts with the default settings and leaves that file "
                                           "as it is.");
      EXPECT_EQ(form.state.Precision, 1);
      EXPECT_TRUE(ui_testing::Find<QCheckBox>(form, "FilterActive")->isChecked());
      form.show();
      EXPECT_TRUE(form.close());
    }
    // Still the one message from the start: closing has not added a second.
    EXPECT_EQ(host.messages.size(), 1u);
    if (fifo) {
      EXPECT_TRUE(fs::is_fifo(file));
    } else {
      EXPECT_EQ(fs::file_size(file), std::uintmax_t{512} << 20);
      std::string start(kStored.size(), '\0');
      // Only the beginning is compared; together with the size it shows the file unchanged without
      // reading 512 MiB.
      std::ifstream(file).read(start.data(), static_cast<std::streamsize>(start.size()));
      EXPECT_EQ(start, kStored);
    }
    // Each pass has a folder of its own, which must still hold just the one entry, with no
    // temporary or replacement file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1);
  }
}

// A folder named in another encoding than UTF-8 is kept with its bytes as
// the folder opened last and among the recent ones; the next run starts Open there.
TEST_F(SettingsTest, FolderNamesKeepTheirBytesInTheSettingsFile) {
  const QString file = Q(folder / "config" / "RUVViewer2.conf");
  // E9 on its own is not valid UTF-8, so a conversion through ordinary text would lose the byte.
  const auto backup = WriteBackup("caf\xE9", SmallBackup());
  {
    viewer_ui::TMVForm form(host, {.settings_file = file, .palm_desktop_file = {}, .start_path = Q(backup)});
    form.close();
  }
  // Reads the file with Qt directly, so the stored bytes are checked without the viewer's own
  // decoding.
  const QSettings stored(file, QSettings::IniFormat);
  EXPECT_EQ(stored.value("LastFolder").toByteArray().toStdString(), backup.string());
  // The one recent folder is stored as "0", the bytes of its path and a closing zero byte. That
  // byte needs the counted constructor, since a "\0" literal would append nothing.
  EXPECT_EQ(stored.value("RecentFolders").toByteArray().toStdString(), "0" + backup.string() + std::string(1, '\0'));
  viewer_ui::TMVForm form(host, {.settings_file = file, .palm_desktop_file = {}});
  // No answer is queued, so the fake host records the request and returns as if the user had
  // cancelled.
  ui_testing::Find<QPushButton>(form, "OpenBtn")->click();
  ASSERT_EQ(host.open_requests.size(), 1u);
  EXPECT_EQ(host.open_requests[0].initial_folder, Q(backup));
}

// A key whose integers cannot be read, as a registry layer that raises.
class FailingKey final : public viewer_view::SettingsKey {
 public:
  bool ValueExists(std::string_view) const override { return false; }
  std::int32_t DataSize(std::string_view) const override { return -1; }
  std::int32_t ReadBinary(std::string_view, std::span<std::uint8_t>) const override { return -1; }
  void WriteBinary(std::string_view, std::span<const std::uint8_t>) override {}
  // The one member that throws; the others answer like a key with nothing in it, so the message
  // expected below can come only from reading an integer.
  std::optional<std::int32_t> ReadInteger(std::string_view) const override {
    throw std::runtime_error("The settings key cannot be read.");
  }
  void WriteInteger(std::string_view, std::int32_t) override {}
  std::optional<std::string> ReadText(std::string_view) const override { return std::nullopt; }
  void WriteText(std::string_view, std::string_view) override {}
};

TEST_F(SettingsTest, AnErrorWhileCreatingIsShownAndTheWindowStillOpens) {
  // Declared before the window, so it is destroyed after it: the window holds a pointer to the
  // key.
  FailingKey key;
  const auto backup = WriteBackup("small", SmallBackup());
  viewer_ui::TMVForm form(host, {.settings = &key, .palm_desktop_file = {}, .start_path = Q(backup)});
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0].text, "The settings key cannot be read.");
  EXPECT_EQ(host.messages[0].caption, "RUV Viewer v2.50");
  // The rest of the creation was skipped: nothing opened, but a working window.
  EXPECT_TRUE(form.Data().folder.empty());
  form.show();
  EXPECT_TRUE(form.isVisible());
  // An error partway through creation must not leave the list with its repainting switched off.
  EXPECT_TRUE(ui_testing::Find<QTableView>(form, "List")->updatesEnabled());
}

}  // namespace
