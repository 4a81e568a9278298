#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "backends/devices/FfmpegCameraModule.h"
#include "backends/video/ffmpeg/FfmpegObjects.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace devices::ffmpeg {

// Draws decoded pictures into targets of another size and layout: the source cut around its
// centre to the target's shape, then scaled and converted by swscale in one pass, straight
// from the decoder's own pixel format. A picture that is shown turned (a phone's film held
// upright) is turned once it is scaled. Keeps its conversion while pictures and targets stay
// the same.
class CoverScaler {
 public:
  // `quarterTurns` clockwise, 0 to 3, turn the picture upright. False when swscale cannot
  // convert it.
  bool draw(const AVFrame& picture, int quarterTurns, const PictureTarget& target);

 private:
  struct Conversion {
    int sourceWidth;
    int sourceHeight;
    int sourceFormat;
    bool sourceFullRange;
    int width;
    int height;
    PictureLayout layout;
    bool operator==(const Conversion&) const = default;
  };
  struct ScalerFree {
    void operator()(SwsContext* scaler) const { sws_freeContext(scaler); }
  };

  bool prepare(const Conversion& conversion);
  bool scale(const AVFrame& picture, const PictureTarget& target);
  // The target before the turn, in memory of its own.
  PictureTarget unturned(const PictureTarget& target, int quarterTurns);

  std::optional<Conversion> prepared_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
  video::Frame cut_{av_frame_alloc()};
  std::vector<std::uint8_t> unturned_;
};

}  // namespace devices::ffmpeg
