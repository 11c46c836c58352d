#include "viewer/export/transaction_id.h"

#include <gtest/gtest.h>

#include "testing/view_fixture.h"

namespace viewer_export {
namespace {

using namespace view_testing;

// Records without a unique ID of their own (none, or one another record
// shares) take IDs of their content: the same after other records are
// purged, a count telling equal records apart. The purged record differs
// from the twins in its amount alone, so that an ID blind to the amount
// counts it among them and renumbers them once it is gone.
TEST(TransactionIds, WithoutUniqueIdsTheContentGivesThem) {
  const auto build = [](MoneyData& data, bool with_purged) {
    Household(data);
    data.AppendRecord(Payment(-1, "own"), "", {0x10});
    if (with_purged) data.AppendRecord(Payment(-2, "twin"), "", {});
    data.AppendRecord(Payment(-3, "twin"), "", {});
    data.AppendRecord(Payment(-3, "twin"), "", {});
    data.AppendRecord(Payment(-4, "shared"), "", {0x20});
    data.AppendRecord(Payment(-5, "shared too"), "note", {0x20});
  };
  MoneyData before, after;
  build(before, true);
  build(after, false);
  const TransactionIds first(before), second(after);
  EXPECT_EQ(first[0], "16");
  EXPECT_EQ(first[1].size(), 17u);
  EXPECT_EQ(first[1][0], 'C');
  EXPECT_EQ(first[3], first[2] + "-2");
  for (std::int32_t i = 1; i < 5; ++i) EXPECT_EQ(second[i], first[i + 1]) << i;
  EXPECT_NE(first[4], first[5]);
  EXPECT_NE(first[1], first[2]);
}

}  // namespace
}  // namespace viewer_export
