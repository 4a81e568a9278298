/*
 * Holds a colour as four floats, with constexpr makers and exact comparison. A default colour
 * equals clear(), and nothing here clamps components to their range.
 */
#pragma once

namespace platform {

// An sRGB colour with alpha, components from 0 to 1.
struct Color {
  float red = 0;
  float green = 0;
  float blue = 0;
  float alpha = 0;

  static constexpr Color rgb(float r, float g, float b, float a = 1) { return {r, g, b, a}; }
  static constexpr Color white(float level, float a = 1) { return {level, level, level, a}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color whiteColor() { return {1, 1, 1, 1}; }
  bool operator==(const Color&) const = default;
};

}  // namespace platform
