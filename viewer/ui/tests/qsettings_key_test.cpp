// The settings file of the window: each kind of value comes back as written.
#include "viewer/ui/qsettings_key.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <vector>

#include "viewer/view/columns.h"

namespace viewer_ui {
namespace {

TEST(QSettingsKey, KeepsEachKindOfValue) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath("RUVViewer2.ini");
  // Holds a zero byte and bytes above 127, which a detour through text could lose. The first four
  // bytes are a little-endian 3; the three left over are too few for a column entry.
  const std::vector<std::uint8_t> binary = {3, 0, 0, 0, 0xFF, 0x00, 0x80};
  {
    QSettingsKey key(file);
    key.WriteBinary("Columns", binary);
    key.WriteInteger("FilterDateState", -4);
    key.WriteText("LastAccount", "   ");
    key.WriteText("FilterTrip", "Caf\xE9 \x80");
  }
  // The writing key is gone by now, so the values come back through a second object over the same
  // file.
  const QSettingsKey key(file);
  EXPECT_TRUE(key.ValueExists("Columns"));
  EXPECT_FALSE(key.ValueExists("Precision"));
  EXPECT_EQ(key.DataSize("Columns"), 7);
  // A text value has no binary size: it gives -1, just as a missing value does.
  EXPECT_EQ(key.DataSize("LastAccount"), -1);
  EXPECT_EQ(key.DataSize("Precision"), -1);
  std::vector<std::uint8_t> buffer(7);
  EXPECT_EQ(key.ReadBinary("Columns", buffer), 7);
  EXPECT_EQ(buffer, binary);
  EXPECT_EQ(key.ReadInteger("FilterDateState"), -4);
  EXPECT_EQ(key.ReadInteger("Precision"), std::nullopt);
  EXPECT_EQ(key.ReadText("LastAccount"), "   ");
  // The bytes E9 and 80 are not valid UTF-8 here, so the text must be kept byte for byte.
  EXPECT_EQ(key.ReadText("FilterTrip"), "Caf\xE9 \x80");
  EXPECT_EQ(key.ReadText("Precision"), std::nullopt);

  viewer_view::ColumnList list;
  viewer_view::ReadColumnList(key, "Columns", list, viewer_view::KindBit(viewer_view::ListKind::View));
  EXPECT_EQ(list.count(), 0);  // a count of 3 with no whole entry
}

}  // namespace
}  // namespace viewer_ui
