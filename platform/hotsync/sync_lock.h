// One synchronisation at a time of a handheld, and of a user's folder, as
// HotSync Manager runs them: an advisory lock (flock) on each folder, held
// for the whole run. Folders are locked in one order, so two runs never wait
// for each other.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace hotsync {

class SyncLock {
 public:
  // Locks every folder, waiting for a run that holds one of them;
  // `waiting` is told of each folder before the wait for it.
  SyncLock(const std::vector<std::filesystem::path>& folders,
           const std::function<void(const std::filesystem::path&)>& waiting);
  ~SyncLock();
  SyncLock(const SyncLock&) = delete;
  SyncLock& operator=(const SyncLock&) = delete;

  // The folders that could not be locked, with the reason ("<folder>:
  // <reason>"); the run goes on without their locks.
  const std::vector<std::string>& failures() const { return failures_; }

 private:
  std::vector<int> held_;
  std::vector<std::string> failures_;
};

}  // namespace hotsync
