#include "viewer/data/note_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NoteStore, CopiesStayValidAcrossManyAndLongNotes) {
  NoteStore store;
  EXPECT_EQ(store.Copy(""), nullptr);
  std::vector<std::pair<const char*, std::string>> kept;
  for (int i = 0; i < 5000; ++i) {
    // Mostly short notes, with now and then one longer than a block's quarter.
    const std::string text = i % 997 == 0 ? std::string(40000, 'L') : "note " + std::to_string(i) + "\nline";
    kept.emplace_back(store.Copy(text), text);
  }
  for (const auto& [copy, text] : kept) ASSERT_EQ(std::string(copy), text);
  store.Clear();
  EXPECT_STREQ(store.Copy("again"), "again");
}

}  // namespace
