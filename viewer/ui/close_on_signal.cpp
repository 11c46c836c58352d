/*
 * Turns the three termination signals into an ordinary window close: the handler writes one byte
 * into a socket pair, and a notifier on the other end closes the window from the event loop.
 */
#include "viewer/ui/close_on_signal.h"

#ifndef _WIN32
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <QSocketNotifier>
#endif

namespace viewer_ui {

#ifndef _WIN32
namespace {

// A handler may only write(): the byte wakes the event loop, which closes.
int signal_pipe[2] = {-1, -1};

void OnSignal(int) {
  // write() may change errno, which the interrupted code may be about to read.
  const int saved = errno;
  const char byte = 1;
  [[maybe_unused]] const ssize_t written = write(signal_pipe[0], &byte, 1);
  errno = saved;
}

}  // namespace

void CloseOnTerminationSignals(QWidget& window) {
  if (signal_pipe[0] >= 0 || socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signal_pipe) != 0) return;
  auto* notifier = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, &window);
  QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
    char bytes[16];
    [[maybe_unused]] const ssize_t read_count = read(signal_pipe[1], bytes, sizeof bytes);
    window.close();
  });
  // The handlers go in last, so OnSignal finds the socket pair open.
  struct sigaction action = {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int signal : {SIGINT, SIGHUP, SIGTERM}) sigaction(signal, &action, nullptr);
}
#else
void CloseOnTerminationSignals(QWidget&) {}
#endif

}  // namespace viewer_ui
