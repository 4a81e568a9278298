/*
 * Describes OpenCV's file module by name and entry point and has the shared loader open it as a
 * function table.
 */
#include "platform/imaging/OpenCvFileIo.h"

#include "platform/system/LoadableModule.h"

namespace platform {

const OpenCvFileIo* openCvFileIo(std::string* problem) {
  static constexpr LoadableModule kModule{UMBRASCOPE_OPENCV_IO_MODULE, kOpenCvFileIoEntry,
                                          "OpenCV's file module"};
  return openModuleOf<OpenCvFileIo>(kModule, problem);
}

}  // namespace platform
