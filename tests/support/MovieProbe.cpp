#include "support/MovieProbe.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace testing_support {
namespace {

struct Input {
  explicit Input(const std::filesystem::path& file) {
    // A damaged end (what a full disk leaves) is expected here; its notes are not.
    av_log_set_level(AV_LOG_QUIET);
    // A null format is the one sign of failure, which callers check before anything else;
    // avformat_close_input also resets the pointer to null.
    if (avformat_open_input(&format, file.c_str(), nullptr, nullptr) < 0) format = nullptr;
    if (format && avformat_find_stream_info(format, nullptr) < 0) avformat_close_input(&format);
  }
  ~Input() {
    avcodec_free_context(&video);
    if (format) avformat_close_input(&format);
  }
  // A copy would free the same FFmpeg contexts twice.
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Opens the picture's decoder; its stream's index, or -1.
  int openVideo() {
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || !decoder) return -1;
    video = avcodec_alloc_context3(decoder);
    // On failure the context stays in video, and the destructor frees it.
    if (avcodec_parameters_to_context(video, format->streams[index]->codecpar) < 0 ||
        avcodec_open2(video, decoder, nullptr) < 0) {
      return -1;
    }
    return index;
  }

  // Calls `take` with every decoded frame and its time until it answers false.
  template <typename Take>
  void decode(int index, Take take) {
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // Timestamps count in units of the stream's time base: 45000 at 1/90000 is 0.5 s.
    const AVRational base = format->streams[index]->time_base;
    bool more = true;
    // One packet may yield no frame or several, so this takes frames until the decoder wants more
    // input or has ended. A false answer from take also stops the reading loop.
    const auto drain = [&] {
      while (more && avcodec_receive_frame(video, frame) >= 0) {
        more = take(*frame, static_cast<double>(frame->best_effort_timestamp) * av_q2d(base));
      }
    };
    while (more && av_read_frame(format, packet) >= 0) {
      if (packet->stream_index == index) avcodec_send_packet(video, packet);
      av_packet_unref(packet);
      drain();
    }
    // A null packet makes the decoder release the frames it still holds back; without it the last
    // ones could be lost.
    avcodec_send_packet(video, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
  }

  AVFormatContext* format = nullptr;
  AVCodecContext* video = nullptr;
};

RgbPicture toRgb(const AVFrame& frame, int width, int height) {
  RgbPicture picture{width, height, std::vector<std::uint8_t>(std::size_t(width) * height * 3)};
  SwsContext* scaler =
      sws_getContext(frame.width, frame.height, static_cast<AVPixelFormat>(frame.format), width,
                     height, AV_PIX_FMT_RGB24, SWS_AREA, nullptr, nullptr, nullptr);
  std::uint8_t* planes[1] = {picture.pixels.data()};
  // Rows are packed without padding, as RgbPicture expects.
  const int strides[1] = {width * 3};
  sws_scale(scaler, frame.data, frame.linesize, 0, frame.height, planes, strides);
  sws_freeContext(scaler);
  return picture;
}

cv::Mat lumaOf(const AVFrame& frame) {
  return cv::Mat(frame.height, frame.width, CV_8UC1, frame.data[0],
                 static_cast<std::size_t>(frame.linesize[0]))
      .clone();
}

// What `picture` makes of the frame on screen at `time`.
template <typename Picture>
auto shownAt(const std::filesystem::path& file, double time, Picture picture) {
  std::optional<decltype(picture(std::declval<const AVFrame&>()))> shown;
  Input input(file);
  if (!input.format) return shown;
  const int index = input.openVideo();
  if (index < 0) return shown;
  input.decode(index, [&](const AVFrame& frame, double at) {
    if (at > time + 1e-6) return false;
    shown = picture(frame);
    return true;
  });
  return shown;
}

}  // namespace

std::optional<MovieInfo> probeMovie(const std::filesystem::path& file) {
  Input input(file);
  if (!input.format) return std::nullopt;
  MovieInfo info;
  for (unsigned i = 0; i < input.format->nb_streams; ++i) {
    const AVStream* stream = input.format->streams[i];
    const std::string name = avcodec_get_name(stream->codecpar->codec_id);
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) info.audioCodec = name;
    if (stream->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
      info.videoCodec = name;
      info.framesPerSecond = av_q2d(stream->r_frame_rate);
      info.width = stream->codecpar->width;
      info.height = stream->codecpar->height;
    }
  }
  // An unknown duration is negative in FFmpeg and leaves 0; a known one is in microseconds, so
  // 2500000 becomes 2.5.
  if (input.format->duration > 0) {
    info.duration = static_cast<double>(input.format->duration) / AV_TIME_BASE;
  }
  const int index = input.openVideo();
  if (index < 0) return std::nullopt;
  // Frames are counted by decoding them all, not taken from the header.
  input.decode(index, [&](const AVFrame&, double) {
    ++info.framesDecoded;
    return true;
  });
  if (info.framesDecoded == 0) return std::nullopt;
  return info;
}

std::optional<RgbPicture> frameAt(const std::filesystem::path& file, double time, int width,
                                  int height) {
  return shownAt(file, time, [&](const AVFrame& frame) { return toRgb(frame, width, height); });
}

std::optional<cv::Mat> lumaAt(const std::filesystem::path& file, double time) {
  return shownAt(file, time, lumaOf);
}

double meanDifference(const RgbPicture& a, const RgbPicture& b) {
  // Pictures that cannot be compared count as the greatest possible difference.
  if (a.pixels.size() != b.pixels.size() || a.pixels.empty()) return 255;
  double sum = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) sum += std::abs(a.pixels[i] - b.pixels[i]);
  return sum / static_cast<double>(a.pixels.size());
}

// Covers samples from `from` up to but not including `to`, cut at the end of the data. A steady
// 0.1 has a mean square of 0.01, which gives -20 dB.
double decibels(const std::vector<float>& samples, std::size_t from, std::size_t to) {
  double sum = 0;
  to = std::min(to, samples.size());
  if (from >= to) return -200;
  for (std::size_t i = from; i < to; ++i) sum += static_cast<double>(samples[i]) * samples[i];
  // The tiny term keeps the logarithm finite: pure silence gives -200, the same as an empty range.
  return 10 * std::log10(sum / static_cast<double>(to - from) + 1e-20);
}

}  // namespace testing_support
