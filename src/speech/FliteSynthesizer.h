#pragma once

#include <map>
#include <optional>
#include <string>

#include "speech/FliteWave.h"

struct cst_voice_struct;

namespace speech {

// Prosody features of a voice: mean and standard deviation of the fundamental frequency (Hz)
// and the duration factor (above 1 slower).
struct Prosody {
  float pitch = 0;
  float variance = 0;
  float speed = 1;
};

// flite's process-wide state: the library, its voices and the current voice. Voices are
// registered on first use and kept for the life of the process, so prosody set on a voice
// stays with it until set again.
//
// Not thread-safe by itself: every call is made with the speech lock held (FliteTTS), which
// is also what keeps flite's own global state, its error jump included, to one thread.
class FliteSynthesizer {
 public:
  static FliteSynthesizer& shared();

  // Makes the named voice current. False, and the current voice unchanged, for a name that
  // is not one of cmu_us_kal, cmu_us_kal16, cmu_us_rms, cmu_us_awb, cmu_us_slt.
  bool selectVoice(const std::string& name);
  const std::string& currentVoiceName() const { return currentName_; }

  void setProsody(const Prosody& prosody);
  // As the current voice holds it now.
  Prosody prosody() const;

  // The whole text as one wave with the current voice; nothing when flite failed on it.
  std::optional<FliteWave> synthesize(const std::string& text);

 private:
  FliteSynthesizer();

  std::map<std::string, cst_voice_struct*> registered_;
  cst_voice_struct* current_ = nullptr;
  std::string currentName_;
};

}  // namespace speech
