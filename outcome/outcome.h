// One way for every layer to say that something may fail: a Result holds
// either the value asked for or the Failure that kept it from being made.
// The part of C++23's std::expected<T, Failure> this code uses, so that it
// can give way to the standard type once the project's compilers have it.
// [[nodiscard]]: a failure cannot be lost by leaving a result unread.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

namespace outcome {

// Why something could not be done, worded for the person who asked by the
// layer that failed; a caller may put what it knows around the message.
struct Failure {
  std::string message;

  friend bool operator==(const Failure&, const Failure&) = default;
};

template <typename T = void>
class [[nodiscard]] Result {
 public:
  // A value, or anything a value can be made from.
  template <typename U = T>
    requires(std::is_constructible_v<T, U &&> && !std::is_same_v<std::remove_cvref_t<U>, Result> &&
             !std::is_same_v<std::remove_cvref_t<U>, Failure>)
  Result(U&& value) : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // The value; std::bad_variant_access when there is none.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  template <typename U>
  T value_or(U&& fallback) const& {
    return ok() ? value() : static_cast<T>(std::forward<U>(fallback));
  }

  // The failure; std::bad_variant_access when there is none.
  const Failure& failure() const { return std::get<1>(state_); }

  friend bool operator==(const Result&, const Result&) = default;
  // As std::expected compares: equal to a value only when it holds one.
  friend bool operator==(const Result& result, const T& value) { return result.ok() && result.value() == value; }
  friend bool operator==(const Result& result, const Failure& failure) {
    return !result.ok() && result.failure() == failure;
  }

 private:
  std::variant<T, Failure> state_;
};

// Success, or why not.
template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;  // success
  Result(Failure failure) : failure_(std::move(failure)) {}

  bool ok() const { return !failure_.has_value(); }
  explicit operator bool() const { return ok(); }

  // The failure; std::bad_optional_access when there is none.
  const Failure& failure() const { return failure_.value(); }

  friend bool operator==(const Result&, const Result&) = default;
  friend bool operator==(const Result& result, const Failure& failure) {
    return !result.ok() && result.failure() == failure;
  }

 private:
  std::optional<Failure> failure_;
};

// For test reports and logs: the value's kind of success, or the message.
template <typename T>
std::ostream& operator<<(std::ostream& out, const Result<T>& result) {
  if (!result.ok()) return out << "failure: " << result.failure().message;
  if constexpr (std::is_void_v<T>) {
    return out << "success";
  } else if constexpr (requires { out << result.value(); }) {
    return out << "success: " << result.value();
  } else {
    return out << "success";
  }
}

}  // namespace outcome
