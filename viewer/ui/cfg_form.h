// The configuration dialog: the decimals of every amount and rate, and the
// character that stands for a note's line feed in an export. The main window
// hands it the two program-wide settings before each showing and takes them
// back after OK.
#pragma once

#include <cstdint>
#include <optional>

#include "viewer/ui/design_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace viewer_ui {

class UiHost;

// The decimal integer at the start of `text`: leading digits with an
// optional sign; no digits give 0.
std::int32_t LeadingInteger(const QString& text);
// The separator setting for `text`: its first character as the Windows-1252
// byte, sign-extended; 0 for an empty text; nothing when the code page
// cannot hold the character.
std::optional<std::int32_t> SeparatorSetting(const QString& text);

// The settings the dialog edits.
struct ConfigValues {
  std::int32_t Precision = 1;
  std::int32_t ExportDelimiter = '|';

  friend bool operator==(const ConfigValues&, const ConfigValues&) = default;
};

class TConfigForm final : public DesignDialog {
 public:
  explicit TConfigForm(UiHost& host, QWidget* parent = nullptr);

  // The settings the next showing starts from.
  void Prepare(const ConfigValues& values) { values_ = values; }
  // After OK, the settings the user left; else those handed in.
  const ConfigValues& Values() const { return values_; }

 private:
  void FormShow() override;
  // False (and a message) when the separator cannot be stored: the dialog
  // then stays open.
  bool Button1Click();

  // ---- controls, in the order of their design -----------------------------
  QComboBox* Separator;
  QLineEdit* Precision;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Button1;
  QPushButton* Button2;

  ConfigValues values_;
  UiHost& host_;
};

}  // namespace viewer_ui
