#pragma once

#include <QAudioDevice>
#include <chrono>
#include <string>

namespace qtbackend {

// Chooses Qt's FFmpeg media backend unless the user named one in QT_MEDIA_BACKEND. Debian's Qt
// multimedia defaults to GStreamer, whose audio output waits for ever on the GUI thread when
// GStreamer's plugins are missing; the FFmpeg backend ships in the same package and plays
// through the sound server directly. Call it before the application object exists.
void chooseMediaBackend();

// The default audio output, or a null device with the reason when there is none or when the
// media backend does not build an output for it within `patience`. The trial output is built
// on a thread of its own, so a backend that never answers costs that thread, not the GUI.
[[nodiscard]] QAudioDevice answeringAudioOutput(std::chrono::milliseconds patience,
                                                std::string* problem);

}  // namespace qtbackend
