// ruvexport run as a child process, for the command line's tests.
#pragma once

#include <filesystem>
#include <string>

#include <QString>
#include <QStringList>

namespace cli_testing {

struct Result {
  int code;
  std::string out;
  std::string err;
};

Result RunProgram(const QString& program, const QStringList& arguments);
Result RunRuvexport(const QStringList& arguments);

QString Path(const std::filesystem::path& path);
std::string ReadFile(const std::filesystem::path& path);

// The bundled sample's current-generation backup.
inline const std::filesystem::path kSample = std::filesystem::path(SAMPLE_DIR) / "current";

}  // namespace cli_testing
