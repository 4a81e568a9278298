#pragma once

#include "platform/media/SpokenSound.h"

namespace speech {

// One request as it was played, as the platform records it.
using SpeechRequest = platform::SpokenSound;

}  // namespace speech
