#include "backends/devices/ffmpeg/FfmpegVideoInput.h"

#include <cmath>

extern "C" {
#include <libavdevice/avdevice.h>
#include <libavutil/display.h>
}

namespace devices::ffmpeg {
namespace {

// No camera picture is this large; a damaged file that claims one is refused rather than
// allocated.
constexpr std::int64_t kMostPixels = std::int64_t{8192} * 8192;
// One decoding thread is the cheapest in processor time up to this size; above it a single
// thread may fall behind the picture rate.
constexpr int kOneThreadPixels = 1280 * 720;

const char* ffmpegNameOf(std::uint32_t pixelFormat) {
  if (pixelFormat == kCameraNv12) return "nv12";
  if (pixelFormat == kCameraI420) return "yuv420p";
  if (pixelFormat == kCameraYuyv) return "yuyv422";
  if (pixelFormat == kCameraMjpeg) return "mjpeg";
  return nullptr;
}

std::unique_ptr<DecodedVideo> refuse(std::string* error, const std::string& why) {
  if (error) *error = why;
  return nullptr;
}

}  // namespace

FfmpegVideoInput::FfmpegVideoInput(video::Input input, int stream, video::Codec codec)
    : input_(std::move(input)),
      stream_(stream),
      codec_(std::move(codec)),
      quarterTurns_(quarterTurnsShown()) {}

int FfmpegVideoInput::quarterTurnsShown() const {
  const std::uint8_t* matrix =
      av_stream_get_side_data(input_->streams[stream_], AV_PKT_DATA_DISPLAYMATRIX, nullptr);
  if (!matrix) return 0;
  // The matrix turns counterclockwise; turns between quarters are not shown.
  const long degrees =
      -std::lround(av_display_rotation_get(reinterpret_cast<const std::int32_t*>(matrix)));
  return degrees % 90 == 0 ? static_cast<int>((degrees / 90 % 4 + 4) % 4) : 0;
}

std::unique_ptr<DecodedVideo> FfmpegVideoInput::openMovieFile(const std::string& path,
                                                              std::string* error) {
  return open(path, nullptr, nullptr, error);
}

std::unique_ptr<DecodedVideo> FfmpegVideoInput::openCamera(const std::string& device,
                                                           const CameraMode& mode,
                                                           std::string* error) {
  avdevice_register_all();
  const AVInputFormat* v4l2 = av_find_input_format("v4l2");
  if (!v4l2) return refuse(error, "no V4L2 input");
  AVDictionary* options = nullptr;
  if (const char* format = ffmpegNameOf(mode.pixelFormat)) {
    av_dict_set(&options, "input_format", format, 0);
    av_dict_set(&options, "video_size",
                (std::to_string(mode.width) + "x" + std::to_string(mode.height)).c_str(), 0);
  }
  auto opened = open(device, v4l2, &options, error);
  av_dict_free(&options);
  return opened;
}

std::unique_ptr<DecodedVideo> FfmpegVideoInput::open(const std::string& url,
                                                     const AVInputFormat* format,
                                                     AVDictionary** options, std::string* error) {
  // FFmpeg's notes go to the terminal otherwise; failures come back as messages.
  av_log_set_level(AV_LOG_ERROR);
  AVFormatContext* opened = nullptr;
  if (const int code = avformat_open_input(&opened, url.c_str(), format, options); code < 0) {
    return refuse(error, video::describe(code));
  }
  video::Input input(opened);
  if (const int code = avformat_find_stream_info(input.get(), nullptr); code < 0) {
    return refuse(error, video::describe(code));
  }
  const AVCodec* decoder = nullptr;
  const int stream = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (stream < 0 || !decoder) return refuse(error, "no pictures in it");
  const AVCodecParameters& parameters = *input->streams[stream]->codecpar;
  video::Codec codec(avcodec_alloc_context3(decoder));
  if (!codec || avcodec_parameters_to_context(codec.get(), &parameters) < 0) {
    return refuse(error, "no decoder for it");
  }
  codec->max_pixels = kMostPixels;
  codec->thread_count =
      static_cast<std::int64_t>(parameters.width) * parameters.height <= kOneThreadPixels ? 1 : 0;
  if (const int code = avcodec_open2(codec.get(), decoder, nullptr); code < 0) {
    return refuse(error, video::describe(code));
  }
  return std::unique_ptr<DecodedVideo>(
      new FfmpegVideoInput(std::move(input), stream, std::move(codec)));
}

bool FfmpegVideoInput::next() {
  for (;;) {
    if (avcodec_receive_frame(codec_.get(), incoming_.get()) == 0) {
      av_frame_unref(latest_.get());
      av_frame_move_ref(latest_.get(), incoming_.get());
      hasPicture_ = true;
      return true;
    }
    // Past the end, or a decoder that fails on what it still held.
    if (draining_) return false;
    atStart_ = false;
    // A read error is the end of what can be read: the decoder gives up what it holds.
    if (av_read_frame(input_.get(), packet_.get()) < 0) {
      draining_ = true;
      avcodec_send_packet(codec_.get(), nullptr);
      continue;
    }
    // A damaged packet is passed over; the decoder goes on from the next one.
    if (packet_->stream_index == stream_) avcodec_send_packet(codec_.get(), packet_.get());
    av_packet_unref(packet_.get());
  }
}

bool FfmpegVideoInput::draw(const PictureTarget& target) {
  return hasPicture_ && scaler_.draw(*latest_, quarterTurns_, target);
}

double FfmpegVideoInput::framesPerSecond() const {
  return av_q2d(av_guess_frame_rate(input_.get(), input_->streams[stream_], nullptr));
}

void FfmpegVideoInput::rewind() {
  // Nothing read yet: a seek would only throw away what opening read ahead, all a file that
  // cannot seek (a still JPEG) holds.
  if (atStart_) return;
  const AVStream* stream = input_->streams[stream_];
  const std::int64_t start = stream->start_time == AV_NOPTS_VALUE ? 0 : stream->start_time;
  av_seek_frame(input_.get(), stream_, start, AVSEEK_FLAG_BACKWARD);
  avcodec_flush_buffers(codec_.get());
  draining_ = false;
}

}  // namespace devices::ffmpeg
