// The main window's settings: read once when it is created, written once
// when it closes, through the settings key (the registry key on Windows,
// RUVViewer2.conf elsewhere).
#include <array>
#include <cstdio>
#include <cstring>

#include <QCheckBox>
#include <QTableView>

#include "viewer/ui/reports_form.h"
#include "viewer/ui/ruvview_form.h"
#include "viewer/view/little_endian.h"
#include "viewer/view/path_bytes.h"
#include "viewer/ui/qsettings_key.h"
#include "viewer/ui/screen_fit.h"

namespace viewer_ui {
namespace {

using viewer_view::SettingsKey;

// A name field holds 63 bytes and its terminator.
constexpr std::size_t kMaxNameBytes = 63;
// Four little-endian 32-bit numbers at offsets 0, 4, 8 and 12, then the state from offset 16: 5 *
// 4 = 20 bytes. ReadPlace takes a value of any other size as missing.
constexpr std::size_t kPositionBytes = 20;

enum : std::uint8_t { kStateNormal = 0, kStateMinimised = 1, kStateMaximised = 2 };

// A text value; a binary one counts as missing.
std::optional<std::string> ReadText(const SettingsKey& key, std::string_view name) {
  // DataSize is 0 or more only for a binary value, so a negative result leaves it to ReadText to
  // find a text or nothing.
  if (key.DataSize(name) >= 0) return std::nullopt;
  return key.ReadText(name);
}

// A stored name, or nothing when it is missing, binary or too long for its field.
std::optional<std::string> ReadName(const SettingsKey& key, std::string_view name) {
  std::optional<std::string> text = ReadText(key, name);
  // A longer name is dropped whole, not cut: 63 bytes pass, 64 do not. An empty name passes as
  // present.
  if (text && text->size() > kMaxNameBytes) return std::nullopt;
  return text;
}

// A binary value whole; empty when it is missing or not binary.
std::vector<std::uint8_t> ReadBinary(const SettingsKey& key, std::string_view name) {
  // A negative size must become 0 before the cast, which would otherwise ask for a huge vector.
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(key.DataSize(name), 0)));
  // Cut to what was really read; a failed read (negative) leaves the vector empty.
  if (!bytes.empty()) bytes.resize(static_cast<std::size_t>(std::max(key.ReadBinary(name, bytes), 0)));
  return bytes;
}

// A window's place as "Position" keeps it: its frame's top left corner, its
// size inside the frame, its state.
struct StoredPlace {
  std::int32_t x = 0, y = 0, width = 0, height = 0;
  std::uint8_t state = kStateNormal;
};

// All or nothing: a place of the wrong size or one read only in part gives no place, so callers
// never see a half-filled one.
std::optional<StoredPlace> ReadPlace(const SettingsKey& key, std::string_view name) {
  std::array<std::uint8_t, kPositionBytes> bytes{};
  if (key.DataSize(name) != static_cast<std::int32_t>(kPositionBytes) ||
      key.ReadBinary(name, bytes) != static_cast<std::int32_t>(kPositionBytes)) {
    return std::nullopt;
  }
  // Only byte 16 of the state's four is used. Being the lowest byte of a little-endian number, it
  // holds the whole state WritePlace stored.
  return StoredPlace{viewer_view::ReadLE32(&bytes[0]), viewer_view::ReadLE32(&bytes[4]),
                     viewer_view::ReadLE32(&bytes[8]), viewer_view::ReadLE32(&bytes[12]), bytes[16]};
}

void WritePlace(SettingsKey& key, std::string_view name, const StoredPlace& place) {
  std::array<std::uint8_t, kPositionBytes> bytes{};
  viewer_view::WriteLE32(&bytes[0], place.x);
  viewer_view::WriteLE32(&bytes[4], place.y);
  viewer_view::WriteLE32(&bytes[8], place.width);
  viewer_view::WriteLE32(&bytes[12], place.height);
  // The state fills the last four bytes as a sign-extended number: kStateMaximised becomes 02 00
  // 00 00.
  viewer_view::WriteLE32(&bytes[16], static_cast<std::int32_t>(static_cast<std::int8_t>(place.state)));
  key.WriteBinary(name, bytes);
}

