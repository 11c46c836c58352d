// The main window and its four dialogs, as the window opens them, at the
// user's font size: at 9 points exactly as designed, at larger sizes every
// design size multiplied by the size over 9 points. Every caption fits the
// place its design gives it, no two controls overlap, and all are drawn in
// one font.
#include <gtest/gtest.h>

#include <map>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "viewer/ui/ruvview_form.h"
#include "viewer/ui/tests/find_control.h"
#include "viewer/view/settings_key.h"

namespace {

std::string Name(const QWidget& widget) {
  return widget.window()->objectName().toStdString() + "." + widget.objectName().toStdString();
}

// The width a control's caption needs: a label's or a check box's own hint
// (a box holds its indicator too); a push button's text and the style's
// margins (its hint holds a minimum width); a group box's title and its
// indent.
int NeededWidth(const QWidget& widget, const QString& caption) {
  QString shown = caption;
  shown.remove('&');
  if (qobject_cast<const QLabel*>(&widget) != nullptr || qobject_cast<const QCheckBox*>(&widget) != nullptr) {
    return widget.sizeHint().width();
  }
  return widget.fontMetrics().horizontalAdvance(shown) + 12;
}

QString Caption(const QWidget& widget) {
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) return label->text();
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->title();
  return {};
}

// Where a control draws: a label or a check box as far as its caption
// reaches, anything else its whole place (the design lets some places meet).
QRect Drawn(const QWidget& widget) {
  QRect place = widget.geometry();
  if (qobject_cast<const QLabel*>(&widget) != nullptr || qobject_cast<const QCheckBox*>(&widget) != nullptr) {
    place.setWidth(std::min(place.width(), widget.sizeHint().width()));
  }
  return place;
}

// The designed controls of `window`: named children of the window or of one
// of its group boxes, shown.
std::vector<QWidget*> DesignedControls(QWidget& window) {
  std::vector<QWidget*> controls;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    const QWidget* parent = widget->parentWidget();
    if (widget->objectName().isEmpty() || !widget->isVisibleTo(&window)) continue;
    if (parent == &window || qobject_cast<const QGroupBox*>(parent) != nullptr) controls.push_back(widget);
  }
  return controls;
}

// The design's client sizes.
const std::map<std::string, QSize> kDesignSizes = {{"MVForm", {720, 460}},
                                                   {"FilterForm", {476, 301}},
                                                   {"ColumnsSetupForm", {593, 290}},
                                                   {"ConfigForm", {349, 159}},
                                                   {"AboutForm", {333, 151}}};

void ExpectLaidOut(QWidget& window, const QFontInfo& font, double scale) {
  const std::vector<QWidget*> controls = DesignedControls(window);
  ASSERT_FALSE(controls.empty()) << window.objectName().toStdString();
  const QSize design = kDesignSizes.at(window.objectName().toStdString());
  EXPECT_EQ(window.size(), QSize(qRound(design.width() * scale), qRound(design.height() * scale)))
      << window.objectName().toStdString();
  for (const QWidget* control : controls) {
    const QFontInfo drawn(control->font());
    EXPECT_EQ(drawn.family(), font.family()) << Name(*control);
    EXPECT_EQ(drawn.pixelSize(), font.pixelSize()) << Name(*control);
    const QString caption = Caption(*control);
    if (!caption.isEmpty()) {
      EXPECT_LE(NeededWidth(*control, caption), control->width()) << Name(*control);
    }
    const QRect place(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(window.rect().contains(place)) << Name(*control);
    for (const QWidget* other : controls) {
      if (other != control && other->parentWidget() == control->parentWidget()) {
        EXPECT_FALSE(Drawn(*control).intersects(Drawn(*other))) << Name(*control) << " / " << Name(*other);
      }
    }
  }
}

// Checks each dialog the window runs, then cancels it.
class CheckingHost final : public viewer_ui::UiHost {
 public:
  int RunModal(QDialog& dialog) override {
    dialog.show();
    ExpectLaidOut(dialog, QFontInfo(main_font), scale);
    checked.push_back(dialog.objectName().toStdString());
    dialog.reject();
    return viewer_ui::kModalCancel;
  }
  void ShowMessage(QWidget*, const QString&, const QString& text, viewer_ui::MessageKind) override {
    ADD_FAILURE() << text.toStdString();
  }
  std::optional<QString> ChooseFileToOpen(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }
  std::optional<QString> ChooseFileToSave(QWidget*, const viewer_ui::FileChoice&) override { return std::nullopt; }

  QFont main_font;
  double scale = 1;
  std::vector<std::string> checked;
};

// The user's font, as a desktop sets it: its typeface at a size in points.
class Captions : public testing::TestWithParam<double> {
 protected:
  Captions() {
    QFont user = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    user.setPointSizeF(GetParam());
    QApplication::setFont(user);
  }
  ~Captions() override { QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)); }
};

TEST_P(Captions, FitTheirControlsInTheOneFontOfAllWindows) {
  CheckingHost host;
  host.scale = GetParam() / 9;
  viewer_view::MemorySettingsKey settings;
  viewer_ui::TMVForm form(host, {.settings = &settings, .palm_desktop_file = {}});
  form.show();
  host.main_font = ui_testing::Find<QPushButton>(form, "OpenBtn")->font();
  ExpectLaidOut(form, QFontInfo(host.main_font), host.scale);
  // The design font, grown with the user's.
  EXPECT_LE(QFontMetrics(host.main_font).height(), 13 * host.scale);
  EXPECT_GE(QFontMetrics(host.main_font).height(), 0.75 * 13 * host.scale);
  // The columns dialog twice: its export caption is the longer one.
  for (const char* button : {"FilterBtn", "ColumnsBtn", "ExportBtn", "CfgBtn", "AboutBtn"}) {
    ui_testing::Find<QPushButton>(form, button)->click();
  }
  EXPECT_EQ(host.checked, (std::vector<std::string>{"FilterForm", "ColumnsSetupForm", "ColumnsSetupForm",
                                                    "ConfigForm", "AboutForm"}));
}

INSTANTIATE_TEST_SUITE_P(AtTheUsersSize, Captions, testing::Values(9.0, 12.0, 14.0, 18.0),
                         [](const testing::TestParamInfo<double>& info) {
                           return std::to_string(static_cast<int>(info.param)) + "pt";
                         });

}  // namespace
