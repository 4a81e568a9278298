/*
 * Scales an FFmpeg picture so that it covers a target, cutting off what overhangs, and turns it by
 * quarter turns. Without a turn, draw() has scale() write straight into the target; otherwise
 * scale() fills an intermediate buffer and turnPlane() copies each plane across. prepare() keeps
 * the swscale context for as long as the conversion stays the same. The cropped frame, the context
 * and the intermediate buffer are reused from call to call, so calls on one scaler must not
 * overlap.
 */
#include "backends/devices/ffmpeg/CoverScaler.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <string_view>

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
}

namespace devices::ffmpeg {
namespace {

// In source pixels, before scaling.
struct Cut {
  int left;
  int top;
  int width;
  int height;
};

// The part of a `width` x `height` picture that, scaled to cover the target, fills it: the whole
// of one side and the middle of the other. It starts on any pixel of a planar format (its
// colour then sits half a colour sample off, which no one sees, and the luma is exact); a
// packed format keeps the pixel pairs that share a colour.
Cut coverCut(int width, int height, const PictureTarget& target, const AVPixFmtDescriptor& format) {
  // The larger ratio makes both sides reach the target. A 1280 x 720 picture for a 360 x 480
  // target has ratios 0.28 and 0.67; at 0.67 the cut is 540 x 720, starting at column 370.
  const double scale = std::max(static_cast<double>(target.width) / width,
                                static_cast<double>(target.height) / height);
  const auto span = [&](int side, int source) {
    // Rounding must not give an empty cut or one larger than the source.
    return std::clamp(static_cast<int>(std::lround(side / scale)), 1, source);
  };
  const int cutWidth = span(target.width, width);
  const int cutHeight = span(target.height, height);
  const bool packed = (format.flags & AV_PIX_FMT_FLAG_PLANAR) == 0;
  const int align = packed ? 1 << format.log2_chroma_w : 1;
  // Dividing and multiplying by align rounds the left edge down, so 185 becomes 184 for pixel
  // pairs; going down also keeps the cut inside the picture.
  return {(width - cutWidth) / 2 / align * align, (height - cutHeight) / 2, cutWidth, cutHeight};
}

// Both NV12 layouts share one pixel format; prepare() sets the range that tells them apart.
AVPixelFormat pixelFormatOf(PictureLayout layout) {
  switch (layout) {
    case PictureLayout::Nv12VideoRange:
    case PictureLayout::Nv12FullRange:
      return AV_PIX_FMT_NV12;
    case PictureLayout::Bgra:
      return AV_PIX_FMT_BGRA;
    case PictureLayout::Bgr:
      return AV_PIX_FMT_BGR24;
  }
  return AV_PIX_FMT_NONE;
}

// Bytes a pixel of each plane: luma and CbCr pairs, or one packed plane.
std::array<int, 2> elementBytesOf(PictureLayout layout) {
  // A 0 means that there is no second plane, and draw() stops there.
  switch (layout) {
    case PictureLayout::Nv12VideoRange:
    case PictureLayout::Nv12FullRange:
      return {1, 2};
    case PictureLayout::Bgra:
      return {4, 0};
    case PictureLayout::Bgr:
      return {3, 0};
  }
  return {0, 0};
}

// `from` (of `width` x `height` elements of `bytes` each) turned `quarterTurns` clockwise into
// `to`.
void turnPlane(const std::uint8_t* from, int fromStride, int width, int height, int bytes,
               int quarterTurns, std::uint8_t* to, int toStride) {
  const bool across = quarterTurns % 2 == 1;
  const int toWidth = across ? height : width;
  const int toHeight = across ? width : height;
  for (int y = 0; y < toHeight; ++y) {
    std::uint8_t* row = to + static_cast<std::ptrdiff_t>(y) * toStride;
    for (int x = 0; x < toWidth; ++x) {
      // Works backwards from each target element to its source. For one clockwise turn of a 4 x 3
      // plane, the target is 3 x 4 and its top left reads column 0 of row 2, the source's bottom
      // left. Anything but 1 or 2 is taken as three turns, so draw() must deal with 0 beforehand.
      const int fromX = quarterTurns == 1 ? y : quarterTurns == 2 ? width - 1 - x : width - 1 - y;
      const int fromY = quarterTurns == 1 ? height - 1 - x : quarterTurns == 2 ? height - 1 - y : x;
      // Whole elements are copied, so a CbCr pair or a BGR pixel keeps its byte order.
      std::memcpy(row + static_cast<std::ptrdiff_t>(x) * bytes,
                  from + static_cast<std::ptrdiff_t>(fromY) * fromStride +
                      static_cast<std::ptrdiff_t>(fromX) * bytes,
                  static_cast<std::size_t>(bytes));
    }
  }
}

bool isFullRange(const AVFrame& picture, const AVPixFmtDescriptor& format) {
  // The JPEG formats (an MJPEG camera's) are full range whatever the frame says.
  return picture.color_range == AVCOL_RANGE_JPEG ||
         std::string_view(format.name).substr(0, 4) == "yuvj";
}

}  // namespace

bool CoverScaler::draw(const AVFrame& picture, int quarterTurns, const PictureTarget& target) {
  if (quarterTurns == 0) return scale(picture, target);
  const PictureTarget before = unturned(target, quarterTurns);
  if (!scale(picture, before)) return false;
  const std::array<int, 2> bytes = elementBytesOf(target.layout);
  for (std::size_t plane = 0; plane < 2 && bytes[plane] > 0; ++plane) {
    // The CbCr plane has half the luma's elements in both directions.
    const int shrink = plane == 0 ? 1 : 2;
    turnPlane(before.planes[plane], before.bytesPerRow[plane], before.width / shrink,
              before.height / shrink, bytes[plane], quarterTurns, target.planes[plane],
              target.bytesPerRow[plane]);
  }
  return true;
}

PictureTarget CoverScaler::unturned(const PictureTarget& target, int quarterTurns) {
  const bool across = quarterTurns % 2 == 1;
  // An odd number of turns swaps the sides: a 480 x 640 target is first drawn as 640 x 480.
  PictureTarget before{target.layout,
                       across ? target.height : target.width,
                       across ? target.width : target.height,
                       {},
                       {}};
  const std::array<int, 2> bytes = elementBytesOf(target.layout);
  // Rows are packed without padding. For 640 x 480 in NV12 both planes have 640 bytes a row,
  // giving 307200 bytes of luma and 153600 of CbCr; a packed layout gets 0 for the second plane.
  before.bytesPerRow = {before.width * bytes[0], before.width / 2 * bytes[1]};
  const auto lumaBytes =
      static_cast<std::size_t>(before.bytesPerRow[0]) * static_cast<std::size_t>(before.height);
  unturned_.resize(lumaBytes + static_cast<std::size_t>(before.bytesPerRow[1]) *
                                   static_cast<std::size_t>(before.height / 2));
  // The planes point into unturned_, so the result holds only until the next call resizes it.
  before.planes = {unturned_.data(), unturned_.data() + lumaBytes};
  return before;
}

bool CoverScaler::scale(const AVFrame& picture, const PictureTarget& target) {
  const AVPixFmtDescriptor* format =
      av_pix_fmt_desc_get(static_cast<AVPixelFormat>(picture.format));
  if (!format || picture.width <= 0 || picture.height <= 0 || target.width <= 0 ||
      target.height <= 0) {
    return false;
  }
  const Cut cut = coverCut(picture.width, picture.height, target, *format);
  // av_frame_ref needs an empty destination, and an earlier call that failed halfway may have left
  // a reference here.
  av_frame_unref(cut_.get());
  if (av_frame_ref(cut_.get(), &picture) < 0) return false;
  // The crop fields count the pixels dropped at each edge. Applying them moves the data pointers
  // of this reference, so no pixels are copied and the caller's frame stays as it was.
  cut_->crop_left = static_cast<std::size_t>(cut.left);
  cut_->crop_top = static_cast<std::size_t>(cut.top);
  cut_->crop_right = static_cast<std::size_t>(picture.width - cut.left - cut.width);
  cut_->crop_bottom = static_cast<std::size_t>(picture.height - cut.top - cut.height);
  // Without the unaligned flag FFmpeg may crop less on the left to keep the data pointers aligned,
  // which would shift the cut.
  if (av_frame_apply_cropping(cut_.get(), AV_FRAME_CROP_UNALIGNED) < 0 ||
      !prepare({cut.width, cut.height, picture.format, isFullRange(picture, *format), target.width,
                target.height, target.layout})) {
    return false;
  }
  // sws_scale returns the number of rows written; anything other than the full target height
  // counts as failure.
  const int rows = sws_scale(scaler_.get(), cut_->data, cut_->linesize, 0, cut.height,
                             target.planes.data(), target.bytesPerRow.data());
  av_frame_unref(cut_.get());
  return rows == target.height;
}

bool CoverScaler::prepare(const Conversion& conversion) {
  if (prepared_ == conversion) return true;
  // Cleared before the work starts, so that a failure below cannot leave a match for a context
  // that is gone; the next call then tries again.
  prepared_.reset();
  scaler_.reset(sws_alloc_context());
  if (!scaler_) return false;
  // Area averaging when shrinking, bilinear when enlarging: as sharp as the picture allows
  // without the aliasing of a point sample.
  const bool shrinks =
      conversion.sourceWidth > conversion.width || conversion.sourceHeight > conversion.height;
  // These options have to be set before sws_init_context, which builds the scaler from them.
  const auto set = [&](const char* name, std::int64_t value) {
    return av_opt_set_int(scaler_.get(), name, value, 0) >= 0;
  };
  // The BGR layouts count as full range too; only video-range NV12 gets the narrower levels.
  const bool fullRangeTarget = conversion.layout != PictureLayout::Nv12VideoRange;
  if (!set("srcw", conversion.sourceWidth) || !set("srch", conversion.sourceHeight) ||
      !set("src_format", conversion.sourceFormat) || !set("dstw", conversion.width) ||
      !set("dsth", conversion.height) || !set("dst_format", pixelFormatOf(conversion.layout)) ||
      !set("sws_flags", shrinks ? SWS_AREA : SWS_BILINEAR) ||
      !set("src_range", conversion.sourceFullRange ? 1 : 0) ||
      !set("dst_range", fullRangeTarget ? 1 : 0) ||
      sws_init_context(scaler_.get(), nullptr, nullptr) < 0) {
    scaler_.reset();
    return false;
  }
  prepared_ = conversion;
  return true;
}

}  // namespace devices::ffmpeg
