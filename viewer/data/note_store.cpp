/*
 * Packs notes one after another into 64 KB blocks. A block never moves or grows, so pointers
 * handed out stay good while the block list itself is reallocated.
 */
#include "viewer/data/note_store.h"

#include <cstring>

char* NoteStore::Copy(std::string_view text) {
  if (text.empty()) return nullptr;
  const std::size_t need = text.size() + 1;
  char* at;
  // That is above 16384 bytes with the NUL. next_ and left_ are untouched, so short notes go on
  // filling the current block.
  if (need > kBlockSize / 4) {  // a long note gets a block of its own
    blocks_.push_back(std::make_unique_for_overwrite<char[]>(need));
    at = blocks_.back().get();
  } else {
    if (need > left_) {
      blocks_.push_back(std::make_unique_for_overwrite<char[]>(kBlockSize));
      next_ = blocks_.back().get();
      left_ = kBlockSize;
    }
    at = next_;
    next_ += need;
    left_ -= need;
  }
  std::memcpy(at, text.data(), text.size());
  at[text.size()] = '\0';
  return at;
}

void NoteStore::Clear() {
  blocks_.clear();
  next_ = nullptr;
  left_ = 0;
}
