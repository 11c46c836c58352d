// Every window of the viewer as a keyboard or screen reader user meets it:
// the main window, its four dialogs, Find and Reports, each opened as its
// button or key opens it. No window gives one mnemonic letter to two
// controls, every control has a name a screen reader can say, and the
// focused control is plainly marked from the moment a window opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

class EveryWindowTest : public testing::Test, public WindowTest {
 protected:
  // Opens each window in turn and hands it to `visit` while it shows: the
  // main window, the filter dialog, the columns dialog as Columns and as
  // Export open it, the configuration and About dialogs, Find and Reports.
  std::vector<std::string> VisitEveryWindow(const std::function<void(QWidget&)>& visit) {
    std::vector<std::string> visited;
    const auto see = [&](QWidget& window) {
      visited.push_back(window.objectName().toStdString());
      visit(window);
    };
    OpenSmall();
    ShowActive();
    see(*form);
    for (const char* button : {"FilterBtn", "ColumnsBtn", "ExportBtn", "CfgBtn", "AboutBtn"}) {
      host.modal_answers.push_back([&see](QDialog& dialog) { see(dialog); });
      Button(button)->click();
    }
    for (const auto& [command, name] :
         {std::pair{"FindAction", "FindForm"}, std::pair{"ReportsAction", "ReportsForm"}}) {
      Control<QAction>(command)->trigger();
      QWidget* window = form->findChild<QWidget*>(QString::fromLatin1(name));
      if (window == nullptr || !window->isVisible()) {
        ADD_FAILURE() << command << " opened no window";
        continue;
      }
      see(*window);
      window->close();
    }
    return visited;
  }
};

const std::vector<std::string> kEveryWindow = {"MVForm",     "FilterForm", "ColumnsSetupForm", "ColumnsSetupForm",
                                               "ConfigForm", "AboutForm",  "FindForm",         "ReportsForm"};

std::string Name(const QWidget& window, const QWidget& control) {
  return window.objectName().toStdString() + "." + control.objectName().toStdString();
}

// The controls of `window` that show: those of its own, not those of other
// windows it owns.
std::vector<QWidget*> Shown(QWidget& window) {
  std::vector<QWidget*> shown;
  for (QWidget* widget : window.findChildren<QWidget*>()) {
    if (widget->window() == &window && widget->isVisibleTo(&window)) shown.push_back(widget);
  }
  return shown;
}

QString Caption(const QWidget& widget) {
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) return button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(&widget)) return box->title();
  if (const auto* label = qobject_cast<const QLabel*>(&widget); label != nullptr && label->buddy() != nullptr) {
    return label->text();  // a label leads to its buddy
  }
  return {};
}

TEST_F(EveryWindowTest, NoWindowGivesOneMnemonicToTwoControls) {
  const std::vector<std::string> visited = VisitEveryWindow([](QWidget& window) {
    std::map<QString, std::vector<std::string>> controls_of;
    for (const QWidget* control : Shown(window)) {
      const QKeySequence mnemonic = QKeySequence::mnemonic(Caption(*control));
      if (!mnemonic.isEmpty()) controls_of[mnemonic.toString()].push_back(Name(window, *control));
    }
    EXPECT_FALSE(controls_of.empty()) << window.objectName().toStdString();
    for (const auto& [key, controls] : controls_of) {
      EXPECT_EQ(controls.size(), 1u) << key.toStdString() << " is " << testing::PrintToString(controls);
    }
  });
  EXPECT_EQ(visited, kEveryWindow);
}

// The letters the design gave twice now each run their own button.
TEST_F(EveryWindowTest, TheLettersTheDesignGaveTwiceRunTheirOwnButton) {
  OpenSmall();
  ShowActive();
  std::vector<std::string> opened;
  for (const Qt::Key letter : {Qt::Key_C, Qt::Key_L}) {
    host.modal_answers.push_back([&opened](QDialog& dialog) { opened.push_back(dialog.objectName().toStdString()); });
    ShowActive();
    QTest::keyClick(form.get(), letter, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return host.modal_answers.empty(); }, 1000);  // a mnemonic clicks as the eye can follow
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"ConfigForm", "ColumnsSetupForm"}));

  // In the columns dialog Alt+R reaches the current columns, Alt+M removes
  // the one selected there, Alt+F puts the defaults back.
  int current_count = 0;
  int after_remove = 0;
  int after_default = 0;
  host.modal_answers.push_back([&](QDialog& dialog) {
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    auto* current = ui_testing::Find<QListWidget>(dialog, "CurrList");
    current_count = current->count();
    QTest::keyClick(&dialog, Qt::Key_R, Qt::AltModifier);
    EXPECT_EQ(QApplication::focusWidget(), current);
    current->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(&dialog, Qt::Key_M, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return current->count() != current_count; }, 1000);
    after_remove = current->count();
    QTest::keyClick(&dialog, Qt::Key_F, Qt::AltModifier);
    (void)QTest::qWaitFor([&] { return current->count() != after_remove; }, 1000);
    after_default = current->count();
  });
  ShowActive();
  QTest::keyClick(form.get(), Qt::Key_L, Qt::AltModifier);
  (void)QTest::qWaitFor([&] { return host.modal_answers.empty(); }, 1000);
  EXPECT_EQ(after_remove, current_count - 1);
  EXPECT_EQ(after_default, current_count);
}

