/*
 * Gets the camera decoders' function table through the platform's module loader, from a constant
 * naming the module and its entry function.
 */
#include "backends/devices/FfmpegCameraModule.h"

#include "platform/system/LoadableModule.h"

namespace devices {

const FfmpegCameraFunctions* ffmpegCameraModule(std::string* problem) {
  static constexpr platform::LoadableModule kModule{UMBRASCOPE_FFMPEG_CAMERA_MODULE,
                                                    kFfmpegCameraEntry, "the camera module"};
  return platform::openModuleOf<FfmpegCameraFunctions>(kModule, problem);
}

}  // namespace devices
