#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace sensors {

// What reading one attribute file of sysfs gave.
struct AttributeRead {
  enum class Outcome {
    Read,
    Absent,  // no such file, or the device went away
    Denied,  // the user may not read it
    Failed,  // the driver could not answer this time (a sleeping chip, a busy bus)
  };
  Outcome outcome = Outcome::Absent;
  std::string text;  // the contents without the line end, when read

  bool read() const { return outcome == Outcome::Read; }
};

// Opened afresh every time: an attribute is answered by the driver at each read, and a file kept
// open would not see its device go.
AttributeRead readAttribute(const std::filesystem::path& file);

// The whole text as one finite number ("-1234", "0.000598"); nothing for anything else.
std::optional<double> attributeNumber(const std::string& text);

}  // namespace sensors
