#include "viewer/view/settings_key.h"

#include <algorithm>
#include <cstring>

#include <QByteArray>
#include <QSettings>
#include <QVariant>

#include "viewer/view/text_encoding.h"

namespace viewer_view {
namespace {

std::int32_t CopyOut(const std::uint8_t* data, std::size_t size, std::span<std::uint8_t> buffer) {
  const std::size_t n = std::min(size, buffer.size());
  if (n > 0) std::memcpy(buffer.data(), data, n);
  return static_cast<std::int32_t>(n);
}

QString Key(std::string_view name) {
  return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

}  // namespace

// ---- in memory -------------------------------------------------------------

const MemorySettingsKey::Value* MemorySettingsKey::Find(std::string_view name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

bool MemorySettingsKey::ValueExists(std::string_view name) const { return Find(name) != nullptr; }

std::int32_t MemorySettingsKey::DataSize(std::string_view name) const {
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(Find(name));
  return bytes == nullptr ? -1 : static_cast<std::int32_t>(bytes->size());
}

std::int32_t MemorySettingsKey::ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const {
  const auto* bytes = std::get_if<std::vector<std::uint8_t>>(Find(name));
  return bytes == nullptr ? -1 : CopyOut(bytes->data(), bytes->size(), buffer);
}

void MemorySettingsKey::WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) {
  values_.insert_or_assign(std::string(name), std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::optional<std::int32_t> MemorySettingsKey::ReadInteger(std::string_view name) const {
  const auto* value = std::get_if<std::int32_t>(Find(name));
  return value == nullptr ? std::nullopt : std::optional(*value);
}

void MemorySettingsKey::WriteInteger(std::string_view name, std::int32_t value) {
  values_.insert_or_assign(std::string(name), value);
}

std::optional<std::string> MemorySettingsKey::ReadText(std::string_view name) const {
  const auto* value = std::get_if<std::string>(Find(name));
  return value == nullptr ? std::nullopt : std::optional(*value);
}

void MemorySettingsKey::WriteText(std::string_view name, std::string_view text) {
  values_.insert_or_assign(std::string(name), std::string(text));
}

// ---- through QSettings -----------------------------------------------------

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

QSettingsKey::~QSettingsKey() = default;

bool QSettingsKey::Sync() {
  settings_->sync();
  return settings_->status() == QSettings::NoError;
}

bool QSettingsKey::ValueExists(std::string_view name) const { return settings_->contains(Key(name)); }

std::int32_t QSettingsKey::DataSize(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  return static_cast<std::int32_t>(value.toByteArray().size());
}

std::int32_t QSettingsKey::ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const {
  const QVariant value = settings_->value(Key(name));
  if (value.typeId() != QMetaType::QByteArray) return -1;
  const QByteArray bytes = value.toByteArray();
  return CopyOut(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                 static_cast<std::size_t>(bytes.size()), buffer);
}

void QSettingsKey::WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) {
  settings_->setValue(Key(name), QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                            static_cast<qsizetype>(bytes.size())));
}

std::optional<std::int32_t> QSettingsKey::ReadInteger(std::string_view name) const {
  bool ok = false;
  const int value = settings_->value(Key(name)).toInt(&ok);
  return ok ? std::optional<std::int32_t>(value) : std::nullopt;
}

void QSettingsKey::WriteInteger(std::string_view name, std::int32_t value) {
  settings_->setValue(Key(name), static_cast<int>(value));
}

std::optional<std::string> QSettingsKey::ReadText(std::string_view name) const {
  const QVariant value = settings_->value(Key(name));
  if (!value.isValid()) return std::nullopt;
  return Cp1252FromQString(value.toString());
}

void QSettingsKey::WriteText(std::string_view name, std::string_view text) {
  settings_->setValue(Key(name), QStringFromCp1252(text));
}

}  // namespace viewer_view
