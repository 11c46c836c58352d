// The window's wording of a file it could not write: the specified first
// line, the path as the user chose it, the system's reason.
#pragma once

#include <QString>

#include "outcome/outcome.h"

namespace viewer_ui {

// `failure` is the system's reason, as the exports give it.
inline QString WriteFailureText(const QString& path, const outcome::Failure& failure) {
  return QStringLiteral("Could not write file\n%1\n%2").arg(path, QString::fromLocal8Bit(failure.message));
}

}  // namespace viewer_ui
