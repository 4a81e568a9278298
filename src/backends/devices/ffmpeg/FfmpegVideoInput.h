#pragma once

#include <memory>
#include <string>

#include "backends/devices/FfmpegCameraModule.h"
#include "backends/devices/ffmpeg/CoverScaler.h"
#include "backends/video/ffmpeg/FfmpegObjects.h"

namespace devices::ffmpeg {

// A movie file or a V4L2 camera read through FFmpeg's demuxer and decoder. Pictures stay as the
// decoder made them until one is drawn, upright.
class FfmpegVideoInput : public DecodedVideo {
 public:
  [[nodiscard]] static std::unique_ptr<DecodedVideo> openMovieFile(const std::string& path,
                                                                   std::string* error);
  [[nodiscard]] static std::unique_ptr<DecodedVideo> openCamera(const std::string& device,
                                                                const CameraMode& mode,
                                                                std::string* error);

  bool next() override;
  bool draw(const PictureTarget& target) override;
  double framesPerSecond() const override;
  void rewind() override;

 private:
  FfmpegVideoInput(video::Input input, int stream, video::Codec codec);
  // Clockwise quarter turns that show the stream's pictures upright, as its display matrix
  // says (a phone's film held upright).
  int quarterTurnsShown() const;
  [[nodiscard]] static std::unique_ptr<DecodedVideo> open(const std::string& url,
                                                          const AVInputFormat* format,
                                                          AVDictionary** options,
                                                          std::string* error);

  video::Input input_;
  int stream_;
  video::Codec codec_;
  int quarterTurns_;
  video::Packet packet_{av_packet_alloc()};
  video::Frame incoming_{av_frame_alloc()};
  video::Frame latest_{av_frame_alloc()};
  bool hasPicture_ = false;
  bool draining_ = false;
  bool atStart_ = true;  // no packet read since opening
  CoverScaler scaler_;
};

}  // namespace devices::ffmpeg
