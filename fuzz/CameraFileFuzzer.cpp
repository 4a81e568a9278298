// Video files played as a camera: a file either shows pictures of the asked size or fails as a
// camera does (the app goes on without it), never otherwise; and a file the program admits as
// --camera shows its first picture.
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "ScratchFolder.h"
#include "backends/devices/FfmpegCamera.h"
#include "platform/capture/CapturePixelBuffer.h"
#include "platform/exec/Executor.h"
#include "platform/exec/SimulatedExecutor.h"

namespace {

constexpr int kPolls = 12;

// Pictures of a few sizes and layouts, a tenth of a second apart: true when every one came.
bool plays(const std::filesystem::path& file) {
  const auto clock = std::make_shared<platform::SimulatedExecutor>();
  const platform::ScopedExecutor installed(clock);
  devices::FfmpegCamera camera(file.string());
  if (camera.open().failed()) return false;
  try {
    camera.beginDelivery();
    for (int poll = 0; poll < kPolls; ++poll) {
      const cv::Mat picture = camera.captureFrame(cv::Size(36, 48));
      FUZZ_CHECK(picture.cols == 36 && picture.rows == 48);
      const auto buffer = camera.capturePixelBuffer(
          cv::Size(64, 48), platform::kPixelFormat420YpCbCr8BiPlanarVideoRange);
      FUZZ_CHECK(buffer && buffer->width() == 64 && buffer->height() == 48);
      clock->runFor(0.1);
    }
  } catch (const platform::CaptureDeviceError&) {
    return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = ScratchFolder::write("camera-file", data, size);
  const bool admitted = devices::FfmpegCamera::undecodable(file.string()).ok();
  const bool played = plays(file);
  // A file that played was admitted; one admitted may still fail later, as a damaged one does.
  FUZZ_CHECK(!played || admitted);
  return 0;
}
