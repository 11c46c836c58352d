// The few operations the viewer needs of its settings key
// (HKEY_CURRENT_USER\SOFTWARE\RUVViewer2 on Windows): test that a value
// exists, ask its size, read and write binary, integer and text values.
// Texts are in the handheld's character set, as the names they store are.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace viewer_view {

class SettingsKey {
 public:
  virtual ~SettingsKey() = default;

  virtual bool ValueExists(std::string_view name) const = 0;
  // Bytes of a binary value; -1 when it is missing or not binary.
  virtual std::int32_t DataSize(std::string_view name) const = 0;
  // Copies up to buffer.size() bytes of a binary value; the count copied, or -1.
  virtual std::int32_t ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const = 0;
  virtual void WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) = 0;
  virtual std::optional<std::int32_t> ReadInteger(std::string_view name) const = 0;
  virtual void WriteInteger(std::string_view name, std::int32_t value) = 0;
  virtual std::optional<std::string> ReadText(std::string_view name) const = 0;
  virtual void WriteText(std::string_view name, std::string_view text) = 0;
};

// A key held in memory, for tests and for running without stored settings.
class MemorySettingsKey final : public SettingsKey {
 public:
  using Value = std::variant<std::vector<std::uint8_t>, std::int32_t, std::string>;

  bool ValueExists(std::string_view name) const override;
  std::int32_t DataSize(std::string_view name) const override;
  std::int32_t ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const override;
  void WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) override;
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view text) override;

  const std::map<std::string, Value, std::less<>>& values() const { return values_; }

 private:
  const Value* Find(std::string_view name) const;
  std::map<std::string, Value, std::less<>> values_;
};

}  // namespace viewer_view
