/*
 * Keeps settings in one map from name to bytes, an integer or a text. Reads go through Find and
 * then std::get_if, so a missing name and a value of another type give the same answer, -1 or
 * nullopt. Writes replace whatever the name held, its type included.
 */
#include "viewer/view/settings_key.h"

#include <algorithm>
#include <cstring>

namespace viewer_view {
namespace {

// A short buffer gets the first bytes only: ten bytes into a buffer of four copy and return 4. The
// test of n keeps memcpy from being called with the null pointers an empty vector or span may
// have.
std::int32_t CopyOut(const std::uint8_t* data, std::size_t size, std::span<std::uint8_t> buffer) {
  const std::size_t n = std::min(size, buffer.size());
  if (n > 0) std::memcpy(buffer.data(), data, n);
  return static_cast<std::int32_t>(n);
}

}  // namespace

// ---- in memory -------------------------------------------------------------

const MemorySettingsKey::Value* MemorySettingsKey::Find(std::string_view name) const {
  // The map's std::less<> compares a string_view with the keys directly, so no string is built for
  // a lookup.
  const auto it = values_.find(name);
  return it == values_.end() ? nullptr : &it->second;
}

bool MemorySettingsKey::ValueExists(std::string_view name) const { return Find(name) != nullptr; }

std::int32_t MemorySettingsKey::DataSize(std::string_view name) const {
  // std::get_if accepts the null pointer Find gives for a missing name and returns null. An empty
  // binary value has size 0, not -1.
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

}  // namespace viewer_view
