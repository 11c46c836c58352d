// What the picture tools share: "--font-size PT" gives the desktop's font
// that size in points, as a desktop's settings do, before any window exists.
#pragma once

#include <QApplication>
#include <QFontDatabase>
#include <QStringList>

namespace viewer_ui {

// Takes "--font-size PT" out of `args` and applies it.
inline void TakeFontSizeOption(QStringList& args) {
  const qsizetype option = args.indexOf(QStringLiteral("--font-size"));
  if (option < 0 || option + 1 >= args.size()) return;
  QFont user = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  user.setPointSizeF(args[option + 1].toDouble());
  QApplication::setFont(user);
  args.remove(option, 2);
}

}  // namespace viewer_ui
