#pragma once

namespace observer {

// A setting of the observer the user chooses on the settings screen, kept in the user defaults
// so that the next start begins with it.
struct ObserverSetting {
  const char* key;
  double fallback;  // before the user chose anything
  float low;        // the slider's range; a stored value outside it is brought back inside
  float high;
};

inline constexpr ObserverSetting kIntensitySetting{"SVIntensity", 1.0, 0.0F, 2.0F};
inline constexpr ObserverSetting kFrequencySetting{"SVFrequency", 0.5, 0.0F, 1.0F};

// The value kept from an earlier run, or the fallback when there is none (or no number).
double storedValue(const ObserverSetting& setting);
void storeValue(const ObserverSetting& setting, double value);

}  // namespace observer
