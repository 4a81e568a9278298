/*
 * Reads and writes slider settings in the user defaults, checking values on reading only.
 */
#include "observer/ObserverSettings.h"

#include <algorithm>
#include <cmath>

#include "platform/system/UserDefaults.h"

namespace observer {

double storedValue(const ObserverSetting& setting) {
  auto& defaults = platform::UserDefaults::standard();
  if (!defaults.hasKey(setting.key)) return setting.fallback;
  const double value = defaults.doubleForKey(setting.key);
  // Needed before the clamp, which would let a NaN through; an infinity also gives the fallback,
  // not a range end.
  if (!std::isfinite(value)) return setting.fallback;
  return std::clamp(value, static_cast<double>(setting.low), static_cast<double>(setting.high));
}

void storeValue(const ObserverSetting& setting, double value) {
  platform::UserDefaults::standard().setDouble(setting.key, value);
}

}  // namespace observer
