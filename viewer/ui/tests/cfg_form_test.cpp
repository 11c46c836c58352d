// The configuration dialog on real widgets: what it shows, and what OK
// stores from the precision and separator texts the user leaves in it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include "viewer/ui/cfg_form.h"
#include "viewer/ui/tests/dialog_environment.h"
#include "viewer/ui/tests/find_control.h"

namespace {

using ui_testing::Find;
using viewer_ui::TConfigForm;

class ConfigFormTest : public testing::Test {
 protected:
  ConfigFormTest() : form(host) {}
  ~ConfigFormTest() override { form.hide(); }

  // Shows the dialog on the settings as they stand.
  void Show() {
    form.Prepare({precision, delimiter});
    form.show();
  }
  QLineEdit* PrecisionEdit() const { return Find<QLineEdit>(form, "Precision"); }
  QComboBox* Separator() const { return Find<QComboBox>(form, "Separator"); }
  // Clicks the button and takes what the dialog hands back (after Cancel
  // or a refusal, what it was handed).
  void Click(const char* button) {
    Find<QPushButton>(form, button)->click();
    precision = form.Values().Precision;
    delimiter = form.Values().ExportDelimiter;
  }

  std::int32_t precision = 1;
  std::int32_t delimiter = '|';
  dialog_testing::RecordingHost host;
  TConfigForm form;
};

TEST_F(ConfigFormTest, ShowsTheSettingsAndTheSeparatorChoices) {
  precision = -1;
  delimiter = static_cast<signed char>('\xE9');
  Show();
  EXPECT_EQ(PrecisionEdit()->text(), "-1");
  EXPECT_EQ(Separator()->currentText(), QString::fromUtf8("é"));
  EXPECT_EQ(Separator()->count(), 3);
  EXPECT_EQ(Separator()->itemText(0), "|");
  EXPECT_EQ(Separator()->itemText(1), "^");
  EXPECT_EQ(Separator()->itemText(2), "#");
  EXPECT_EQ(PrecisionEdit()->maxLength(), 2);
  EXPECT_EQ(Separator()->lineEdit()->maxLength(), 1);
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
    Show();
    PrecisionEdit()->setText(c.precision_text);
    Separator()->setEditText(c.separator_text);
    Click("Button1");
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
    Show();
    EXPECT_EQ(PrecisionEdit()->text(), QString::number(stored));
    Click("Button1");
    EXPECT_EQ(precision, stored);
  }
}

TEST_F(ConfigFormTest, ChoosingAnItemStoresIt) {
  Show();
  Separator()->setCurrentIndex(1);
  Click("Button1");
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
    Show();
    PrecisionEdit()->setText("4");
    Separator()->setEditText(text);
    Click("Button1");
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(precision, 1);
    EXPECT_EQ(delimiter, '|');
    ASSERT_EQ(host.messages.size(), 1U);
    EXPECT_TRUE(host.messages[0].contains(named)) << host.messages[0].toStdString();
    form.hide();
  }
}

TEST_F(ConfigFormTest, CancelChangesNothing) {
  Show();
  PrecisionEdit()->setText("5");
  Separator()->setEditText("#");
  Click("Button2");
  EXPECT_EQ(form.result(), QDialog::Rejected);
  EXPECT_EQ(precision, 1);
  EXPECT_EQ(delimiter, '|');
}

TEST_F(ConfigFormTest, NoSeparatorShowsEmptyAndStaysNone) {
  delimiter = 0;
  Show();
  EXPECT_EQ(Separator()->currentText(), "");
  Click("Button1");
  EXPECT_EQ(delimiter, 0);
}

}  // namespace
