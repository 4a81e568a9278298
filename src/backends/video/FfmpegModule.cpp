/*
 * Describes the FFmpeg module to the platform's loader and returns the function table it yields,
 * leaving loading and error texts to it.
 */
#include "backends/video/FfmpegModule.h"

#include "platform/system/LoadableModule.h"

namespace video {

const FfmpegFunctions* ffmpegModule(std::string* problem) {
  static constexpr platform::LoadableModule kModule{UMBRASCOPE_FFMPEG_MODULE, kFfmpegEntry,
                                                    "FFmpeg's module"};
  return platform::openModuleOf<FfmpegFunctions>(kModule, problem);
}

}  // namespace video
