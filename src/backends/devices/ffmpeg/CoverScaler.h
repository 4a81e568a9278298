#pragma once

#include <memory>
#include <optional>

#include "backends/devices/FfmpegCameraModule.h"
#include "backends/video/ffmpeg/FfmpegObjects.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace devices::ffmpeg {

// Draws decoded pictures into targets of another size and layout: the source cut around its
// centre to the target's shape, then scaled and converted by swscale in one pass, straight
// from the decoder's own pixel format. Keeps its conversion while pictures and targets stay
// the same.
class CoverScaler {
 public:
  // False when swscale cannot convert the picture.
  bool draw(const AVFrame& picture, const PictureTarget& target);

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

  std::optional<Conversion> prepared_;
  std::unique_ptr<SwsContext, ScalerFree> scaler_;
  video::Frame cut_{av_frame_alloc()};
};

}  // namespace devices::ffmpeg
