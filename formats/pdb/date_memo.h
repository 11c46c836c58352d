// The texts of day counts, each made once: a list or a file of many
// thousand transactions holds a few thousand days, and writing a date in a
// locale's form costs far more than finding its text again. How a day is
// written is the memo's parameter (the locale's short date, "%x", a file
// format's digits).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

namespace pdb {

template <class String>
class BasicDateMemo {
 public:
  using Formatting = std::function<String(std::int32_t days)>;

  explicit BasicDateMemo(Formatting formatting) : formatting_(std::move(formatting)) {}

  // The text of `days`, made at the first call for that day; it stays where
  // it is until Clear.
  const String& Text(std::int32_t days) {
    const auto found = texts_.find(days);
    if (found != texts_.end()) return found->second;
    return texts_.emplace(days, formatting_(days)).first->second;
  }

  // Forgets every text: for a formatting that changed (the C library's locale).
  void Clear() { texts_.clear(); }

 private:
  Formatting formatting_;
  std::unordered_map<std::int32_t, String> texts_;
};

// A day's text in any string type; files take bytes.
using DateMemo = BasicDateMemo<std::string>;

}  // namespace pdb
