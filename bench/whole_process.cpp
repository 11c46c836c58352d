// Each command a user runs, timed as a whole process on a handheld-sized
// backup (65,535 transactions), against its floor: a plain C program that
// reads the same files and writes as many bytes to each file the command
// writes, the same way (temporary file, sync, rename) and through one
// 64 KiB buffer, and to standard output. The window is timed from start to
// the list's first paint against the least Qt program that shows as many
// rows. Runs alternate command and floor; each ratio is the median of the
// pairs' ratios. Beside each ratio, where valgrind is installed, one run of
// the command under callgrind tells where its instructions go (start-up,
// load, formatting, writing). Prints every ratio and exits 1 when one misses
// its target. Pin it to one processor (taskset).
//
//   whole_process [--pairs N] [--only NAME,...]
//
// The window is shown on an X server of its own (Xvfb) where there is one,
// as a user's window is; Qt's offscreen platform is timed too.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "testing/fixtures.h"
#include "testing/sample_backup.h"
#include "viewer/view/columns.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kTransactions = 65535;
constexpr int kWindowWidth = 720, kWindowHeight = 460;  // the main window's design size
constexpr unsigned kTimeoutSeconds = 60;
constexpr unsigned kProfileTimeoutSeconds = 600;  // a run under callgrind, some 50 times slower

struct Command {
  std::vector<std::string> argv;
  std::map<std::string, std::string> env;  // set on top of this process's environment
};

// A part of a command's work: the instructions below any of `functions`
// (prefixes of demangled names) on the call stack, nearer than any other
// phase's.
struct Phase {
  std::string name;
  std::vector<std::string> functions;
};

struct Pair {
  std::string name;
  double target;  // the command's time over its floor's, at most; 0: none
  Command command;
  std::vector<fs::path> reads;    // what the floor reads
  std::vector<fs::path> watched;  // folders where the command's output files appear
  std::optional<Command> peer;    // instead of the floor program
  std::vector<Phase> phases;      // where its instructions go; none: not counted
};

pid_t g_child = 0;

void KillChild(int) {
  if (g_child > 0) kill(g_child, SIGKILL);
}

struct Outcome {
  bool ok;
  double seconds;
};

// Runs `command` with its standard output into `out`, its error output
// kept for a failure; the time from start to reaped.
Outcome Run(const Command& command, const fs::path& out, const fs::path& err,
            unsigned timeout_seconds = kTimeoutSeconds) {
  std::vector<std::string> env_texts;
  for (char** e = environ; *e != nullptr; ++e) {
    const std::string entry = *e;
    if (!command.env.contains(entry.substr(0, entry.find('=')))) env_texts.push_back(entry);
  }
  for (const auto& [name, value] : command.env) env_texts.push_back(name + "=" + value);
  std::vector<char*> env, argv;
  for (std::string& e : env_texts) env.push_back(e.data());
  env.push_back(nullptr);
  std::vector<std::string> args = command.argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), env.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return {false, 0};
  g_child = pid;
  alarm(timeout_seconds);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  const auto end = std::chrono::steady_clock::now();
  alarm(0);
  g_child = 0;
  return {WIFEXITED(status) && WEXITSTATUS(status) == 0, std::chrono::duration<double>(end - start).count()};
}

[[noreturn]] void Fail(const std::string& what, const fs::path& err) {
  std::ifstream file(err);
  std::fflush(stdout);
  std::fprintf(stderr, "%s failed: %s\n", what.c_str(), std::string(std::istreambuf_iterator<char>(file), {}).c_str());
  std::exit(1);
}

// Regular files below `folders`, with their size and change time.
std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> Files(const std::vector<fs::path>& folders) {
  std::map<fs::path, std::pair<std::uintmax_t, fs::file_time_type>> files;
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_regular_file()) files[entry.path()] = {entry.file_size(), entry.last_write_time()};
    }
  }
  return files;
}

// Folders below `folders`.
std::set<fs::path> Folders(const std::vector<fs::path>& folders) {
  std::set<fs::path> found;
  for (const fs::path& folder : folders) {
    if (!fs::exists(folder)) continue;
    found.insert(folder);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      if (entry.is_directory()) found.insert(entry.path());
    }
  }
  return found;
}

