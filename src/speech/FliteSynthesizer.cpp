/*
 * Keeps flite's registered voices in a map and synthesises text with the current one. A voice has
 * to be selected first: until then setProsody does nothing, prosody answers defaults and
 * synthesize answers nothing. Prosody is written into the voice's own features, where flite reads
 * it during synthesis.
 */
#include "speech/FliteSynthesizer.h"

#include <flite/flite.h>

#include "speech/FliteErrorGuard.h"

// The voices' entry points are in no flite header.
extern "C" {
cst_voice* register_cmu_us_kal(const char* voxdir);
cst_voice* register_cmu_us_kal16(const char* voxdir);
cst_voice* register_cmu_us_rms(const char* voxdir);
cst_voice* register_cmu_us_awb(const char* voxdir);
cst_voice* register_cmu_us_slt(const char* voxdir);
}

namespace speech {
namespace {

using Register = cst_voice* (*)(const char*);

// Null for a name outside the table, which selectVoice turns into false.
Register registerFunction(const std::string& name) {
  static const std::map<std::string, Register> voices = {
      {"cmu_us_kal", register_cmu_us_kal}, {"cmu_us_kal16", register_cmu_us_kal16},
      {"cmu_us_rms", register_cmu_us_rms}, {"cmu_us_awb", register_cmu_us_awb},
      {"cmu_us_slt", register_cmu_us_slt},
  };
  const auto found = voices.find(name);
  return found == voices.end() ? nullptr : found->second;
}

constexpr const char* kPitch = "int_f0_target_mean";
constexpr const char* kVariance = "int_f0_target_stddev";
constexpr const char* kSpeed = "duration_stretch";

// Carries arguments in and the wave out through the single void pointer that FliteErrorGuard::run
// passes on.
struct Synthesis {
  const char* text;
  cst_voice* voice;
  cst_wave* wave;
};

}  // namespace

FliteSynthesizer& FliteSynthesizer::shared() {
  static FliteSynthesizer synthesizer;
  return synthesizer;
}

FliteSynthesizer::FliteSynthesizer() { flite_init(); }

bool FliteSynthesizer::selectVoice(const std::string& name) {
  auto known = registered_.find(name);
  if (known == registered_.end()) {
    const Register registerVoice = registerFunction(name);
    if (!registerVoice) return false;
    cst_voice* voice = registerVoice(nullptr);
    if (!voice) return false;
    // Storing the pointer makes a later selection reuse this voice, with the features set on it,
    // instead of registering it again.
    known = registered_.emplace(name, voice).first;
  }
  // Reached only with a usable voice, so a failed selection leaves both the current voice and its
  // name as they were.
  current_ = known->second;
  currentName_ = name;
  return true;
}

void FliteSynthesizer::setProsody(const Prosody& prosody) {
  if (!current_) return;
  feat_set_float(current_->features, kPitch, prosody.pitch);
  feat_set_float(current_->features, kVariance, prosody.variance);
  feat_set_float(current_->features, kSpeed, prosody.speed);
}

Prosody FliteSynthesizer::prosody() const {
  if (!current_) return {};
  // get_param_float, unlike feat_float, answers the default for an unset feature instead of
  // failing.
  return {get_param_float(current_->features, kPitch, 0.0f),
          get_param_float(current_->features, kVariance, 0.0f),
          get_param_float(current_->features, kSpeed, 1.0f)};
}

std::optional<FliteWave> FliteSynthesizer::synthesize(const std::string& text) {
  if (!current_) return std::nullopt;
  Synthesis job{text.c_str(), current_, nullptr};
  // The lambda captures nothing, so it converts to the plain function pointer the guard takes. It
  // holds only a raw pointer because a long jump may leave its frame.
  const bool finished = FliteErrorGuard::run(
      [](void* context) {
        auto* s = static_cast<Synthesis*>(context);
        s->wave = flite_text_to_wave(s->text, s->voice);
      },
      &job);
  // wave starts as null, so a call that returns without making one counts as a failure too.
  if (!finished || !job.wave) return std::nullopt;
  return FliteWave(job.wave);
}

}  // namespace speech
