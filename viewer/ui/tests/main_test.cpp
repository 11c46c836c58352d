// ruvview2 on the command line: what it answers without opening a window.
#include <gtest/gtest.h>

#include <csignal>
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

TEST(Ruvview2CommandLine, RefusesWhatItCannotOpen) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  };
  const Case cases[] = {
      {{"--no-such-option"}, "ruvview2: Unknown option 'no-such-option'."},
      {{"/no/such/folder"}, "ruvview2: no such file or folder: /no/such/folder"},
      {{"/tmp", "/tmp"}, "ruvview2: one PATH at most"},
  };
  for (const Case& c : cases) {
    const fixtures::ProcessResult run =
        fixtures::RunProcess(RUVVIEW2, c.args, {}, {{"QT_QPA_PLATFORM", "offscreen"}});
    EXPECT_EQ(run.exit_code, 2) << c.error;
    EXPECT_TRUE(run.err.ends_with(std::string(c.error) + "\n")) << run.err;  // after Qt's own notes, if any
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

// Ctrl+C, a closed terminal or a polite kill close the window as its close
// button does: the settings are written and the program ends normally.
TEST(Ruvview2CommandLine, ATerminationSignalClosesTheWindowAndKeepsTheSettings) {
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) {
    SCOPED_TRACE(signal);
    fixtures::TempFolder folder;
    window_testing::SmallBackup().Write(folder / "backup");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("XDG_CONFIG_HOME", window_testing::Q(folder / "config"));
    process.setProcessEnvironment(env);
    process.start(RUVVIEW2, {window_testing::Q(folder / "backup")});
    ASSERT_TRUE(process.waitForStarted());
    for (int i = 0; i < 3000 && process.state() == QProcess::Running && !CatchesSignal(process.processId(), signal);
         ++i) {
      QThread::msleep(10);
    }
    ASSERT_EQ(process.state(), QProcess::Running) << process.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(process.processId()), signal);
    ASSERT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QSettings settings(window_testing::Q(folder / "config" / "RUVViewer2.conf"), QSettings::IniFormat);
    EXPECT_TRUE(settings.contains("Position")) << settings.allKeys().join(',').toStdString();
  }
}

}  // namespace