// The floor of `pair`, from what a run of its command wrote after a first
// one left its files: the files it created or changed (one that was there
// before and now has a further name, as a dump the history keeps, linked;
// the files of a folder made anew in a new folder), and the bytes on its
// standard output.
Command FloorOf(const Pair& pair, const fs::path& floor_program, const fs::path& scratch) {
  if (!Run(pair.command, scratch / "out", scratch / "err").ok) Fail(pair.name, scratch / "err");
  const auto before = Files(pair.watched);
  const auto folders_before = Folders(pair.watched);
  if (!Run(pair.command, scratch / "out", scratch / "err").ok) Fail(pair.name, scratch / "err");
  const auto after = Files(pair.watched);
  Command floor{{floor_program.string()}, {}};
  floor.argv.insert(floor.argv.end(), {"--stdout", std::to_string(fs::file_size(scratch / "out"))});
  for (const auto& [path, stamp] : after) {
    const auto old = before.find(path);
    if (old != before.end() && old->second == stamp) continue;
    const auto kept = std::find_if(before.begin(), before.end(), [&](const auto& file) {
      const auto now = after.find(file.first);
      return file.second == stamp && (now == after.end() || now->second != stamp);
    });
    if (old == before.end() && kept != before.end()) {
      floor.argv.insert(floor.argv.end(), {"--link", kept->first.string(), path.string()});
    } else if (!folders_before.contains(path.parent_path())) {
      floor.argv.insert(floor.argv.end(), {"--in-new-folder", path.string(), std::to_string(stamp.first)});
    } else {
      floor.argv.insert(floor.argv.end(), {"--write", path.string(), std::to_string(stamp.first)});
    }
  }
  for (const fs::path& read : pair.reads) floor.argv.insert(floor.argv.end(), {"--read", read.string()});
  return floor;
}

// The phase whose functions lie nearest on `stack` ("function'caller'...",
// as callgrind names a context); phases.size() for none.
std::size_t PhaseOf(std::string_view stack, const std::vector<Phase>& phases) {
  for (std::size_t at = 0; at <= stack.size();) {
    const std::size_t end = std::min(stack.find('\'', at), stack.size());
    const std::string_view frame = stack.substr(at, end - at);
    for (std::size_t p = 0; p < phases.size(); ++p) {
      for (const std::string& function : phases[p].functions) {
        if (frame.starts_with(function)) return p;
      }
    }
    at = end + 1;
  }
  return phases.size();
}

// The instructions of one run of `command` under callgrind, per phase and,
// last, the rest: start-up (the loader, the program's set-up) and the end.
// Callers kept apart (--separate-callers) make each cost's context its call
// stack, so that every instruction counts once, to the nearest phase.
std::optional<std::vector<std::uint64_t>> PhaseInstructions(const Command& command, const std::vector<Phase>& phases,
                                                            const fs::path& scratch) {
  const fs::path profile = scratch / "callgrind.out";
  Command profiled = command;
  profiled.argv.insert(profiled.argv.begin(), {"valgrind", "--tool=callgrind", "--separate-callers=100",
                                               "--callgrind-out-file=" + profile.string()});
  if (!Run(profiled, scratch / "out", scratch / "err", kProfileTimeoutSeconds).ok) return std::nullopt;
  std::ifstream in(profile);
  std::vector<std::uint64_t> counts(phases.size() + 1);
  // Names are compressed: "(id) name" where one first appears, "(id)" after.
  std::map<std::string, std::size_t, std::less<>> phase_of;
  std::size_t current = phases.size();
  bool call_cost = false;  // the next cost line is a call's, already counted in the callee
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    if (std::isdigit(static_cast<unsigned char>(line[0])) || line[0] == '+' || line[0] == '-' || line[0] == '*') {
      if (std::exchange(call_cost, false)) continue;
      const std::size_t blank = line.find(' ');
      if (blank != std::string::npos) counts[current] += std::strtoull(line.c_str() + blank + 1, nullptr, 10);
    } else if (line.starts_with("calls=")) {
      call_cost = true;
    } else if (line.starts_with("fn=") || line.starts_with("cfn=")) {
      const std::string_view named = std::string_view(line).substr(line.find('=') + 1);
      const std::size_t close = named.starts_with('(') ? named.find(')') : std::string_view::npos;
      const std::string_view id = close == std::string_view::npos ? named : named.substr(0, close + 1);
      const auto [entry, _] = phase_of.try_emplace(std::string(id), phases.size());
      if (close != std::string_view::npos && close + 2 <= named.size()) {
        entry->second = PhaseOf(named.substr(close + 2), phases);
      } else if (close == std::string_view::npos) {
        entry->second = PhaseOf(named, phases);
      }
      if (line[0] == 'f') current = entry->second;
    }
  }
  fs::remove(profile);
  return counts;
}

