/*
 * Stores the viewer's named settings through QSettings, in the registry on Windows and in a user
 * configuration file elsewhere, or in an INI file the caller names. Each read fetches a QVariant
 * and checks or converts it, so a missing value or one of the wrong kind is reported to the
 * caller. Texts cross as Windows-1252 bytes on the caller's side and as QString on the side of
 * QSettings.
 */
#include "viewer/ui/qsettings_key.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include "viewer/view/text_encoding.h"

namespace viewer_ui {
namespace {

QString Key(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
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

QSettingsKey::QSettingsKey(const QString& file)
    : settings_(std::make_unique<QSettings>(file, QSettings::IniFormat)) {}

// Destroying the QSettings writes out changes not yet saved.
QSettingsKey::~QSettingsKey() = default;

// Writes pending changes now and picks up those made by other programs; false means that QSettings
// reports an access or format error.
bool QSettingsKey::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool QSettingsKey::ValueExists(std::string_view name) const { return settings_->contains(Key(name)); }

// Returns -1 when the value is missing or not binary, which keeps it apart from an empty binary
// value, whose size is 0.
std::int32_t QSettingsKey::DataSize(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  return static_cast<std::int32_t>(value.toByteArray().size());
}

std::int32_t QSettingsKey::ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  const QByteArray bytes = value.toByteArray();
  // A short buffer gets only the beginning: 10 stored bytes read into 4 return 4. DataSize() gives
  // the full length.
  const std::size_t n = std::min(static_cast<std::size_t>(bytes.size()), buffer.size());
  // An empty span may hold a null pointer, which memcpy must not be given even for no bytes.
  if (n > 0) std::memcpy(buffer.data(), bytes.constData(), n);
  return static_cast<std::int32_t>(n);
}

void QSettingsKey::WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) {
  // QByteArray copies the bytes, so the caller's buffer need not outlive the call.
  settings_->setValue(Key(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
}

std::optional<std::int32_t> QSettingsKey::ReadInteger(std::string_view name) const {
  bool ok = false;
  // toInt also converts text, which is how an INI file gives numbers back. A missing value or text
  // that is no number clears ok.
  const int value = settings_->value(Key(name)).toInt(&ok);
  return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

void QSettingsKey::WriteInteger(std::string_view name, std::int32_t value) {
  settings_->setValue(Key(name), static_cast<int>(value));
}

std::optional<std::string> QSettingsKey::ReadText(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  // Only a missing value gives nothing; a stored empty text comes back as an empty string.
  if (!value.isValid()) return std::nullopt;
  return viewer_view::Cp1252FromQString(value.toString());
}

void QSettingsKey::WriteText(std::string_view name, std::string_view text) {
  settings_->setValue(Key(name), viewer_view::QStringFromCp1252(text));
}

}  // namespace viewer_ui
