/*
 * Keeps named settings in a QSettings store, each kind of value in a form QSettings holds: bytes
 * as a QByteArray, integers as int, text converted from Windows-1252 to QString and back. Names go
 * through Key on each call, and no value is cached here. A key made for a file first settles a
 * path QSettings can open, which may leave a folder descriptor that must outlast the QSettings
 * object.
 */
#include "viewer/ui/qsettings_key.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <QByteArray>
#include <QFile>
#include <QSettings>
#include <QVariant>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "viewer/view/path_bytes.h"
#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {

QString Key(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The name under which QSettings reaches `file`: the name itself when Qt
// encodes it to its own bytes; else, on Linux, the file in its folder opened
// by its bytes (made when missing, as QSettings would), whose descriptor goes
// to `folder_fd`.
QString ReachableName(const QString& file, int& folder_fd) {
  const std::string bytes = viewer_view::BytesOfText(file);
  // Where Qt's encoding of the name differs from the bytes wanted, QSettings would open another
  // path.
  if (QFile::encodeName(file).toStdString() == bytes) return file;
#ifdef __linux__
  const std::filesystem::path path(bytes);
  const QString name = viewer_view::TextOfPath(path.filename());
  std::error_code ignored;
  // A failure here shows at the open below, which then yields -1, and the name is returned
  // unchanged.
  std::filesystem::create_directories(path.parent_path(), ignored);
  // The descriptor stands in for the folder alone, so the file's own name must still survive Qt's
  // encoding. Descriptor 7 and the name a.conf give /proc/self/fd/7/a.conf.
  if (QFile::encodeName(name).toStdString() == path.filename().native()) {
    folder_fd = open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder_fd >= 0) return QStringLiteral("/proc/self/fd/%1/").arg(folder_fd) + name;
  }
#else
  (void)folder_fd;
#endif
  return file;
}

}  // namespace

QSettingsKey::QSettingsKey()
#ifdef _WIN32
    : settings_(std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\SOFTWARE\\RUVViewer2"),
                                            QSettings::NativeFormat)) {
}
#else
    : settings_(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                            QStringLiteral("RUVViewer2"))) {
}
#endif

// folder_ is initialised before settings_, so fd already holds -1 when ReachableName writes to it.
QSettingsKey::QSettingsKey(const QString& file)
    : settings_(std::make_unique<QSettings>(ReachableName(file, folder_.fd), QSettings::IniFormat)) {}

QSettingsKey::OpenFolder::~OpenFolder() {
#ifndef _WIN32
  if (fd >= 0) close(fd);
#endif
}

QSettingsKey::~QSettingsKey() {
  settings_.reset();  // written out while its folder is open
}

bool QSettingsKey::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool QSettingsKey::ValueExists(std::string_view name) const { return settings_->contains(Key(name)); }

// Gives -1 for a missing value or one of another type, and 0 for an empty array.
std::int32_t QSettingsKey::DataSize(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  return static_cast<std::int32_t>(value.toByteArray().size());
}

// Copies no more than the buffer holds and returns the count copied: 10 stored bytes and a buffer
// of 4 give 4, so the full length has to come from DataSize.
std::int32_t QSettingsKey::ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  const QByteArray bytes = value.toByteArray();
  const std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), buffer.size());
  if (n > 0) std::memcpy(buffer.data(), bytes.constData(), n);
  return static_cast<std::int32_t>(n);
}

void QSettingsKey::WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) {
  settings_->setValue(Key(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
}

std::optional<std::int32_t> QSettingsKey::ReadInteger(std::string_view name) const {
  bool ok = false;
  // Text that spells a number converts too, as an INI file gives integers back as text; a missing
  // value leaves ok false.
  const int value = settings_->value(Key(name)).toInt(&ok);
  return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

void QSettingsKey::WriteInteger(std::string_view name, std::int32_t value) {
  settings_->setValue(Key(name), static_cast<int>(value));
}

std::optional<std::string> QSettingsKey::ReadText(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  if (!value.isValid()) return std::nullopt;
  return viewer_view::Cp1252FromQString(value.toString());
}

void QSettingsKey::WriteText(std::string_view name, std::string_view text) {
  settings_->setValue(Key(name), viewer_view::QStringFromCp1252(text));
}

}  // namespace viewer_ui
