// ruvview2 on the command line: what it answers without opening a window.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>

#include <QProcess>
#include <QSettings>
#include <QThread>

#include "testing/process.h"
#include "viewer/ui/tests/window_fixture.h"

namespace {

// No display: whatever answers here must not need one.
const fixtures::EnvironmentChanges kNoDisplay = {
    {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt}};

TEST(Ruvview2CommandLine, AnswersHelpAndVersionOnTheConsole) {
  const fixtures::ProcessResult help = fixtures::RunProcess(RUVVIEW2, {"--help"}, {}, kNoDisplay);
  EXPECT_EQ(help.exit_code, 0) << help.err;
  EXPECT_NE(help.out.find("Usage: ruvview2"), std::string::npos) << help.out;
  EXPECT_NE(help.out.find("PATH"), std::string::npos);
  const fixtures::ProcessResult version = fixtures::RunProcess(RUVVIEW2, {"--version"}, {}, kNoDisplay);
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.out, "ruvview2 2.50\n");
}

// Bad usage exits with 2, a PATH that cannot be opened with 1 and the
// system's reason, the path shown with the bytes it was given.
TEST(Ruvview2CommandLine, RefusesWhatItCannotOpen) {
  fixtures::TempFolder folder;
  std::filesystem::create_symlink("loop", folder / "loop");
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string error;
  };
  const Case cases[] = {
      {{"--no-such-option"}, 2, "ruvview2: Unknown option 'no-such-option'."},
      {{"/tmp", "/tmp"}, 2, "ruvview2: one PATH at most"},
      {{"/no/such/folder"}, 1, "ruvview2: cannot open /no/such/folder: No such file or directory"},
      {{"/no/caf\xE9"}, 1, "ruvview2: cannot open /no/caf\xE9: No such file or directory"},
      {{(folder / "loop").string()}, 1,
       "ruvview2: cannot open " + (folder / "loop").string() + ": Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    const fixtures::ProcessResult run =
        fixtures::RunProcess(RUVVIEW2, c.args, {}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exit_code, c.code) << c.error;
    EXPECT_TRUE(run.err.ends_with(c.error + "\n")) << run.err;  // after Qt's own notes, if any
    EXPECT_EQ(run.out, "");
  }
}

// Whether process `pid` has a handler of its own for `signal`: its caught
// mask in /proc says so.
bool CatchesSignal(qint64 pid, int signal) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigCgt:")) return (std::stoull(line.substr(7), nullptr, 16) >> (signal - 1)) & 1;
  }
  return false;
}

// Starts ruvview2 (through `shell`, a script that runs "$0" "$@", when
// given) on `path`, waits until it handles `signal`, sends it, and waits
// for the end.
void RunUntilSignalled(QProcess& process, const std::filesystem::path& config, const std::string& path, int signal,
                       const QString& shell = {}) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("XDG_CONFIG_HOME", window_testing::Q(config));
  process.setProcessEnvironment(env);
  const QString argument = window_testing::Q(path);
  if (shell.isEmpty()) {
    process.start(RUVVIEW2, {argument});
  } else {
    process.start("/bin/sh", {"-c", shell, RUVVIEW2, argument});
  }
  ASSERT_TRUE(process.waitForStarted());
  for (int i = 0; i < 3000 && process.state() == QProcess::Running && !CatchesSignal(process.processId(), signal);
       ++i) {
    QThread::msleep(10);
  }
  ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
  ::kill(static_cast<pid_t>(process.processId()), signal);
  ASSERT_TRUE(process.waitForFinished(30000));
}

// Ctrl+C, a closed terminal or a polite kill close the window as its close
// button does: the settings are written and the program ends normally.
TEST(Ruvview2CommandLine, ATerminationSignalClosesTheWindowAndKeepsTheSettings) {
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    fixtures::TempFolder folder;
    window_testing::SmallBackup().Write(folder / "backup");
    QProcess process;
    RunUntilSignalled(process, folder / "config", (folder / "backup").string(), signal);
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QSettings settings(window_testing::Q(folder / "config" / "RUVViewer2.conf"), QSettings::IniFormat);
    EXPECT_TRUE(settings.contains("Position")) << settings.allKeys().join(',').toStdString();
  }
}

// A folder named in another encoding than UTF-8 opens from the command
// line: its first account is the one the settings keep.
TEST(Ruvview2CommandLine, APathKeepsItsBytes) {
  fixtures::TempFolder folder;
  window_testing::SmallBackup().Write(folder / "caf\xE9");
  QProcess process;
  // QProcess passes its arguments as UTF-8: the shell makes the byte E9.
  RunUntilSignalled(process, folder / "config", (folder / "caf").string(), SIGTERM,
                    "exec \"$0\" \"$1$(printf '\\351')\"");
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_EQ(process.readAllStandardError().toStdString().find("ruvview2:"), std::string::npos);
  const QSettings settings(window_testing::Q(folder / "config" / "RUVViewer2.conf"), QSettings::IniFormat);
  EXPECT_EQ(settings.value("LastAccount").toString(), "Checking");
}

// With a HOME named in another encoding than UTF-8 the settings are kept in
// that HOME's configuration folder, not in a look-alike of its name.
TEST(Ruvview2CommandLine, AHomeInAnotherEncodingHoldsTheSettings) {
  namespace fs = std::filesystem;
  fixtures::TempFolder folder;
  window_testing::SmallBackup().Write(folder / "backup");
  QProcess process;
  RunUntilSignalled(process, folder / "unused", (folder / "backup").string(), SIGTERM,
                    "unset XDG_CONFIG_HOME; HOME=\"" + window_testing::Q(folder / "home") +
                        "$(printf '\\351')\" exec \"$0\" \"$@\"");
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const fs::path file = folder / "home\xE9" / ".config" / "RUVViewer2.conf";
  ASSERT_TRUE(fs::exists(file)) << process.readAllStandardError().toStdString();
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder.path())) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"backup", "backup.lock", "home\xE9"}));
  fs::copy_file(file, folder / "copy.conf");  // QSettings names files in UTF-8 only
  const QSettings settings(window_testing::Q(folder / "copy.conf"), QSettings::IniFormat);
  EXPECT_EQ(settings.value("LastAccount").toString(), "Checking");
}

// Over the file-size limit the settings cannot be written: said so, and the
// window still ends as it should, not by the limit's signal.
TEST(Ruvview2CommandLine, TheFileSizeLimitIsReportedNotFatal) {
  fixtures::TempFolder folder;
  window_testing::SmallBackup().Write(folder / "backup");
  QProcess process;
  RunUntilSignalled(process, folder / "config", (folder / "backup").string(), SIGTERM,
                    "ulimit -f 0; exec \"$0\" \"$@\"");
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
  EXPECT_NE(process.readAllStandardError().toStdString().find("ruvview2: could not write the settings"),
            std::string::npos);
}

}  // namespace
