// Speaks the headless demo's question to the spirits into a WAV file, as a person would ask it
// into the microphone: "Is there anybody here?". Usage: make-question-wav OUTPUT.wav
#include <flite/flite.h>

#include <cstdio>
#include <cstdlib>

extern "C" cst_voice* register_cmu_us_slt(const char*);

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.wav\n", argv[0]);
    return 2;
  }
  std::srand(7);  // the voice draws noise from rand(): the same file on every run
  flite_init();
  cst_voice* voice = register_cmu_us_slt(nullptr);
  feat_set_float(voice->features, "duration_stretch", 1.3f);
  cst_wave* wave = flite_text_to_wave("Is there anybody here? Will you answer me?", voice);
  if (!wave) return 1;
  // Louder than flite's default level, as a voice close to the microphone.
  for (int i = 0; i < wave->num_samples * wave->num_channels; ++i) {
    const int louder = wave->samples[i] * 3;
    wave->samples[i] = static_cast<short>(louder > 32767    ? 32767
                                          : louder < -32768 ? -32768
                                                            : louder);
  }
  const int rc = cst_wave_save_riff(wave, argv[1]) == 0 ? 0 : 1;
  delete_wave(wave);
  return rc;
}