// Maximised is asked first because Qt can keep both flags set: a window minimised while maximised
// counts as maximised.
std::uint8_t StateOf(const QWidget& window) {
  return window.isMaximized() ? kStateMaximised : window.isMinimized() ? kStateMinimised : kStateNormal;
}

// An integer value; a binary one counts as missing.
std::optional<std::int32_t> ReadInteger(const SettingsKey& key, std::string_view name) {
  if (key.DataSize(name) >= 0) return std::nullopt;
  return key.ReadInteger(name);
}

// Ids -1 and 0 get their fixed names whatever `name` holds. For any other id `name` must not be
// null, since a std::string is made from it.
std::string StoredListName(std::int32_t id, const char* name) {
  if (id == -1) return kAllName;
  if (id == 0) return kNoneName;
  return name;
}

}  // namespace

// Picks where settings live, for reading and writing alike. A key made here belongs to `owned`,
// which must outlive the returned reference; with a key given in the options, `owned` stays null
// and the caller must not free anything.
SettingsKey& TMVForm::OpenSettingsKey(std::unique_ptr<SettingsKey>& owned) {
  if (options_.settings != nullptr) return *options_.settings;
  if (settings_refused_) {
    owned = std::make_unique<viewer_view::MemorySettingsKey>();  // the defaults
    return *owned;
  }
  if (options_.settings_file.isEmpty()) {
    owned = std::make_unique<QSettingsKey>();
  } else {
    owned = std::make_unique<QSettingsKey>(options_.settings_file);
  }
  return *owned;
}

// Must run before the first OpenSettingsKey, which looks at the flag set here. WriteSettings looks
// at it too, so one refusal holds from creation to close.
void TMVForm::RefuseUnreadableSettings() {
  // Only a file named in the options is checked, and only when no key was handed in to take its
  // place.
  if (options_.settings != nullptr || options_.settings_file.isEmpty()) return;
  const QString problem = SettingsFileProblem(options_.settings_file);
  if (problem.isEmpty()) return;
  // Read, it could take gigabytes or wait forever; written at close, the
  // user's settings would be lost.
  settings_refused_ = true;
  host_.ShowMessage(this, ViewerCaption(),
                    QStringLiteral("Could not read the settings\n%1\n%2\nThe window starts with the default "
                                   "settings and leaves that file as it is.")
                        .arg(options_.settings_file, problem),
                    MessageKind::Error);
}

