// ruvexport run as a child process, for the command line's tests.
#pragma once

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "testing/fixtures.h"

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

// A backup folder that a test fills, and ruvexport run on it at a fixed
// export time (2024-01-02 03:04:05 UTC) in UTC.
class BackupFolderTest : public ::testing::Test {
 protected:
  BackupFolderTest();
  ~BackupFolderTest() override;
  Result Run(QStringList arguments) const;

  fixtures::TempFolder folder_;
};

// The bundled sample's current-generation backup.
inline const std::filesystem::path kSample = std::filesystem::path(SAMPLE_DIR) / "current";

}  // namespace cli_testing
