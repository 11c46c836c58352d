// What ruvexport tells the user about a QIF or OFX export on standard
// error: what it left out, and what it wrote otherwise than the backup
// holds it, each a message of its own.
#pragma once

#include <QString>
#include <QStringList>

#include "viewer/export/account_statement.h"

namespace viewer_cli {

// `default_currency`: the code written for currencies without one.
QStringList ExportNotes(const viewer_export::ExportSummary& summary, const QString& default_currency);

}  // namespace viewer_cli
