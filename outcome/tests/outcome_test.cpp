/*
 * Checks both forms of Result, with a value and without: what they hold, how they compare, what
 * the wrong accessor throws and how they print. Parse supplies successes and failures to the tests
 * that need an int.
 */
#include "outcome/outcome.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <variant>

namespace outcome {
namespace {

// Both returns convert implicitly, one through each constructor of Result. Text that is no number
// would make std::stoi throw instead of giving a Failure, so the tests pass digits or nothing.
Result<int> Parse(const std::string& text) {
  if (text.empty()) return Failure{"nothing to read"};
  return std::stoi(text);
}

TEST(Outcome, HoldsTheValueOrTheFailure) {
  const Result<int> read = Parse("42");
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, 42);
  EXPECT_EQ(read, 42);
  EXPECT_NE(read, 41);
  EXPECT_THROW((void)read.failure(), std::bad_variant_access);

  const Result<int> missing = Parse("");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.failure().message, "nothing to read");
  EXPECT_EQ(missing, Failure{"nothing to read"});
  EXPECT_EQ(missing.value_or(-1), -1);
  // Equal to no value at all, whatever value would stand for a failure.
  EXPECT_NE(missing, 0);
  EXPECT_THROW((void)missing.value(), std::bad_variant_access);
}

TEST(Outcome, SuccessWithoutAValue) {
  const Result<> done;
  EXPECT_TRUE(done.ok());
  EXPECT_EQ(done, Result<>());
  EXPECT_NE(done, Failure{""});  // an empty message is a failure all the same
  EXPECT_THROW((void)done.failure(), std::bad_optional_access);
  const Result<> failed = Failure{""};
  EXPECT_FALSE(failed.ok());
}

TEST(Outcome, ValuesThatOnlyMove) {
  Result<std::unique_ptr<int>> made = std::make_unique<int>(7);
  ASSERT_TRUE(made);
  // The move picks the rvalue operator*, which yields an rvalue to move from; the lvalue one would
  // ask for a copy, which unique_ptr lacks.
  const std::unique_ptr<int> taken = *std::move(made);
  EXPECT_EQ(*taken, 7);
}

TEST(Outcome, PrintsForTestReports) {
  std::ostringstream out;
  out << Parse("5") << "; " << Parse("") << "; " << Result<>();
  EXPECT_EQ(out.str(), "success: 5; failure: nothing to read; success");
}

}  // namespace
}  // namespace outcome
