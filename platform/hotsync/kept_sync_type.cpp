#include "platform/hotsync/kept_sync_type.h"

#include <charconv>
#include <sstream>

#include "safe_write/atomic_file.h"

#include "platform/cdk/conduit_api.h"
#include "platform/hotsync/regular_file.h"

namespace hotsync {
namespace {

std::optional<std::int32_t> Number(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

std::int32_t KeptSyncType::Current() const {
  return next.value_or(permanent.value_or(sync_type::kHandheldOverwritesDesktop));
}

outcome::Result<KeptSyncType> ReadKeptSyncType(const std::filesystem::path& user_dir) {
  KeptSyncType kept;
  const outcome::Result<std::optional<std::string>> text = ReadSettingsFile(user_dir / kKeptSyncTypeFile);
  if (!text) return text.failure();
  std::istringstream in(text->value_or(std::string()));
  for (std::string line; std::getline(in, line);) {
    const std::size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    const std::string_view key = std::string_view(line).substr(0, equals);
    const auto value = Number(std::string_view(line).substr(equals + 1));
    if (key == "permanent") kept.permanent = value;
    if (key == "next") kept.next = value;
  }
  return kept;
}

outcome::Result<> WriteKeptSyncType(const std::filesystem::path& user_dir, const KeptSyncType& kept) {
  const std::filesystem::path path = user_dir / kKeptSyncTypeFile;
  std::string text;
  if (kept.permanent) text += "permanent=" + std::to_string(*kept.permanent) + '\n';
  if (kept.next) text += "next=" + std::to_string(*kept.next) + '\n';
  if (const outcome::Result<> written =
          safe_write::WriteFileAtomically(path, text, {.special = safe_write::AtomicFile::Special::kRefuse});
      !written) {
    return outcome::Failure{"cannot write " + written.failure().message};
  }
  return {};
}

}  // namespace hotsync
