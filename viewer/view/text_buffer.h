// Text built from many short pieces: a list fill or an export appends
// millions of them, and std::string's append is a library call (and a
// memmove) each time. Here pieces of up to 16 bytes are copied inline.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace viewer_view {

class TextBuffer {
 public:
  TextBuffer() = default;
  TextBuffer(const TextBuffer&) = delete;
  TextBuffer& operator=(const TextBuffer&) = delete;

  void append(std::string_view text) {
    const std::size_t n = text.size();
    if (n > static_cast<std::size_t>(limit_ - end_)) Grow(n);
    Copy(end_, text.data(), n);
    end_ += n;
  }
  void append(const char* first, const char* last) {
    append(std::string_view(first, static_cast<std::size_t>(last - first)));
  }
  void append(std::size_t count, char c) {
    if (count > static_cast<std::size_t>(limit_ - end_)) Grow(count);
    std::memset(end_, c, count);
    end_ += count;
  }
  void push_back(char c) {
    if (end_ == limit_) Grow(1);
    *end_++ = c;
  }
  // Room for `n` more bytes, to be written in place and then kept by Commit.
  char* Extend(std::size_t n) {
    if (n > static_cast<std::size_t>(limit_ - end_)) Grow(n);
    return end_;
  }
  void Commit(char* end) { end_ = end; }

  std::size_t size() const { return static_cast<std::size_t>(end_ - begin_.get()); }
  bool empty() const { return end_ == begin_.get(); }
  std::string_view view() const { return {begin_.get(), size()}; }
  std::string str() const { return std::string(view()); }
  void clear() { end_ = begin_.get(); }
  // Drops everything after the first `size` bytes.
  void truncate(std::size_t size) {
    if (size < this->size()) end_ = begin_.get() + size;
  }
  void reserve(std::size_t capacity) {
    if (capacity > static_cast<std::size_t>(limit_ - begin_.get())) Grow(capacity - size());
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
    const std::size_t used = size(), capacity = static_cast<std::size_t>(limit_ - begin_.get());
    const std::size_t wanted = used + n > 2 * capacity ? used + n : 2 * capacity + 64;
    std::unique_ptr<char[]> bigger(new char[wanted]);
    if (used > 0) std::memcpy(bigger.get(), begin_.get(), used);
    begin_ = std::move(bigger);
    end_ = begin_.get() + used;
    limit_ = begin_.get() + wanted;
  }

  std::unique_ptr<char[]> begin_;
  char* end_ = nullptr;
  char* limit_ = nullptr;
};

}  // namespace viewer_view
