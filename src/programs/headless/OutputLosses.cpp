/*
 * Tallies lost output by kind behind one mutex and turns the tally into a single line of text,
 * with the kinds in the map's alphabetical order.
 */
#include "programs/headless/OutputLosses.h"

namespace headless {

void OutputLosses::lost(const std::string& kind, const std::string& reason) {
  const std::lock_guard lock(mutex_);
  ++counts_[kind];
  // An empty reason leaves the slot open, so the next non-empty one is kept.
  if (firstReason_.empty()) firstReason_ = reason;
}

bool OutputLosses::any() const {
  const std::lock_guard lock(mutex_);
  return !counts_.empty();
}

std::string OutputLosses::describe() const {
  const std::lock_guard lock(mutex_);
  std::string text;
  for (const auto& [kind, count] : counts_) {
    if (!text.empty()) text += ", ";
    text += std::to_string(count) + " " + kind + (count == 1 ? "" : "s");
  }
  if (!text.empty()) text += " (first: " + firstReason_ + ")";
  return text;
}

}  // namespace headless
