#pragma once

#include <map>
#include <string>

// Chooses what a ghost says: a random category, never the same one twice in a row across all
// ghosts of the process, then a random entry of that category's table.
class SVGhostSound {
 public:
  // Keys: "word" (the entry), "table" (its table's name), "index" (its 1-based number).
  // Callers serialise calls (the population lock): the last category has no lock of its own.
  static std::map<std::string, std::string> getNext(bool friendly);
  // Forgets the last word's category, as a launch of the app starts without one.
  static void restart();
};