// Every value has a fallback, so an empty key gives a usable window. Stored names go to the
// Pending fields as text; no id is looked up here.
void TMVForm::ReadSettings() {
  RefuseUnreadableSettings();
  std::unique_ptr<SettingsKey> owned;
  const SettingsKey& key = OpenSettingsKey(owned);
  viewer_view::ReadColumnLists(key, columns);
  sorts_ = viewer_view::ReadListSorts(key);

  // The flag keeps the stored integer as it is, while the check box shows only zero or not zero.
  ShowDetailsFlag = ReadInteger(key, "ShowDetails").value_or(1);
  ShowDetails->setChecked(ShowDetailsFlag != 0);
  if (const auto repeat = ReadInteger(key, "RepeatMode")) state.RepeatMode = *repeat != 0;
  ShowRepeat->setChecked(state.RepeatMode);
  if (const auto name = ReadName(key, "LastAccount")) PendingAccount = *name;

  bool maximised = false;
  if (const auto position = ReadPlace(key, "Position")) {
    move(position->x, position->y);
    resize(position->width, position->height);
    // The stored size is noted here, before PlaceForFirstShow may shrink the window to the screen.
    NormalWidth = position->width;
    NormalHeight = position->height;
    maximised = position->state == kStateMaximised;
  } else {
    NormalWidth = width();
    NormalHeight = height();
  }
  // Only kept for now: PlaceReports applies it when the Reports window is first made, and only if
  // it still shows on a screen.
  if (const auto reports = ReadPlace(key, "ReportsPosition")) {
    reports_place_ = {QRect(reports->x, reports->y, reports->width, reports->height),
                      reports->state == kStateMaximised};
  }

  if (const auto name = ReadName(key, "BalanceCurrency")) PendingBalanceCurrency = *name;
  if (const auto filter = ReadInteger(key, "FilterState")) FilterActive->setChecked(*filter != 0);
  if (const auto name = ReadName(key, "FilterProject")) PendingProject = *name;
  if (const auto name = ReadName(key, "FilterCategory")) PendingCategory = *name;
  if (const auto name = ReadName(key, "FilterTrip")) PendingTrip = *name;
  viewer_view::FilterSettings& f = state.filter;
  f.FilterCleared = ReadInteger(key, "FilterCleared").value_or(-1);
  f.FilterReceipt = ReadInteger(key, "FilterReceipt").value_or(-1);
  f.FilterBillable = ReadInteger(key, "FilterBillable").value_or(-1);
  // Read before the two dates, because a missing date clears its bit in this value. The default -1
  // has every bit set.
  f.FilterDateState = ReadInteger(key, "FilterDateState").value_or(-1);
  if (const auto start = ReadInteger(key, "FilterDateStart")) {
    f.FilterDateStart = *start;
  } else {
    f.FilterDateStart = 0;
    // No start date, so bit 0 goes, and the mask drops the bits above 15 too: -1 becomes 0xFFFE.
    // If the end date is missing as well, the next mask makes that 0xFFFC.
    f.FilterDateState &= 0x0000FFFE;
  }
  if (const auto end = ReadInteger(key, "FilterDateEnd")) {
    f.FilterDateEnd = *end;
  } else {
    f.FilterDateEnd = 0;
    f.FilterDateState &= 0x0000FFFD;
  }
  if (const auto delimiter = ReadText(key, "ExportDelimiter")) {
    // Three cases: a missing value gives '|', an empty text gives 0 for no delimiter, and
    // otherwise the first byte counts, sign-extended, so 0xE9 becomes -23.
    state.ExportDelimiter = delimiter->empty() ? 0 : static_cast<std::int32_t>(static_cast<signed char>((*delimiter)[0]));
  } else {
    state.ExportDelimiter = '|';
  }
  state.Precision = ReadInteger(key, "Precision").value_or(1);
  recent_folders_ = RecentFolders::Decode(ReadBinary(key, "RecentFolders"));
  const std::vector<std::uint8_t> last_folder = ReadBinary(key, "LastFolder");
  // The data pointer of an empty vector may be null; with length 0 that is still a valid, empty
  // view.
  last_folder_ = viewer_view::TextKeepingBytes(
      std::string_view(reinterpret_cast<const char*>(last_folder.data()), last_folder.size()));

  LastClientHeight = height();
  LastClientWidth = width();
  PlaceForFirstShow(maximised);
}

void TMVForm::PlaceForFirstShow(bool maximised) {
  // Centred on the screen whatever "Position" said; a stored maximised state
  // shows maximised, and restoring gives this centred window.
  // No larger than the screen, whatever size was stored.
  const QRect area = AvailableArea(*this);
  // Resized before it is moved, since centring needs the final size. Each side is limited by
  // itself: 1600 x 700 on an area of 1366 x 768 at (0, 0) becomes 1366 x 700, placed at (0, 34).
  resize(size().boundedTo(area.size()));
  move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
  if (maximised) setWindowState(windowState() | Qt::WindowMaximized);
}

TMVForm::ChoiceNames TMVForm::CurrentChoiceNames() const {
  const viewer_view::FilterSettings& f = state.filter;
  // An account has no "none" case, so only -1 is tested. The other three names are fetched before
  // StoredListName chooses, so those lookups are also called with -1 and 0.
  return {state.AccountId == -1 ? kAllName : data_->AccountName(state.AccountId),
          StoredListName(f.FilterProject, data_->ProjectName(f.FilterProject)),
          StoredListName(f.FilterCategory, data_->CategoryName(f.FilterCategory)),
          StoredListName(f.FilterTrip, data_->TripName(f.FilterTrip))};
}

