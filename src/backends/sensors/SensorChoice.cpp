/*
 * Turns the user's word into a choice, and that choice, with the sensors at hand, into one feed,
 * the keys being the last resort.
 */
#include "backends/sensors/SensorChoice.h"

namespace sensors {

std::optional<SensorChoice> sensorChoiceNamed(const std::string& name) {
  if (name == "auto") return SensorChoice::Auto;
  if (name == "iio") return SensorChoice::Kernel;
  if (name == "qt") return SensorChoice::Qt;
  if (name == "keys") return SensorChoice::Keys;
  return std::nullopt;
}

PoseFeed choosePoseFeed(SensorChoice choice, bool kernelSensors, bool qtSensors) {
  switch (choice) {
    case SensorChoice::Auto:
      if (kernelSensors) return PoseFeed::Kernel;
      return qtSensors ? PoseFeed::Qt : PoseFeed::Keys;
    // A named source does not fall over to the other: Kernel without kernel sensors gives Keys,
    // even when Qt has some.
    case SensorChoice::Kernel:
      return kernelSensors ? PoseFeed::Kernel : PoseFeed::Keys;
    case SensorChoice::Qt:
      return qtSensors ? PoseFeed::Qt : PoseFeed::Keys;
    case SensorChoice::Keys:
      break;
  }
  return PoseFeed::Keys;
}

}  // namespace sensors
