#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace platform {

class Image;
struct SpokenSound;

// Moments of the app worth keeping for a replay (a ghost born, a word said, a picture taken),
// handed to the installed platform: a headless run writes them to its event log, the picture
// to a file beside it, and to the session's journal; the desktop hands them to its event sink
// (the session's journal), or drops them without one.
class AppEvents {
 public:
  // `picture`, when there is one, is a picture the moment produced (a photograph taken).
  static void record(const std::string& event, const nlohmann::json& fields,
                     const std::shared_ptr<const Image>& picture = nullptr);
  // A measure taken a few times a second (the EMF meter's level): only the journal keeps
  // those, a replay's event log would drown in them.
  static void sample(const std::string& event, const nlohmann::json& fields);
  // Sound the app listened to (the question asked to the spirits), as it came.
  static void heard(const std::vector<float>& samples, double sampleRate);
};

}  // namespace platform
