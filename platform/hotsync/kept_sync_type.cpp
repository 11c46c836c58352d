/*
 * Keeps two optional numbers as key=value lines in a settings file shared with other settings. A
 * change reads the file, parses it, lets the callback edit a copy, and rewrites the text only if
 * that copy differs from what was read.
 */
#include "platform/hotsync/kept_sync_type.h"

#include <charconv>
#include <string_view>

#include "platform/cdk/conduit_api.h"
#include "platform/hotsync/regular_file.h"
#include "platform/hotsync/settings_lines.h"

namespace hotsync {
namespace {

constexpr std::string_view kPermanent = "permanent";
constexpr std::string_view kNext = "next";

// Nothing unless the entire text is a number fitting 32 bits: "2x" gives nothing, and a rewrite
// then drops that line.
std::optional<std::int32_t> Number(std::string_view text) {
  std::int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// `text` with the two values as `kept` has them, in place of their first
// lines; every other line kept.
std::string WithKept(std::string_view text, const KeptSyncType& kept) {
  std::string out;
  bool permanent_done = false, next_done = false;
  // The first call for a key writes its line, or nothing when the value was reset; `done` makes
  // later calls no-ops, so duplicate lines collapse into one. With next = 3, "next=1, a=b, next=2"
  // on separate lines becomes "next=3, a=b".
  const auto put = [&](std::string_view key, const std::optional<std::int32_t>& value, bool& done) {
    if (!done && value) out += std::string(key) + '=' + std::to_string(*value) + '\n';
    done = true;
  };
  ForEachLine(text, [&](std::string_view key, std::string_view, std::string_view line) {
    if (key == kPermanent) return put(kPermanent, kept.permanent, permanent_done);
    if (key == kNext) return put(kNext, kept.next, next_done);
    out += line;
    // Ends an unterminated last line, so that a key appended below starts on its own line.
    if (line.back() != '\n') out += '\n';
  });
  // Adds values that had no line in the text; for keys already met these calls do nothing.
  put(kPermanent, kept.permanent, permanent_done);
  put(kNext, kept.next, next_done);
  return out;
}

}  // namespace

// The one-time choice outranks the permanent one: next 1 with permanent 0 gives 1.
std::int32_t KeptSyncType::Current() const {
  return next.value_or(permanent.value_or(sync_type::kHandheldOverwritesDesktop));
}

KeptSyncType ParseKeptSyncType(std::string_view text) {
  KeptSyncType kept;
  ForEachLine(text, [&](std::string_view key, std::string_view value, std::string_view) {
    // With duplicate lines the last one wins, even if it is unreadable and so clears the value.
    if (key == kPermanent) kept.permanent = Number(value);
    if (key == kNext) kept.next = Number(value);
  });
  return kept;
}

outcome::Result<KeptSyncType> ReadKeptSyncType(const std::filesystem::path& user_dir) {
  const outcome::Result<SettingsFile> file = ReadSettingsFile(user_dir / kKeptSyncTypeFile);
  if (!file) return file.failure();
  return ParseKeptSyncType(file->content);
}

outcome::Result<> ChangeKeptSyncType(const std::filesystem::path& user_dir,
                                     const std::function<void(KeptSyncType&)>& change) {
  const outcome::Result<SettingsFile> file = ReadSettingsFile(user_dir / kKeptSyncTypeFile);
  if (!file) return outcome::Failure{"cannot keep the sync type: " + file.failure().message};
  const KeptSyncType read = ParseKeptSyncType(file->content);
  KeptSyncType changed = read;
  change(changed);
  if (changed == read) return {};
  if (const outcome::Result<WrittenBack> written = WriteBack(*file, WithKept(file->content, changed)); !written) {
    return outcome::Failure{"cannot write " + written.failure().message};
  }
  return {};
}

}  // namespace hotsync
