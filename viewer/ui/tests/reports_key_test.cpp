// The Reports window's key is free on every desktop: no standard key of any
// platform theme Qt has (the generic, KDE and GNOME ones, those of its
// plugins, and the Windows and macOS keyboard schemes) is bound to it.
#include <gtest/gtest.h>

#include <memory>

#include <QAction>
#include <QKeySequence>
#include <QMetaEnum>
#include <QTest>
#include <QtGui/private/qgenericunixthemes_p.h>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qplatformthemefactory_p.h>

#include "viewer/ui/tests/window_fixture.h"

namespace {

using namespace window_testing;

// A theme that is only a keyboard scheme: what Qt binds on a platform whose
// own theme is not built here.
class SchemeTheme final : public QPlatformTheme {
 public:
  explicit SchemeTheme(KeyboardSchemes scheme) : scheme_(scheme) {}
  QVariant themeHint(ThemeHint hint) const override {
    return hint == KeyboardScheme ? QVariant(int(scheme_)) : QPlatformTheme::themeHint(hint);
  }

 private:
  KeyboardSchemes scheme_;
};

struct NamedTheme {
  QString name;
  std::unique_ptr<QPlatformTheme> theme;
};

std::vector<NamedTheme> EveryTheme() {
  std::vector<NamedTheme> themes;
  // The KDE theme is made only inside a KDE session.
  qputenv("KDE_SESSION_VERSION", "5");
  for (const char* name : {"generic", "kde", "gnome"}) {
    themes.push_back({QString::fromLatin1(name), std::unique_ptr<QPlatformTheme>(
                                                     QGenericUnixTheme::createUnixTheme(QString::fromLatin1(name)))});
  }
  qunsetenv("KDE_SESSION_VERSION");
  for (const QString& key : QPlatformThemeFactory::keys()) {
    themes.push_back({key, std::unique_ptr<QPlatformTheme>(QPlatformThemeFactory::create(key))});
  }
  themes.push_back({"Windows", std::make_unique<SchemeTheme>(QPlatformTheme::WindowsKeyboardScheme)});
  themes.push_back({"macOS", std::make_unique<SchemeTheme>(QPlatformTheme::MacKeyboardScheme)});
  themes.push_back({"CDE", std::make_unique<SchemeTheme>(QPlatformTheme::CdeKeyboardScheme)});
  return themes;
}

// What QKeySequence::keyBindings gives for every standard key while `theme`
// is the application's.
std::vector<std::pair<QString, QKeySequence>> StandardKeys(QPlatformTheme& theme) {
  QPlatformTheme* own = QGuiApplicationPrivate::platform_theme;
  QGuiApplicationPrivate::platform_theme = &theme;
  std::vector<std::pair<QString, QKeySequence>> keys;
  const QMetaEnum standard = QMetaEnum::fromType<QKeySequence::StandardKey>();
  for (int i = 0; i < standard.keyCount(); ++i) {
    const auto key = static_cast<QKeySequence::StandardKey>(standard.value(i));
    for (const QKeySequence& binding : QKeySequence::keyBindings(key)) {
      keys.emplace_back(QString::fromLatin1(standard.key(i)), binding);
    }
  }
  QGuiApplicationPrivate::platform_theme = own;
  return keys;
}

class ReportsKeyTest : public testing::Test, public WindowTest {};

TEST_F(ReportsKeyTest, NoDesktopsStandardKeysTakeIt) {
  OpenSmall();
  const QKeySequence reports = Control<QAction>("ReportsAction")->shortcut();
  ASSERT_FALSE(reports.isEmpty());
  int themes = 0;
  for (NamedTheme& named : EveryTheme()) {
    ASSERT_NE(named.theme, nullptr) << named.name.toStdString();
    ++themes;
    const auto keys = StandardKeys(*named.theme);
    EXPECT_GT(keys.size(), 50u) << named.name.toStdString();  // the theme has its bindings
    for (const auto& [name, binding] : keys) {
      EXPECT_NE(binding, reports) << reports.toString().toStdString() << " is " << name.toStdString() << " in "
                                  << named.name.toStdString();
    }
  }
  EXPECT_GE(themes, 6);
}

}  // namespace
