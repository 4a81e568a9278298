/*
 * Gathers the interface's colours as compile-time constants, so that controls such as the slider
 * and the progress bar match and a change here reaches them all.
 */
#pragma once

#include "platform/ui/Color.h"

namespace platform {

// The app's "detector" look: near-black panels, phosphor green accents, amber warnings.
namespace theme {
inline constexpr Color kBackground = Color::rgb(0.03f, 0.04f, 0.04f);
// The fourth number is the opacity: at 0.92 a little of what lies beneath shows through.
inline constexpr Color kPanel = Color::rgb(0.07f, 0.09f, 0.09f, 0.92f);
inline constexpr Color kPanelBorder = Color::rgb(0.25f, 0.85f, 0.55f, 0.55f);
inline constexpr Color kAccent = Color::rgb(0.35f, 1.0f, 0.65f);
inline constexpr Color kAccentDim = Color::rgb(0.18f, 0.5f, 0.33f);
inline constexpr Color kText = Color::rgb(0.86f, 0.95f, 0.9f);
inline constexpr Color kTextDim = Color::rgb(0.55f, 0.65f, 0.6f);
inline constexpr Color kWarning = Color::rgb(1.0f, 0.7f, 0.2f);
inline constexpr Color kDanger = Color::rgb(1.0f, 0.3f, 0.25f);
inline constexpr Color kBar = Color::rgb(0.0f, 0.0f, 0.0f, 0.96f);
}  // namespace theme

}  // namespace platform
