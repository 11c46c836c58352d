// The folders opened last: their order, their limit, and the settings value
// they are kept in, read back whatever a hand left in it.
#include "viewer/ui/recent_folders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "viewer/view/path_bytes.h"

namespace viewer_ui {
namespace {

std::vector<std::uint8_t> Bytes(std::string_view text) { return {text.begin(), text.end()}; }

TEST(RecentFolders, NewestFirstEachOnceAtMostEight) {
  RecentFolders recent;
  for (int i = 0; i < 10; ++i) recent.Add({QStringLiteral("/f%1").arg(i), kSecondGeneration});
  recent.Add({"/f5", kSecondGeneration});  // opened again: up to the top
  recent.Add({"/f5", kFirstGeneration});   // the other generation's files: an entry of its own
  std::vector<FolderToOpen> expected = {{"/f5", kFirstGeneration}, {"/f5", kSecondGeneration},
                                        {"/f9", kSecondGeneration}, {"/f8", kSecondGeneration},
                                        {"/f7", kSecondGeneration}, {"/f6", kSecondGeneration},
                                        {"/f4", kSecondGeneration}, {"/f3", kSecondGeneration}};
  EXPECT_EQ(recent.Entries(), expected);
}

TEST(RecentFolders, TheSettingsValueComesBackAndWhatCannotBeReadIsSkipped) {
  RecentFolders recent;
  recent.Add({QString::fromUtf8("/home/ann/Palm Users, Müller/backup"), kSecondGeneration});
  recent.Add({"/old", kFirstGeneration});
  const std::vector<std::uint8_t> stored = recent.Encode();
  constexpr char kExpected[] = "1/old\0" "0/home/ann/Palm Users, M\xC3\xBCller/backup";  // and its NUL
  EXPECT_EQ(stored, Bytes(std::string_view(kExpected, sizeof kExpected)));
  EXPECT_EQ(RecentFolders::Decode(stored).Entries(), recent.Entries());

  // A name in another encoding keeps its bytes both ways.
  constexpr char kLatin1[] = "0/home/ann/caf\xE9";
  const RecentFolders other = RecentFolders::Decode(Bytes(std::string_view(kLatin1, sizeof kLatin1)));
  ASSERT_EQ(other.Entries().size(), 1u);
  EXPECT_EQ(viewer_view::PathOfText(other.Entries()[0].folder), std::filesystem::path("/home/ann/caf\xE9"));
  EXPECT_EQ(other.Encode(), Bytes(std::string_view(kLatin1, sizeof kLatin1)));

  // A bad generation, an empty path, no terminator at the end.
  const std::vector<std::uint8_t> damaged = Bytes(std::string("2/x\0" "0\0" "\0" "1/y\0" "0/z", 14));
  EXPECT_EQ(RecentFolders::Decode(damaged).Entries(),
            (std::vector<FolderToOpen>{{"/y", kFirstGeneration}, {"/z", kSecondGeneration}}));
  EXPECT_TRUE(RecentFolders::Decode({}).Entries().empty());
}

}  // namespace
}  // namespace viewer_ui
