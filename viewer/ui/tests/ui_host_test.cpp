// The host's file dialogs match database names whatever their case.
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "viewer/ui/ui_host.h"

namespace {

TEST(AnyCaseNameFilters, MatchEveryCaseOfThePatternsAndKeepTheDescriptions) {
  const QStringList filters =
      viewer_ui::AnyCaseNameFilters({"RUV2 Files (ruv_w_db.pdb)", "All files (*)", "Text files (*.txt *.csv)"});
  ASSERT_EQ(filters.size(), 3);
  EXPECT_TRUE(filters[0].startsWith("RUV2 Files ("));
  EXPECT_EQ(filters[1], "All files (*)");
  const QString ruv2 = filters[0].mid(12, filters[0].size() - 13);
  const QRegularExpression pattern(QRegularExpression::wildcardToRegularExpression(ruv2));
  for (const char* name : {"ruv_w_db.pdb", "RUV_W_DB.PDB", "Ruv_W_Db.Pdb"}) {
    EXPECT_TRUE(pattern.match(name).hasMatch()) << name;
  }
  EXPECT_FALSE(pattern.match("ruvdb.pdb").hasMatch());
  const QStringList text = filters[2].mid(12, filters[2].size() - 13).split(' ');
  ASSERT_EQ(text.size(), 2);
  EXPECT_TRUE(QRegularExpression(QRegularExpression::wildcardToRegularExpression(text[1])).match("OUT.CSV").hasMatch());
}

}  // namespace
