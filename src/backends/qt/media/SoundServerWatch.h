#pragma once

#include <mutex>
#include <string>

namespace qtbackend {

// Whether the sound server answers the speaker and the microphone, said once each time it
// goes or comes back, however many streams notice: a server that went away would otherwise
// be reported at every write.
class SoundServerWatch {
 public:
  // A stream could not reach the server, for `why`.
  void lost(const std::string& why);
  // A stream reached it.
  void answered();
  bool answering() const;

 private:
  mutable std::mutex mutex_;  // guards both below
  bool answering_ = true;
  bool everAnswered_ = false;
};

}  // namespace qtbackend
