/*
 * Checks the big-endian readers against bytes written out by hand, then uses those readers to
 * check the writers.
 */
#include "formats/pdb/big_endian.h"

#include <gtest/gtest.h>

namespace pdb {
namespace {

TEST(BigEndian, ReadsMostSignificantByteFirst) {
  const std::uint8_t bytes[] = {0x88, 0xF8, 0x12, 0x34};
  EXPECT_EQ(ReadBE16(bytes), 0x88F8u);
  EXPECT_EQ(ReadBE24(bytes), 0x88F812u);
  EXPECT_EQ(ReadBE32(bytes), 0x88F81234u);
}

TEST(BigEndian, DoublesAreIeeeWithTheSignByteFirst) {
  const std::uint8_t one[] = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  // 0xC004 is a set sign bit, exponent 0x400 (a factor of 2) and fraction .25: -(1.25 * 2).
  const std::uint8_t minus_two_and_half[] = {0xC0, 0x04, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(ReadBEDouble(one), 1.0);
  EXPECT_EQ(ReadBEDouble(minus_two_and_half), -2.5);
}

TEST(BigEndian, WritersAreTheReadersInverse) {
  std::uint8_t buffer[8] = {};
  WriteBE24(buffer, 0xABCDEF);
  EXPECT_EQ(ReadBE24(buffer), 0xABCDEFu);
  WriteBEDouble(buffer, -1234.56);
  EXPECT_EQ(ReadBEDouble(buffer), -1234.56);
  // The first character lands in the highest byte: 'R' is 0x52.
  EXPECT_EQ(FourCC("RUV2"), 0x52555632u);
}

}  // namespace
}  // namespace pdb
