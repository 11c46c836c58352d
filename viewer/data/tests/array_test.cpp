#include "viewer/data/Array.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Item {
  int value;
};

std::vector<int> Values(const Array<Item>& a) {
  std::vector<int> out;
  for (const Item& i : a) out.push_back(i.value);
  return out;
}

TEST(Array, GrowsByItsStep) {
  Array<Item> a(0, nullptr, 8);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.items(), nullptr);
  std::vector<int> capacities;
  for (int i = 0; i < 17; ++i) {
    a.Insert(-1, {i});
    capacities.push_back(a.capacity());
  }
  EXPECT_EQ(capacities[0], 8);
  EXPECT_EQ(capacities[7], 8);
  EXPECT_EQ(capacities[8], 16);  // the ninth element
  EXPECT_EQ(capacities[16], 24);
  EXPECT_EQ(a.count(), 17);
}

TEST(Array, InsertInsideMovesLaterElementsUpAndOutsideAppends) {
  Array<Item> a;
  EXPECT_EQ(a.Insert(-1, {1}), 0);
  EXPECT_EQ(a.Insert(1, {3}), 1);   // at count: append
  EXPECT_EQ(a.Insert(1, {2}), 1);   // inside
  EXPECT_EQ(a.Insert(99, {4}), 3);  // past count: append
  EXPECT_EQ(a.Insert(0, {0}), 0);
  EXPECT_EQ(Values(a), (std::vector<int>{0, 1, 2, 3, 4}));
}

TEST(Array, ClearKeepsOrReleasesStorage) {
  Array<Item> a;
  a.Insert(-1, {1});
  a.Clear(false);
  EXPECT_EQ(a.count(), 0);
  EXPECT_EQ(a.capacity(), 8);
  a.Clear(true);
  EXPECT_EQ(a.capacity(), 0);
  EXPECT_EQ(a.items(), nullptr);
}

TEST(Array, ExternalStorageIsUsedThenLeftToItsOwner) {
  Item storage[2] = {};
  Array<Item> a(2, storage, 8);
  EXPECT_TRUE(a.external());
  a.Insert(-1, {1});
  a.Insert(-1, {2});
  EXPECT_EQ(storage[1].value, 2);
  a.Clear(true);  // external storage is never released
  EXPECT_EQ(a.items(), storage);
  a.Insert(-1, {1});
  a.Insert(-1, {2});
  a.Insert(-1, {3});  // growth moves to storage of its own
  EXPECT_FALSE(a.external());
  EXPECT_EQ(a.capacity(), 10);
  EXPECT_EQ(Values(a), (std::vector<int>{1, 2, 3}));
}

TEST(Array, ReserveAllocatesOnceAndKeepsElements) {
  Array<Item> a;
  a.Insert(-1, {7});
  a.Reserve(1000);
  const Item* items = a.items();
  for (int i = 1; i < 1000; ++i) a.Insert(-1, {i});
  EXPECT_EQ(a.items(), items);
  EXPECT_EQ(a.capacity(), 1000);
  EXPECT_EQ(a[0].value, 7);
  a.Reserve(10);  // never shrinks
  EXPECT_EQ(a.capacity(), 1000);
}

// A handheld's transactions take megabytes: growing from small storage to
// large, and from large to larger, keeps every element, and each storage
// goes back the way it came (the sanitizers check the pairing).
TEST(Array, LargeStorageKeepsElementsAcrossGrowthAndRelease) {
  struct Record {
    int value;
    char padding[220];
  };
  Array<Record> a;
  for (int i = 0; i < 100; ++i) a.Insert(-1, {i, {}});
  a.Reserve(20000);  // some 4.4 MB
  for (int i = 100; i < 20000; ++i) a.Insert(-1, {i, {}});
  a.Reserve(70000);
  a.Insert(-1, {20000, {}});
  ASSERT_EQ(a.count(), 20001);
  for (int i = 0; i < a.count(); ++i) ASSERT_EQ(a[i].value, i);
  a.Clear(true);
  EXPECT_EQ(a.items(), nullptr);
  a.Reserve(30000);  // large storage again, freed by the destructor
}

}  // namespace
