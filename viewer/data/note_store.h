// The notes of the data set's records. They live in a few large blocks, so a
// load makes few allocations and Clear frees them without visiting records.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

class NoteStore {
 public:
  // A NUL-terminated copy that lives until Clear; null for an empty text.
  char* Copy(std::string_view text);
  void Clear();

 private:
  static constexpr std::size_t kBlockSize = 64 * 1024;
  std::vector<std::unique_ptr<char[]>> blocks_;
  char* next_ = nullptr;  // free room at the end of the current block
  std::size_t left_ = 0;
};
