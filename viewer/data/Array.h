// A growable array of plain records, copied bytewise in and out. It grows by
// a fixed step; loaders that know their element count reserve it up front.
#pragma once

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include <sys/mman.h>

template <typename T>
class Array {
  static_assert(std::is_trivially_copyable_v<T>, "Array holds plain records only");

 public:
  // With `storage` the array starts on the caller's memory and never frees it.
  explicit Array(std::int32_t capacity = 0, T* storage = nullptr, std::int32_t delta = 8)
      : external_(storage != nullptr),
        items_(storage),
        capacity_(capacity > 0 || storage != nullptr ? capacity : 0),
        delta_(delta) {
    if (items_ == nullptr && capacity_ > 0) items_ = Allocate(capacity_);
  }
  virtual ~Array() { Release(); }

  Array(const Array&) = delete;
  Array& operator=(const Array&) = delete;

  // Copies `item` in at `pos`, moving later elements up; a `pos` outside
  // 0..count-1 appends. Returns the index the item landed at.
  std::int32_t Insert(std::int32_t pos, const T& item) {
    Grow(1);
    if (pos < 0 || pos >= count_) pos = count_;
    else std::memmove(items_ + pos + 1, items_ + pos, sizeof(T) * static_cast<std::size_t>(count_ - pos));
    std::memcpy(items_ + pos, &item, sizeof(T));
    ++count_;
    return pos;
  }

  // Appends `n` elements whose bytes the caller then writes, and returns the
  // first: for loaders that fill records in place instead of copying them in.
  T* Append(std::int32_t n) {
    Grow(n);
    T* first = items_ + count_;
    count_ += n;
    return first;
  }

  // Empties the array; with `release` its own storage is freed as well.
  void Clear(bool release) {
    count_ = 0;
    if (release && !external_) {
      Release();
      items_ = nullptr;
      capacity_ = 0;
    }
  }

  // Makes room for at least `capacity` elements in one allocation.
  void Reserve(std::int32_t capacity) {
    if (capacity > capacity_) Reallocate(capacity);
  }

  // Exchanges the two arrays' elements and storage; nothing is copied.
  void Swap(Array& other) noexcept {
    std::swap(external_, other.external_);
    std::swap(items_, other.items_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(delta_, other.delta_);
  }

  std::int32_t count() const { return count_; }
  std::int32_t capacity() const { return capacity_; }
  std::int32_t delta() const { return delta_; }
  bool external() const { return external_; }
  const T* items() const { return items_; }

  T& operator[](std::int32_t i) { return items_[i]; }
  const T& operator[](std::int32_t i) const { return items_[i]; }
  T* begin() { return items_; }
  T* end() { return items_ + count_; }
  const T* begin() const { return items_; }
  const T* end() const { return items_ + count_; }

 private:
  static constexpr std::size_t kHugePage = 2 << 20;
  static std::size_t Bytes(std::int32_t n) { return sizeof(T) * static_cast<std::size_t>(n); }

  // A handheld's transactions (15 MB) on huge pages where the system has
  // them: each fresh page costs a fault, and a huge page is 512 of them.
  static T* Allocate(std::int32_t n) {
    const std::size_t bytes = Bytes(n);
    if (bytes < kHugePage) return static_cast<T*>(::operator new(bytes));
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void* items = ::operator new(rounded, std::align_val_t{kHugePage});
    madvise(items, rounded, MADV_HUGEPAGE);
    return static_cast<T*>(items);
  }

  void Release() {
    if (external_ || items_ == nullptr) return;
    if (Bytes(capacity_) < kHugePage) {
      ::operator delete(items_);
    } else {
      ::operator delete(items_, std::align_val_t{kHugePage});
    }
  }

  void Grow(std::int32_t n) {
    if (count_ + n <= capacity_) return;
    const std::int32_t step = n > delta_ ? n : delta_;
    if (capacity_ > std::numeric_limits<std::int32_t>::max() - step) throw std::length_error("Array");
    Reallocate(capacity_ + step);
  }

  void Reallocate(std::int32_t capacity) {
    T* fresh = Allocate(capacity);
    if (count_ > 0) std::memcpy(fresh, items_, sizeof(T) * static_cast<std::size_t>(count_));
    Release();
    items_ = fresh;
    capacity_ = capacity;
    external_ = false;
  }

  bool external_;
  T* items_;
  std::int32_t count_ = 0;
  std::int32_t capacity_;
  std::int32_t delta_;
};
