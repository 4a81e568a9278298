#pragma once

#include <span>

// The constant word tables a ghost speaks from. Each table's name is also the name of the
// string table holding its written forms, keyed by the 1-based entry number.
namespace SVGhostWordTables {

struct Table {
  const char* name;
  std::span<const char* const> entries;
};

extern const Table kPrenoms;
extern const Table kPlaces;
extern const Table kMonth;
extern const Table kWeather;
extern const Table kTools;
extern const Table kMetiers;
extern const Table kEmotion;
extern const Table kSpecial;
extern const Table kFriendly;

}  // namespace SVGhostWordTables
