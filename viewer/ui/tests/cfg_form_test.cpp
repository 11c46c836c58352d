// The configuration dialog on real widgets: what it shows, and what OK
// stores from the precision and separator texts the user leaves in it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "viewer/ui/cfg_form.h"
#include "viewer/ui/tests/dialog_environment.h"

namespace {

using viewer_ui::TConfigForm;

class ConfigFormTest : public testing::Test {
 protected:
  ConfigFormTest() : form(precision, delimiter, host) {}
  ~ConfigFormTest() override { form.hide(); }

  std::int32_t precision = 1;
  std::int32_t delimiter = '|';
  dialog_testing::RecordingHost host;
  TConfigForm form;
};

TEST_F(ConfigFormTest, ShowsTheSettingsAndTheSeparatorChoices) {
  precision = -1;
  delimiter = static_cast<signed char>('\xE9');
  form.show();
  EXPECT_EQ(form.Precision->text(), "-1");
  EXPECT_EQ(form.Separator->currentText(), QString::fromUtf8("é"));
  EXPECT_EQ(form.Separator->count(), 3);
  EXPECT_EQ(form.Separator->itemText(0), "|");
  EXPECT_EQ(form.Separator->itemText(1), "^");
  EXPECT_EQ(form.Separator->itemText(2), "#");
  EXPECT_EQ(form.Precision->maxLength(), 2);
  EXPECT_EQ(form.Separator->lineEdit()->maxLength(), 1);
}

TEST_F(ConfigFormTest, OkStoresWhatTheTextsHold) {
  struct Case {
    QString precision_text;
    QString separator_text;
    std::int32_t precision;
    std::int32_t delimiter;
  };
  const Case cases[] = {
      {"12", ",", 12, 44},
      {"-1", "^", -1, 94},
      {"", "", 0, 0},
      {"x", "|", 0, 124},
      {"3x", "#", 3, 35},
      {"+2", QString::fromUtf8("é"), 2, -23},  // above 127: sign-extended
      {"-", QString::fromUtf8("€"), 0, -128},  // the euro sign is byte 0x80 of the code page
  };
  for (const Case& c : cases) {
    form.show();
    form.Precision->setText(c.precision_text);
    form.Separator->setEditText(c.separator_text);
    form.Button1->click();
    EXPECT_EQ(form.result(), QDialog::Accepted) << c.precision_text.toStdString();
    EXPECT_EQ(precision, c.precision) << c.precision_text.toStdString();
    EXPECT_EQ(delimiter, c.delimiter) << c.separator_text.toStdString();
  }
  EXPECT_TRUE(host.messages.empty());
}

// The two-character limit is for typing: a stored precision longer than
// that shows whole, and OK without a change keeps it.
TEST_F(ConfigFormTest, APrecisionLongerThanTheEditsLimitSurvivesOk) {
  for (const std::int32_t stored : {123, -10}) {
    precision = stored;
    form.show();
    EXPECT_EQ(form.Precision->text(), QString::number(stored));
    form.Button1->click();
    EXPECT_EQ(precision, stored);
  }
}

TEST_F(ConfigFormTest, ChoosingAnItemStoresIt) {
  form.show();
  form.Separator->setCurrentIndex(1);
  form.Button1->click();
  EXPECT_EQ(delimiter, '^');
}

TEST_F(ConfigFormTest, ACharacterTheCodePageCannotHoldIsRefusedAndTheDialogStaysOpen) {
  struct Case {
    QString typed;
    QString named;
  };
  // An edit one character long keeps only the first half of a pair.
  const Case cases[] = {{QString::fromUtf8("Ω"), QString::fromUtf8("\"Ω\" (U+03A9)")}, {QString::fromUtf8("😀"), "U+D83D"}};
  for (const auto& [text, named] : cases) {
    host.messages.clear();
    form.show();
    form.Precision->setText("4");
    form.Separator->setEditText(text);
    form.Button1->click();
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(precision, 1);
    EXPECT_EQ(delimiter, '|');
    ASSERT_EQ(host.messages.size(), 1U);
    EXPECT_TRUE(host.messages[0].contains(named)) << host.messages[0].toStdString();
    form.hide();
  }
}

TEST_F(ConfigFormTest, CancelChangesNothing) {
  form.show();
  form.Precision->setText("5");
  form.Separator->setEditText("#");
  form.Button2->click();
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(precision, 1);
  EXPECT_EQ(delimiter, '|');
}

TEST_F(ConfigFormTest, NoSeparatorShowsEmptyAndStaysNone) {
  delimiter = 0;
  form.show();
  EXPECT_EQ(form.Separator->currentText(), "");
  form.Button1->click();
  EXPECT_EQ(delimiter, 0);
}

}  // namespace
