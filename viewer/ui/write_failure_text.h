// The window's wording of a file it could not write: the specified first
// line, the path as the user chose it, the system's reason.
#pragma once

#include <QString>

#include "viewer/export/export_file.h"

namespace viewer_ui {

// Empty when the file was written.
inline QString WriteFailureText(const QString& path, const viewer_export::WriteResult& failure) {
  if (!failure) return QString();
  return QStringLiteral("Could not write file\n%1\n%2").arg(path, QString::fromLocal8Bit(failure->reason));
}

}  // namespace viewer_ui
