#pragma once

#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace headless {

// What a run could not write (a full disk, a folder taken away), by kind: "snapshot",
// "speech file", "picture", "event", "settings file". A run that lost anything says so and
// fails.
class OutputLosses {
 public:
  // Counts one lost item and keeps the first reason told.
  void lost(const std::string& kind, const std::string& reason);

  bool any() const;
  // "2 snapshots, 1 speech file (first: cannot write out/snapshots/00003.png: No space left
  // on device)"; empty when nothing was lost.
  std::string describe() const;

 private:
  mutable std::mutex mutex_;  // guards the counts and the first reason
  std::map<std::string, std::size_t> counts_;
  std::string firstReason_;
};

}  // namespace headless
