// Text built from many short pieces: a list fill or an export appends
// millions of them. A reused buffer that only grows, with the append
// std::string offers but without its terminator and small-string checks.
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
    if (n > 0) std::memcpy(end_, text.data(), n);
    end_ += n;
  }
  void append(const char* first, const char* last) {
    append(std::string_view(first, static_cast<std::size_t>(last - first)));
  }
  void append(std::size_t count, char c) {
    if (count == 0) return;  // an empty buffer has no storage to point memset at
    if (count > static_cast<std::size_t>(limit_ - end_)) Grow(count);
    std::memset(end_, c, count);
    end_ += count;
  }
  // Room for `n` more bytes, to be written in place and kept by Filled:
  // a text of several pieces then costs one capacity check and no copies.
  char* Room(std::size_t n) {
    if (n > static_cast<std::size_t>(limit_ - end_)) Grow(n);
    return end_;
  }
  // Keeps the first `n` bytes written at the last Room (at most its `n`).
  void Filled(std::size_t n) { end_ += n; }
  void push_back(char c) {
    if (end_ == limit_) Grow(1);
    *end_++ = c;
  }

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
