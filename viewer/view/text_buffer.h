// Text built from many short pieces: a list fill or an export appends
// millions of them, and std::string's append is a library call (and a
// memmove) each time. Here pieces of up to 16 bytes are copied inline.
#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace viewer_view {

class TextBuffer {
 public:
  void append(std::string_view text) {
    const std::size_t n = text.size();
    if (n > storage_.size() - size_) Grow(n);
    Copy(storage_.data() + size_, text.data(), n);
    size_ += n;
  }
  void append(const char* first, const char* last) { append(std::string_view(first, static_cast<std::size_t>(last - first))); }
  void append(std::size_t count, char c) {
    if (count > storage_.size() - size_) Grow(count);
    std::memset(storage_.data() + size_, c, count);
    size_ += count;
  }
  void push_back(char c) {
    if (size_ == storage_.size()) Grow(1);
    storage_[size_++] = c;
  }

  // Room for `n` more bytes, to be written in place and then kept by Commit.
  char* Extend(std::size_t n) {
    if (n > storage_.size() - size_) Grow(n);
    return storage_.data() + size_;
  }
  void Commit(const char* end) { size_ = static_cast<std::size_t>(end - storage_.data()); }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  const char* data() const { return storage_.data(); }
  std::string_view view() const { return {storage_.data(), size_}; }
  std::string str() const { return std::string(view()); }
  void clear() { size_ = 0; }
  // Drops everything after the first `size` bytes.
  void truncate(std::size_t size) {
    if (size < size_) size_ = size;
  }
  void reserve(std::size_t capacity) {
    if (capacity > storage_.size()) storage_.resize(capacity);
  }

 private:
  static void Copy(char* to, const char* from, std::size_t n) {
    // Two fixed-size copies that may overlap cover n bytes without reading
    // outside them; the compiler turns each into plain loads and stores.
    if (n >= 8 && n <= 16) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 2) {
      std::memcpy(to, from, 2);
      std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
      *to = *from;
    }
  }

  void Grow(std::size_t n) {
    const std::size_t wanted = size_ + n;
    storage_.resize(wanted > 2 * storage_.size() ? wanted : 2 * storage_.size() + 64);
  }

  std::string storage_;  // all of it usable; size_ bytes in use
  std::size_t size_ = 0;
};

}  // namespace viewer_view