// The name a screen reader says for `control`: its own caption, the label
// whose buddy it is, or the name set on it. Qt on Unix names a drop-down
// list by its value and its label, never by a name set on it, and gives the
// fields of a group box the box's title: neither is a name.
QString SpokenName(QWidget& control) {
  if (qobject_cast<QComboBox*>(&control) == nullptr && !control.accessibleName().isEmpty()) {
    return control.accessibleName();
  }
  QString caption;
  if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) caption = button->text();
  if (const auto* box = qobject_cast<const QGroupBox*>(&control)) caption = box->title();
  caption.remove('&');
  if (!caption.isEmpty()) return caption;
  QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&control);
  if (accessible == nullptr) return {};
  for (const auto& [other, relation] : accessible->relations(QAccessible::Label)) {
    if (qobject_cast<QLabel*>(other->object()) != nullptr) return other->text(QAccessible::Name).remove('&');
  }
  return {};
}

// The controls a screen reader stops on; not the parts of one (a list's
// scroll bars, a drop-down list's text, a field's buttons).
bool IsControl(const QWidget& widget, const QWidget& window) {
  for (const QWidget* p = widget.parentWidget(); p != nullptr && p != &window; p = p->parentWidget()) {
    if (qobject_cast<const QAbstractScrollArea*>(p) != nullptr || qobject_cast<const QComboBox*>(p) != nullptr ||
        qobject_cast<const QAbstractSpinBox*>(p) != nullptr || qobject_cast<const QLineEdit*>(p) != nullptr) {
      return false;
    }
  }
  return qobject_cast<const QAbstractButton*>(&widget) != nullptr ||
         qobject_cast<const QComboBox*>(&widget) != nullptr || qobject_cast<const QLineEdit*>(&widget) != nullptr ||
         qobject_cast<const QAbstractSpinBox*>(&widget) != nullptr ||
         qobject_cast<const QAbstractScrollArea*>(&widget) != nullptr ||
         qobject_cast<const QGroupBox*>(&widget) != nullptr;
}

TEST_F(EveryWindowTest, EveryControlHasANameAScreenReaderCanSay) {
  const std::vector<std::string> visited = VisitEveryWindow([](QWidget& window) {
    int controls = 0;
    for (QWidget* control : Shown(window)) {
      if (!IsControl(*control, window)) continue;
      ++controls;
      const QString name = SpokenName(*control);
      EXPECT_TRUE(std::any_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
          << Name(window, *control) << " is called \"" << name.toStdString() << "\"";
    }
    EXPECT_GT(controls, 0) << window.objectName().toStdString();
  });
  EXPECT_EQ(visited, kEveryWindow);
}

// WCAG's contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
  const auto luminance = [](const QColor& colour) {
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
  };
  const double la = luminance(a);
  const double lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette DarkPalette() {
  QPalette dark;
  dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
  dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  dark.setColor(QPalette::AlternateBase, QColor(0x26, 0x26, 0x26));
  dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
  dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Highlight, QColor(0x3d, 0xae, 0xe9));
  dark.setColor(QPalette::HighlightedText, Qt::black);
  return dark;
}

// The window's first focused control shows its focus before any Tab: it
// looks otherwise than when the focus has moved on.
TEST_F(EveryWindowTest, TheFocusIsMarkedFromTheFirstShow) {
  OpenSmall();
  ShowActive();
  QWidget* first = QApplication::focusWidget();
  ASSERT_EQ(first, Button("OpenBtn"));
  const QImage focused = first->grab().toImage();
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_NE(QApplication::focusWidget(), first);
  EXPECT_NE(first->grab().toImage(), focused);

  // A dialog too: its first field.
  host.modal_answers.push_back([](QDialog& dialog) {
    dialog.activateWindow();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &dialog);
    QWidget* field = QApplication::focusWidget();
    ASSERT_EQ(field, ui_testing::Find<QComboBox>(dialog, "Project"));
    const QImage shown = field->grab().toImage();
    field->clearFocus();
    EXPECT_NE(field->grab().toImage(), shown);
  });
  Button("FilterBtn")->click();
}

// The list and the notes with the focus have a ring two pixels wide that
// stands out 3:1 from the window and the list, in a light and a dark style.
TEST_F(EveryWindowTest, TheListAndTheNotesShowTheFocusPlainlyInLightAndDark) {
  const QPalette own = QApplication::palette();
  for (const QPalette& palette : {own, DarkPalette()}) {
    QApplication::setPalette(palette);
    OpenSmall();
    ShowActive();
    for (const auto& [before, name] : {std::pair{"AboutBtn", "List"}, std::pair{"DTransfer", "DNotes"}}) {
      Control<QWidget>(before)->setFocus(Qt::TabFocusReason);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* control = Control<QWidget>(name);
      ASSERT_EQ(QApplication::focusWidget(), control);
      const QImage image = control->grab().toImage();
      const QRect r = control->rect();
      const QPoint middle = r.center();
      for (int inset : {0, 1}) {
        for (const QPoint at : {QPoint(r.left() + inset, middle.y()), QPoint(r.right() - inset, middle.y()),
                                QPoint(middle.x(), r.top() + inset), QPoint(middle.x(), r.bottom() - inset)}) {
          const QColor pixel = image.pixelColor(at);
          EXPECT_GE(Contrast(pixel, palette.color(QPalette::Window)), 3.0) << name << " at " << at.x() << "," << at.y();
          EXPECT_GE(Contrast(pixel, palette.color(QPalette::Base)), 3.0) << name << " at " << at.x() << "," << at.y();
        }
      }
    }
    Close();
  }
  QApplication::setPalette(own);
}

}  // namespace
