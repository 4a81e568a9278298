#pragma once

#include <array>
#include <cstdint>

namespace SVGhostTables {

// One kind of ghost. `allowedForms` has bit f set when form row f may be drawn for it.
struct TypeRow {
  const char* key;  // also the localisation key of the type's name
  bool friendly;
  std::uint32_t allowedForms;
  std::int32_t minAge;
  std::int32_t maxAge;
};

// One appearance family: its shape files are `imagePrefix` + 0 .. imageCount - 1 + ".bmp".
struct FormRow {
  const char* key;
  const char* imagePrefix;
  std::int32_t imageCount;
  const char* voice;  // nullptr: the form has no voice
  double pitch;
  double variance;
};

inline constexpr std::array<TypeRow, 6> kTypes{{
    {"type_ghost", false, 3, 5, 300},
    {"type_friendlySpirit", true, 7, 5, 100},
    {"type_spectre", false, 3, 100, 300},
    {"type_vengefulSpirit", false, 7, 2, 50},
    {"type_errantSoul", false, 7, 300, 1000},
    {"type_other", false, 4, 1000, 3000},
}};

// Creation draws the type among the first rows only; the last one is set by hand.
inline constexpr int kTypesDrawnAtCreation = 5;

inline constexpr std::array<FormRow, 3> kForms{{
    {"genre_man", "ghost_man_", 7, "cmu_us_awb", 100.0, 30.0},
    {"genre_woman", "ghost_woman_", 4, "cmu_us_slt", 150.0, 50.0},
    {"genre_other", "ghost_unknown_", 7, "cmu_us_awb", 0.0, 0.0},
}};

}  // namespace SVGhostTables
