/*
 * Runs a program as a child process and returns its exit code and both output streams; the fixture
 * adds its folder as the last argument and fixes the export time through environment variables the
 * child inherits.
 */
#include "viewer/cli/tests/run_ruvexport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <fstream>
#include <iterator>

namespace cli_testing {

Result RunProgram(const QString& program, const QStringList& arguments) {
  // QCoreApplication keeps referring to argc and argv for as long as it lives, so they are static
  // as well. The application is made once, by the first call.
  static int argc = 1;
  static char name[] = "cli_tests";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);  // QProcess needs one
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << process.readAllStandardError().toStdString();
  return {process.exitCode(), process.readAllStandardOutput().toStdString(),
          process.readAllStandardError().toStdString()};
}

Result RunRuvexport(const QStringList& arguments) { return RunProgram(RUVEXPORT, arguments); }

BackupFolderTest::BackupFolderTest() {
  qputenv("SOURCE_DATE_EPOCH", "1704164645");
  qputenv("TZ", "UTC");
}

BackupFolderTest::~BackupFolderTest() {
  qunsetenv("SOURCE_DATE_EPOCH");
  qunsetenv("TZ");
}

Result BackupFolderTest::Run(QStringList arguments) const {
  return RunRuvexport(arguments << Path(folder_.path()));
}

QString Path(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

}  // namespace cli_testing
