#pragma once

#include <optional>
#include <string>

namespace sensors {

// Where the device pose comes from, as the user asks: the kernel's devices, then Qt's real
// backends, else the keys and the mouse (auto); or one of them only.
enum class SensorChoice { Auto, Kernel, Qt, Keys };

// "auto", "iio", "qt", "keys"; nothing for another word.
std::optional<SensorChoice> sensorChoiceNamed(const std::string& name);

// What feeds the pose for a choice, given what the machine offers.
enum class PoseFeed { Kernel, Qt, Keys };
PoseFeed choosePoseFeed(SensorChoice choice, bool kernelSensors, bool qtSensors);

}  // namespace sensors