void PrintPhases(const std::vector<Phase>& phases, const std::optional<std::vector<std::uint64_t>>& counts) {
  if (!counts) {
    std::printf("  instructions: not counted (no valgrind, or the run under callgrind failed)\n");
    return;
  }
  std::uint64_t total = 0;
  for (const std::uint64_t n : *counts) total += n;
  std::printf("  instructions %.1f M: start-up %.1f %%", 1e-6 * static_cast<double>(total),
              100.0 * static_cast<double>(counts->back()) / static_cast<double>(std::max<std::uint64_t>(total, 1)));
  for (std::size_t p = 0; p < phases.size(); ++p) {
    std::printf(", %s %.1f %%", phases[p].name.c_str(),
                100.0 * static_cast<double>((*counts)[p]) / static_cast<double>(std::max<std::uint64_t>(total, 1)));
  }
  std::printf("\n");
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

std::string Affinity() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return "?";
  std::string cpus;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &set)) continue;
    if (!cpus.empty()) cpus += ',';
    cpus += std::to_string(cpu);
  }
  return CPU_COUNT(&set) == static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN)) ? "none (use taskset)" : cpus;
}

std::string Load() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  file >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

std::vector<fs::path> FilesIn(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::vector<Pair> Pairs(const fs::path& backup, const fs::path& work, const std::string& display) {
  const fs::path out = work / "out", user = work / "user", config = work / "config";
  fs::create_directories(out);
  fs::create_directories(user);
  fs::create_directories(config);
  // All accounts, as a user opening a whole backup sees it.
  std::ofstream(config / "RUVViewer2.conf") << "[General]\nLastAccount=\"   \"\n";
  const std::vector<fs::path> inputs = FilesIn(backup);
  const std::string folder = backup.string();
  const auto exporting = [&](std::vector<std::string> format, const std::string& file) {
    std::vector<std::string> argv = {RUVEXPORT, "--locale", "en_US", "-o", (out / file).string()};
    argv.insert(argv.end(), format.begin(), format.end());
    argv.push_back(folder);
    return Command{argv, {}};
  };
  viewer_view::ColumnList columns;
  viewer_view::AppendDefaultColumns(columns, viewer_view::KindBit(viewer_view::ListKind::View));
  const auto window_pair = [&](const std::string& name, double target, const std::string& on_display) {
    std::map<std::string, std::string> env = {{"QT_QPA_PLATFORM", on_display.empty() ? "offscreen" : "xcb"},
                                              {"XDG_CONFIG_HOME", config.string()},
                                              {"LANG", "en_US.UTF-8"},
                                              {"LD_PRELOAD", EXIT_WHEN_PAINTED},
                                              {"RUV_BENCH_ROWS", std::to_string(kTransactions)}};
    if (!on_display.empty()) env["DISPLAY"] = on_display;
    const Command table{{QT_TABLE, std::to_string(kTransactions), std::to_string(columns.count()),
                         std::to_string(kWindowWidth), std::to_string(kWindowHeight)},
                        env};
    return Pair{name, target, Command{{RUVVIEW2, folder}, env}, {}, {}, table, {}};
  };
  const Phase load = {"load", {"MoneyData::Load("}};
  const Phase formatting = {"formatting", {"viewer_export::ExportToFile("}}, writing = {"writing", {"safe_write::"}};
  const std::vector<Phase> export_phases = {load, formatting, writing};
  // The report's own sums apart from the table it writes.
  const std::vector<Phase> report_phases = {load, {"report", {"viewer_view::MakeReport("}}, formatting, writing};
  std::vector<Pair> pairs = {
      {"csv", 4.9, exporting({}, "export.csv"), inputs, {out}, {}, export_phases},
      {"qif", 6.5, exporting({"--format", "qif"}, "export.qif"), inputs, {out}, {}, export_phases},
      {"ofx", 5.3, exporting({"--format", "ofx"}, "export.ofx"), inputs, {out}, {}, export_phases},
      {"balance", 11.6, Command{{RUVEXPORT, "--locale", "en_US", "--balance", folder}, {}}, inputs, {}, {},
       {load, {"formatting", {"viewer_view::UpdateBalance("}}, {"writing", {"viewer_cli::WriteToDescriptor("}}}},
      // The running balance, a row a day; the totals by category, a row a name.
      {"report-balance", 10.4, exporting({"--report", "balance"}, "balance.csv"), inputs, {out}, {}, report_phases},
      {"report-category", 9.5, exporting({"--report", "category"}, "category.csv"), inputs, {out}, {}, report_phases},
      // The conduit reads the handheld's records through the sync manager;
      // the host backs the handheld up after it.
      {"sync", 4.5,
       Command{{HOTSYNC_HOST, "--handheld", folder, "--user-dir", user.string(), "--sync-type", "2", "--conduit",
                RUV_CONDUIT},
               {{"XDG_CONFIG_HOME", config.string()}}},
       inputs,
       {user, config},
       {},
       {{"load",
         {"SyncOpenDB(", "SyncCloseDB(", "SyncReadRecordByIndex(", "SyncReadRecordByID(", "SyncReadAppPreference(",
          "SyncGetDBRecordCount(", "SyncPurgeDeletedRecs("}},
        {"formatting", {"conduit::"}},
        {"writing", {"safe_write::", "hotsync::BackUpHandheld("}}}},
  };
  // On an X server where there is one (as a user's window is shown), else
  // on Qt's offscreen platform, which no user sees.
  pairs.push_back(window_pair("window", 1.6, display));
  pairs.back().phases = {{"load", {"MoneyData::Load("}},
                         {"list", {"viewer_ui::TMVForm::FillList("}},
                         {"first paint", {"QWidgetRepaintManager::paintAndFlush("}}};
  if (!display.empty()) pairs.push_back(window_pair("window offscreen", 0, ""));
  return pairs;
}

// An X server of our own (Xvfb), for as long as the benchmark runs: its
// display (":N"), or empty where there is none.
class XServer {
 public:
  XServer() {
    int fds[2];
    if (pipe(fds) != 0) return;
    const std::string fd = std::to_string(fds[1]);
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", nullptr};
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&files, fds[0]);
    const bool started =
        posix_spawnp(&pid_, "Xvfb", &files, nullptr, const_cast<char**>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&files);
    close(fds[1]);
    // The number, then a line feed: the server ends when it cannot write both.
    std::string number;
    for (char c; started && read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    if (!number.empty()) display_ = ":" + number;
    close(fds[0]);
  }
  ~XServer() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = 0;
  std::string display_;
};

const char* Title(const std::string& name) {
  static const std::map<std::string, const char*> kTitles = {
      {"csv", "ruvexport (CSV) / floor"},          {"qif", "ruvexport --format qif / floor"},
      {"ofx", "ruvexport --format ofx / floor"},   {"balance", "ruvexport --balance / floor"},
      {"report-balance", "ruvexport --report balance / floor"},
      {"report-category", "ruvexport --report category / floor"},
      {"sync", "hotsync-host sync / floor"},       {"window", "ruvview2 start to painted / Qt table"},
      {"window offscreen", "ruvview2 start to painted / Qt table, offscreen"}};
  return kTitles.at(name);
}

}  // namespace

