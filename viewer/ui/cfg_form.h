// The configuration dialog: the decimals of every amount and rate, and the
// character that stands for a note's line feed in an export. It edits the
// program-wide settings in place, on OK only.
#pragma once

#include <cstdint>
#include <optional>

#include <QDialog>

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

class TConfigForm final : public QDialog {
 public:
  TConfigForm(std::int32_t& precision, std::int32_t& export_delimiter, UiHost& host, QWidget* parent = nullptr);

  // ---- controls, in the order of their design -----------------------------
  QComboBox* Separator;
  QLineEdit* Precision;
  QLabel* Label1;
  QLabel* Label2;
  QPushButton* Button1;
  QPushButton* Button2;

  void FormShow();
  // False (and a message) when the separator cannot be stored: the dialog
  // then stays open.
  bool Button1Click();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  std::int32_t& precision_;
  std::int32_t& export_delimiter_;
  UiHost& host_;
};

}  // namespace viewer_ui