void TMVForm::WriteSettings() {
  if (settings_refused_) return;  // the user's file stays as it was
  std::unique_ptr<SettingsKey> owned;
  SettingsKey& key = OpenSettingsKey(owned);
  // Must come before WriteColumnLists, which stores `columns`, or the latest widths of the list on
  // view would be missed.
  CaptureColumnWidths(ActiveViewColumns());
  viewer_view::WriteColumnLists(key, columns);
  viewer_view::WriteListSorts(key, sorts_);
  key.WriteInteger("RepeatMode", state.RepeatMode ? 1 : 0);
  key.WriteInteger("ShowDetails", ShowDetailsFlag);
  const ChoiceNames names = CurrentChoiceNames();
  key.WriteText("LastAccount", names.account);

  // width() and height() would give the enlarged size of a maximised window, so the normal size
  // kept apart is stored with the state.
  WritePlace(key, "Position", {x(), y(), NormalWidth, NormalHeight, StateOf(*this)});
  // If the Reports window was never opened, no place is written for it.
  if (ReportsForm != nullptr) {
    const QSize size = ReportsForm->isMaximized() ? ReportsForm->normalGeometry().size() : ReportsForm->size();
    WritePlace(key, "ReportsPosition",
               {ReportsForm->x(), ReportsForm->y(), size.width(), size.height(), StateOf(*ReportsForm)});
  }

  key.WriteText("BalanceCurrency",
                state.BalanceCurrencyId == -1 ? kAllName : data_->CurrencyName(state.BalanceCurrencyId));
  key.WriteInteger("FilterState", FilterActive->isChecked() ? 1 : 0);
  const viewer_view::FilterSettings& f = state.filter;
  key.WriteText("FilterProject", names.project);
  key.WriteText("FilterCategory", names.category);
  key.WriteText("FilterTrip", names.trip);
  key.WriteInteger("FilterCleared", f.FilterCleared);
  key.WriteInteger("FilterReceipt", f.FilterReceipt);
  key.WriteInteger("FilterBillable", f.FilterBillable);
  key.WriteInteger("FilterDateState", f.FilterDateState);
  key.WriteInteger("FilterDateStart", f.FilterDateStart);
  key.WriteInteger("FilterDateEnd", f.FilterDateEnd);
  const char delimiter = static_cast<char>(state.ExportDelimiter);
  // The cast undoes the sign extension of ReadSettings: -23 is byte 0xE9 again. No delimiter is
  // written as an empty text, not left out, because a missing value would read back as '|'.
  key.WriteText("ExportDelimiter", delimiter == 0 ? std::string_view() : std::string_view(&delimiter, 1));
  key.WriteInteger("Precision", state.Precision);
  key.WriteBinary("RecentFolders", recent_folders_.Encode());
  // With no folder open, the one read at the start is written again, so a session that opens
  // nothing does not lose it.
  const std::string last_folder = viewer_view::BytesOfText(opened_ ? opened_->folder : last_folder_);
  key.WriteBinary("LastFolder",
                  std::span(reinterpret_cast<const std::uint8_t*>(last_folder.data()), last_folder.size()));

  // `owned` is null when the options supplied the key, and the cast then gives null too, so only a
  // key made here is synced and reported on.
  if (auto* file = dynamic_cast<QSettingsKey*>(owned.get()); file != nullptr && !file->Sync()) {
    // The window closes all the same; the user learns why the settings did not keep.
    const std::string where = viewer_view::MessageBytes(options_.settings_file);
    std::fprintf(stderr, "ruvview2: could not write the settings%s%s\n", where.empty() ? "" : " to ", where.c_str());
  }
}

}  // namespace viewer_ui
