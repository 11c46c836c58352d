/*
 * Gives the writers their test hook, their hold on ending signals and their temporary names. Step
 * asks InjectedFault before each system call, and with no hook set the answer is 0, so the call
 * goes ahead.
 */
#include "safe_write/system_steps.h"

#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <random>
#include <utility>

namespace safe_write {
namespace {

FileFaultHook& Hook() {
  static FileFaultHook hook;
  return hook;
}

}  // namespace

void SetFileFaultHook(FileFaultHook hook) { Hook() = std::move(hook); }

namespace detail {

int InjectedFault(FileStep step) {
  const FileFaultHook& hook = Hook();
  return hook ? hook(step) : 0;
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, s);
  pthread_sigmask(SIG_BLOCK, &ending, &saved_);
}

// Puts back the caller's whole mask rather than unblocking three signals, so one that was blocked
// before stays blocked.
EndingSignalsHeld::~EndingSignalsHeld() { pthread_sigmask(SIG_SETMASK, &saved_, nullptr); }

std::string TemporaryName(const std::string& name) {
  // Seeded again in a forked child, which would otherwise try its parent's
  // names in its parent's order.
  thread_local pid_t seeded_for = 0;
  thread_local std::minstd_rand random;
  if (const pid_t self = getpid(); self != seeded_for) {
    random.seed(std::random_device{}() ^ static_cast<unsigned>(self));
    seeded_for = self;
  }
  static constexpr char kCharacters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string temporary = ".";
  // With NAME_MAX at 255, at most 255 - 7 - 1 = 247 characters are kept: 1 + 247 + 7 = 255.
  temporary.append(name, 0, std::min(name.size(), static_cast<std::size_t>(NAME_MAX) - kTemporarySuffix - 1));
  temporary += '.';
  for (int i = 0; i < 6; ++i) temporary += kCharacters[random() % (sizeof kCharacters - 1)];
  return temporary;
}

}  // namespace detail
}  // namespace safe_write
