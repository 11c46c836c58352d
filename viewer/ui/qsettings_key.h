// Where the window's settings are stored. Only the window keeps settings;
// the view logic reads and writes its column lists through the abstract
// SettingsKey.
#pragma once

#include <memory>

#include "viewer/view/settings_key.h"

class QSettings;
class QString;

namespace viewer_ui {

using viewer_view::SettingsKey;

// The key through QSettings: on Windows the registry key itself, elsewhere
// the user's settings file of that name (~/.config/RUVViewer2.conf on Linux).
class QSettingsKey final : public SettingsKey {
 public:
  QSettingsKey();
  // A settings file of Qt's INI form at `file`, its path's bytes kept
  // (viewer/view/path_bytes.h); its folder is made when missing.
  explicit QSettingsKey(const QString& file);
  ~QSettingsKey() override;

  bool ValueExists(std::string_view name) const override;
  std::int32_t DataSize(std::string_view name) const override;
  std::int32_t ReadBinary(std::string_view name, std::span<std::uint8_t> buffer) const override;
  void WriteBinary(std::string_view name, std::span<const std::uint8_t> bytes) override;
  std::optional<std::int32_t> ReadInteger(std::string_view name) const override;
  void WriteInteger(std::string_view name, std::int32_t value) override;
  std::optional<std::string> ReadText(std::string_view name) const override;
  void WriteText(std::string_view name, std::string_view text) override;
  // Writes pending changes out (also done when the key is destroyed); false
  // when the settings could not be written.
  bool Sync();

 private:
  // A folder QSettings reaches through its descriptor: QSettings names
  // files with QString, which keeps a name's bytes only when they are UTF-8.
  struct OpenFolder {
    int fd = -1;
    ~OpenFolder();
  };
  OpenFolder folder_;  // before settings_, which writes through it as it goes
  std::unique_ptr<QSettings> settings_;
};

}  // namespace viewer_ui
