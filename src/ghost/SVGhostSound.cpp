#include "ghost/SVGhostSound.h"

#include <array>
#include <atomic>

#include "ghost/SVGhostWordTables.h"
#include "platform/exec/Random.h"
#include "platform/system/Format.h"

namespace {

using SVGhostWordTables::Table;

// A category covers the draws up to `lastDraw` (out of 100) above the previous one. The last
// category speaks from "Friendly" for friendly ghosts and from "Special" otherwise; it is one
// category either way, so a friendly word is never followed by a special one.
struct Category {
  int lastDraw;
  const Table* table;
  const Table* friendlyTable;
};

const std::array<Category, 8> kCategories{{
    {24, &SVGhostWordTables::kPrenoms, &SVGhostWordTables::kPrenoms},
    {34, &SVGhostWordTables::kPlaces, &SVGhostWordTables::kPlaces},
    {39, &SVGhostWordTables::kMonth, &SVGhostWordTables::kMonth},
    {44, &SVGhostWordTables::kWeather, &SVGhostWordTables::kWeather},
    {49, &SVGhostWordTables::kTools, &SVGhostWordTables::kTools},
    {54, &SVGhostWordTables::kMetiers, &SVGhostWordTables::kMetiers},
    {77, &SVGhostWordTables::kEmotion, &SVGhostWordTables::kEmotion},
    {99, &SVGhostWordTables::kSpecial, &SVGhostWordTables::kFriendly},
}};

// 1-based category of the last word of the process; 0 before the first.
std::atomic<int> gLastCategory{0};

int categoryOfDraw(int c) {
  int category = 1;
  for (const auto& entry : kCategories) {
    if (c <= entry.lastDraw) return category;
    ++category;
  }
  return category - 1;
}

}  // namespace

void SVGhostSound::restart() { gLastCategory = 0; }

std::map<std::string, std::string> SVGhostSound::getNext(bool friendly) {
  int category = 0;
  do {
    category = categoryOfDraw(platform::Random::below(100));
  } while (category == gLastCategory.load());
  gLastCategory = category;

  const Category& chosen = kCategories[static_cast<std::size_t>(category - 1)];
  const Table& table = friendly ? *chosen.friendlyTable : *chosen.table;
  const int i = platform::Random::below(static_cast<int>(table.entries.size()));
  return {{"word", table.entries[static_cast<std::size_t>(i)]},
          {"table", table.name},
          {"index", platform::format("%zd", {i + 1})}};
}