int main(int argc, char** argv) {
  int pairs = 31;
  std::vector<std::string> only;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--pairs" && i + 1 < argc) {
      pairs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && i + 1 < argc) {
      std::stringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');) only.push_back(name);
    } else {
      std::fprintf(stderr,
                   "usage: whole_process [--pairs N] [--only csv,qif,ofx,balance,report-balance,report-category,"
                   "sync,window]\n");
      return 2;
    }
  }
  signal(SIGALRM, KillChild);
  const fixtures::TempFolder work;
  const fs::path backup = work / "backup";
  fixtures::LargeBackup(kTransactions, 10).Write(backup);
  const fs::path scratch = work / "scratch";
  fs::create_directories(scratch);

  std::printf("whole processes on %d transactions, median of %d pairs; pinned to: %s; load %s\n", kTransactions,
              pairs, Affinity().c_str(), Load().c_str());
  bool met = true;
  const XServer x_server;
  if (x_server.display().empty()) std::printf("no X server (Xvfb): the window is timed on the offscreen platform\n");
  for (const Pair& pair : Pairs(backup, work.path(), x_server.display())) {
    if (!only.empty() && std::find(only.begin(), only.end(), pair.name) == only.end()) continue;
    const Command floor = pair.peer ? *pair.peer : FloorOf(pair, FLOOR_WRITE, scratch);
    std::vector<double> ours, theirs, ratios;
    for (int i = 0; i <= pairs; ++i) {  // the first pair warms up
      const Outcome a = Run(pair.command, scratch / "out", scratch / "err");
      if (!a.ok) Fail(pair.name, scratch / "err");
      const Outcome b = Run(floor, scratch / "out", scratch / "err");
      if (!b.ok) Fail(pair.name + "'s floor", scratch / "err");
      if (i == 0) continue;
      ours.push_back(a.seconds);
      theirs.push_back(b.seconds);
      ratios.push_back(a.seconds / b.seconds);
    }
    const double ratio = Median(ratios);
    const bool ok = pair.target <= 0 || ratio <= pair.target;
    met = met && ok;
    std::printf("ratio %s: %.2f", Title(pair.name), ratio);
    if (pair.target > 0) std::printf(" (target: at most %.1f%s)", pair.target, ok ? "" : ", MISSED");
    std::printf("  [%.1f ms vs %.1f ms]\n", 1e3 * Median(ours), 1e3 * Median(theirs));
    if (!pair.phases.empty()) PrintPhases(pair.phases, PhaseInstructions(pair.command, pair.phases, scratch));
    std::fflush(stdout);
  }
  std::printf("load at the end %s\n", Load().c_str());
  return met ? 0 : 1;
}
