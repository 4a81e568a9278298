#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "backends/devices/FfmpegCamera.h"
#include "support/MovieProbe.h"
#include "support/Problems.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using devices::CameraMode;
using devices::FfmpegCamera;
using platform::CaptureDeviceError;
using platform::CapturePixelBuffer;
using platform::kPixelFormat32BGRA;
using platform::kPixelFormat420YpCbCr8BiPlanarFullRange;
using platform::kPixelFormat420YpCbCr8BiPlanarVideoRange;

// A smooth luma picture of a room: a slope, broad waves, a lamp that moves with `frame`; within
// 20..220, so that its video-range values never clip.
cv::Mat roomLuma(cv::Size size, int frame) {
  cv::Mat luma(size, CV_8UC1);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const double lamp = std::hypot(x - 20.0 * frame - size.width / 4.0, y - size.height / 2.0);
      const double level =
          60 + 80.0 * x / size.width + 25 * std::sin(y / 9.0) + 50 * std::exp(-lamp * lamp / 800.0);
      luma.at<std::uint8_t>(y, x) = cv::saturate_cast<std::uint8_t>(level);
    }
  }
  return luma;
}

// Writes an uncompressed 4:2:0 film (YUV4MPEG2): its luma is known to the byte.
void writeY4m(const fs::path& file, cv::Size size, int frames, bool fullRange) {
  std::ofstream out(file, std::ios::binary);
  out << "YUV4MPEG2 W" << size.width << " H" << size.height << " F10:1 Ip A1:1 C420jpeg"
      << (fullRange ? " XCOLORRANGE=FULL" : "") << "\n";
  const std::string chroma(static_cast<std::size_t>((size.width + 1) / 2) *
                               static_cast<std::size_t>((size.height + 1) / 2),
                           static_cast<char>(128));
  for (int i = 0; i < frames; ++i) {
    const cv::Mat luma = roomLuma(size, i);
    out << "FRAME\n";
    out.write(reinterpret_cast<const char*>(luma.data), static_cast<std::streamsize>(luma.total()));
    out << chroma << chroma;
  }
}

// The old camera's picture, on luma: scaled to cover the asked size, then cut around the centre.
cv::Mat coveredLuma(const cv::Mat& luma, cv::Size size) {
  const double scale = std::max(static_cast<double>(size.width) / luma.cols,
                                static_cast<double>(size.height) / luma.rows);
  const cv::Size scaled(std::max(size.width, static_cast<int>(std::ceil(luma.cols * scale))),
                        std::max(size.height, static_cast<int>(std::ceil(luma.rows * scale))));
  cv::Mat resized;
  cv::resize(luma, resized, scaled, 0, 0, scale < 1 ? cv::INTER_AREA : cv::INTER_LINEAR);
  return resized(cv::Rect((scaled.width - size.width) / 2, (scaled.height - size.height) / 2,
                          size.width, size.height))
      .clone();
}

cv::Mat lumaOf(CapturePixelBuffer& buffer) {
  buffer.lockBaseAddress();
  cv::Mat luma = buffer.planeMat(0).clone();
  buffer.unlockBaseAddress();
  return luma;
}

double largestDifference(const cv::Mat& a, const cv::Mat& b) {
  return cv::norm(a, b, cv::NORM_INF);
}

class FfmpegCameraTest : public testing_support::SimulatedTimeTest {
 protected:
  // A 320 x 240 film of 10 pictures at 10 per second: picture i is grey level 20 i, with a
  // bright left quarter.
  fs::path writeGreyFilm() {
    const fs::path film = folder.path() / "film.avi";
    cv::VideoWriter writer(film.string(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), 10, cv::Size(320, 240));
    for (int i = 0; i < 10; ++i) {
      cv::Mat picture(240, 320, CV_8UC3, cv::Scalar::all(20 * i));
      picture.colRange(0, 60).setTo(cv::Scalar::all(255));
      writer.write(picture);
    }
    return film;
  }

  // A 640 x 480 H.264 film of the room at 10 pictures a second, in colour.
  fs::path writeH264Film(int frames) {
    const fs::path film = folder.path() / "room.mp4";
    cv::VideoWriter writer(film.string(), cv::CAP_FFMPEG,
                           cv::VideoWriter::fourcc('a', 'v', 'c', '1'), 10, cv::Size(640, 480));
    for (int i = 0; i < frames; ++i) {
      cv::Mat bgr;
      cv::cvtColor(roomLuma({640, 480}, i), bgr, cv::COLOR_GRAY2BGR);
      bgr.colRange(300, 340).setTo(cv::Scalar(40, 90, 200));
      writer.write(bgr);
    }
    return film;
  }

  // A camera of `film`, delivering from its start.
  static FfmpegCamera playing(const fs::path& film,
                              const devices::FfmpegCameraFunctions* (*decoders)(std::string*) =
                                  devices::ffmpegCameraModule) {
    FfmpegCamera camera(film.string(), decoders);
    EXPECT_TRUE(testing_support::succeeded(camera.open()));
    camera.beginDelivery();
    return camera;
  }

  static int greyAtCentre(const cv::Mat& picture) {
    return picture.at<cv::Vec3b>(picture.rows / 2, picture.cols / 2)[1];
  }

  testing_support::TemporaryFolder folder;
};

TEST_F(FfmpegCameraTest, FilmPlaysAtItsOwnRateFromTheStartAndLoops) {
  FfmpegCamera camera = playing(writeGreyFilm());
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);
  runFor(0.35);
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 60, 4);
  runFor(0.7);  // 1.05 s: past the last picture, the film starts over
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);

  camera.beginDelivery();
  EXPECT_NEAR(greyAtCentre(camera.captureFrame({320, 240})), 0, 4);
}

TEST_F(FfmpegCameraTest, PortraitPictureIsTheUprightCentreOfALandscapeSource) {
  FfmpegCamera camera = playing(writeGreyFilm());
  const cv::Mat portrait = camera.captureFrame({120, 160});
  ASSERT_EQ(portrait.size(), cv::Size(120, 160));
  ASSERT_EQ(portrait.type(), CV_8UC3);
  // Scaled by 2/3 to 214 x 160 and cut to its middle 120 columns (from 47): the strip, 40
  // columns wide once scaled, is gone.
  EXPECT_LT(portrait.at<cv::Vec3b>(80, 0)[1], 30);
}

TEST_F(FfmpegCameraTest, SourcesThatCannotOpenSayWhy) {
  const fs::path none = folder.path() / "none.mp4";
  EXPECT_EQ(FfmpegCamera(none.string()).open().message(), "no video file " + none.string());
  EXPECT_EQ(FfmpegCamera("/dev/video97").open().message(), "no camera /dev/video97");
  EXPECT_EQ(FfmpegCamera("97").open().message(), "no camera /dev/video97");
  const fs::path text = folder.path() / "notes.mp4";
  std::ofstream(text) << "not a film";
  EXPECT_EQ(FfmpegCamera(text.string()).open().message(), "cannot open " + text.string());
  EXPECT_TRUE(FfmpegCamera::isCameraDevice("0"));
  EXPECT_TRUE(FfmpegCamera::isCameraDevice("/dev/video2"));
  EXPECT_FALSE(FfmpegCamera::isCameraDevice("take 2.mp4"));
}

// The luma the chain gets is the file's own, cut (exactly) or scaled (within a grey level of
// the old camera's resampling) to the asked size, in the asked range.
TEST_F(FfmpegCameraTest, LumaIsTheSourcesOwnAtTheAskedSize) {
  struct Case {
    const char* name;
    cv::Size source;
    bool fullRangeSource;
    cv::Size asked;
    std::uint32_t format;
    int tolerance;
  };
  const Case cases[] = {
      {"portrait cut from landscape",
       {640, 480},
       false,
       {360, 480},
       kPixelFormat420YpCbCr8BiPlanarVideoRange,
       0},
      {"shrunk whole", {640, 480}, false, {480, 360}, kPixelFormat420YpCbCr8BiPlanarVideoRange, 1},
      {"odd source shrunk and cut",
       {321, 241},
       false,
       {120, 160},
       kPixelFormat420YpCbCr8BiPlanarVideoRange,
       1},
      {"enlarged", {160, 120}, false, {360, 480}, kPixelFormat420YpCbCr8BiPlanarVideoRange, 1},
      {"video range to full",
       {640, 480},
       false,
       {360, 480},
       kPixelFormat420YpCbCr8BiPlanarFullRange,
       1},
      {"full range to video",
       {640, 480},
       true,
       {360, 480},
       kPixelFormat420YpCbCr8BiPlanarVideoRange,
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path film = folder.path() / (std::string(c.name) + ".y4m");
    writeY4m(film, c.source, 3, c.fullRangeSource);
    FfmpegCamera camera = playing(film);
    runFor(0.2);  // the third picture
    const auto buffer = camera.capturePixelBuffer(c.asked, c.format);
    ASSERT_TRUE(buffer);
    ASSERT_EQ(cv::Size(buffer->width(), buffer->height()), c.asked);
    ASSERT_EQ(buffer->pixelFormatType(), c.format);

    cv::Mat expected = coveredLuma(roomLuma(c.source, 2), c.asked);
    const bool fullTarget = c.format == kPixelFormat420YpCbCr8BiPlanarFullRange;
    if (fullTarget != c.fullRangeSource) {
      const double gain = fullTarget ? 255.0 / 219 : 219.0 / 255;
      expected.convertTo(expected, CV_8U, gain, fullTarget ? -16 * gain : 16);
    }
    EXPECT_LE(largestDifference(lumaOf(*buffer), expected), c.tolerance);
  }
}

TEST_F(FfmpegCameraTest, H264LumaIsTheDecodersOwn) {
  const fs::path film = writeH264Film(6);
  FfmpegCamera camera = playing(film);
  for (const double time : {0.0, 0.3, 0.5}) {
    SCOPED_TRACE(time);
    runUntil(time + 0.01);
    const auto buffer =
        camera.capturePixelBuffer({360, 480}, kPixelFormat420YpCbCr8BiPlanarVideoRange);
    ASSERT_TRUE(buffer);
    const std::optional<cv::Mat> reference = testing_support::lumaAt(film, time);
    ASSERT_TRUE(reference);
    EXPECT_EQ(largestDifference(lumaOf(*buffer), (*reference)(cv::Rect(140, 0, 360, 480))), 0);
  }
}

// A phone's film held upright is stored turned, with a display matrix (QuickTime's, in the
// track header) that turns it back.
TEST_F(FfmpegCameraTest, AFilmShownTurnedComesUpright) {
  const fs::path stored = writeH264Film(1);
  const std::optional<cv::Mat> reference = testing_support::lumaAt(stored, 0);
  ASSERT_TRUE(reference);
  struct Case {
    const char* name;
    std::array<std::int32_t, 4> matrix;  // its first two rows' rotation part, in 16.16
    cv::RotateFlags shown;
  };
  constexpr std::int32_t kOne = 1 << 16;
  const Case cases[] = {
      // As a phone held upright writes it; players (and FFmpeg) turn it clockwise.
      {"a quarter turn clockwise", {0, kOne, -kOne, 0}, cv::ROTATE_90_CLOCKWISE},
      {"a half turn", {-kOne, 0, 0, -kOne}, cv::ROTATE_180},
      {"a quarter turn counterclockwise", {0, -kOne, kOne, 0}, cv::ROTATE_90_COUNTERCLOCKWISE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The track header's matrix, big-endian, after the 40 bytes that precede it.
    std::string bytes(fs::file_size(stored), '\0');
    std::ifstream(stored, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const std::size_t header = bytes.find("tkhd");
    ASSERT_NE(header, std::string::npos);
    const std::size_t at[] = {0, 1, 3, 4};  // a, b, c, d of the 3 x 3 matrix
    for (std::size_t i = 0; i < 4; ++i) {
      for (std::size_t byte = 0; byte < 4; ++byte) {
        bytes[header + 4 + 40 + at[i] * 4 + byte] =
            static_cast<char>(static_cast<std::uint32_t>(c.matrix[i]) >> (24 - 8 * byte));
      }
    }
    const fs::path film = folder.path() / (std::string(c.name) + ".mp4");
    std::ofstream(film, std::ios::binary) << bytes;
    FfmpegCamera camera = playing(film);
    const auto buffer =
        camera.capturePixelBuffer({360, 480}, kPixelFormat420YpCbCr8BiPlanarVideoRange);
    ASSERT_TRUE(buffer);
    cv::Mat upright;
    cv::rotate(*reference, upright, c.shown);
    EXPECT_LE(largestDifference(lumaOf(*buffer), coveredLuma(upright, {360, 480})), 1);
  }
}

TEST_F(FfmpegCameraTest, PicturesOfOddSizesInEveryLayout) {
  const fs::path film = folder.path() / "odd.y4m";
  writeY4m(film, {321, 241}, 1, false);
  FfmpegCamera camera = playing(film);
  const cv::Mat expected = coveredLuma(roomLuma({321, 241}, 0), {121, 161});
  const cv::Mat bgr = camera.captureFrame({121, 161});
  ASSERT_EQ(bgr.size(), cv::Size(121, 161));
  ASSERT_EQ(bgr.type(), CV_8UC3);
  const auto bgra = camera.capturePixelBuffer({121, 161}, kPixelFormat32BGRA);
  ASSERT_TRUE(bgra);
  bgra->lockBaseAddress();
  cv::Mat packed;
  cv::cvtColor(bgra->planeMat(0), packed, cv::COLOR_BGRA2BGR);
  bgra->unlockBaseAddress();
  for (const cv::Mat* picture : std::initializer_list<const cv::Mat*>{&bgr, &packed}) {
    // A grey source: every channel is the luma stretched to full range.
    cv::Mat green;
    cv::extractChannel(*picture, green, 1);
    cv::Mat stretched;
    expected.convertTo(stretched, CV_8U, 255.0 / 219, -16 * 255.0 / 219);
    EXPECT_LE(largestDifference(green, stretched), 2);
  }
  // The 4:2:0 formats need even sides; the feed converts the picture instead.
  EXPECT_FALSE(camera.capturePixelBuffer({121, 161}, kPixelFormat420YpCbCr8BiPlanarVideoRange));
}

// A still, or a film of one picture, has no other picture to show: it stays on screen, a new
// delivery included.
TEST_F(FfmpegCameraTest, AStillOrAOneFrameFilmKeepsShowingItsPicture) {
  const fs::path film = folder.path() / "still.y4m";
  writeY4m(film, {64, 48}, 1, false);
  // A JPEG cannot seek back to its start; a PNG is a film of one picture to FFmpeg.
  const fs::path stills = fs::path(UMBRASCOPE_SOURCE_DIR) / "fuzz" / "corpus" / "CameraFileFuzzer";
  for (const fs::path& still : {film, stills / "one-jpeg", stills / "one-png"}) {
    SCOPED_TRACE(still.filename().string());
    EXPECT_TRUE(FfmpegCamera::undecodable(still.string()).ok());
    FfmpegCamera camera = playing(still);
    const cv::Mat first = camera.captureFrame({64, 48});
    for (int poll = 0; poll < 20; ++poll) {
      runFor(0.25);
      if (poll == 10) camera.beginDelivery();
      EXPECT_EQ(largestDifference(camera.captureFrame({64, 48}), first), 0);
    }
  }
}

// Whatever a damaged file does to the decoder, the camera either shows pictures or fails as a
// camera does: the app goes on without it.
TEST_F(FfmpegCameraTest, DamagedFilesPlayOrFailAsACamera) {
  const fs::path good = writeH264Film(20);
  const auto damaged = [&](const char* name, const std::function<void(std::string&)>& damage) {
    std::string bytes(fs::file_size(good), '\0');
    std::ifstream(good, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    damage(bytes);
    const fs::path file = folder.path() / name;
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  };
  const auto noise = [](std::string& bytes, std::size_t from, std::size_t count) {
    cv::RNG rng(7);
    for (std::size_t i = from; i < std::min(bytes.size(), from + count); ++i) {
      bytes[i] = static_cast<char>(rng.uniform(0, 256));
    }
  };
  // A GIF whose screen and picture claim 4624 x 25933 pixels, with a few bytes of picture.
  static constexpr char kHugeGif[] =
      "GIF89a\x10\x12\x4d\x65\xf0\x00\x00\x00\x00\x00\xff\xff\xff"
      ",\x00\x00\x00\x00\x10\x12\x4d\x65\x00\x08\x02\x16\x8c\x2d\x99\x87\x2a\x1c\xdc\x33\xa0"
      "\x02\x75\xec\x95\xfa\xa8\xde\x60\x8c\x04\x91\x4c\x01\x00;";
  const fs::path gif = folder.path() / "huge.gif";
  std::ofstream(gif, std::ios::binary) << std::string(kHugeGif, sizeof kHugeGif - 1);

  struct Case {
    fs::path file;
    bool opens;
    bool plays;
  };
  const Case cases[] = {
      {damaged("noise in the middle.mp4",
               [&](std::string& b) { noise(b, b.size() / 3, b.size() / 10); }),
       true, true},
      {damaged("cut short.mp4", [](std::string& b) { b.resize(b.size() * 2 / 3); }), false, false},
      {damaged("no header.mp4", [&](std::string& b) { noise(b, 0, 64); }), false, false},
      {gif, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file.filename().string());
    // What cannot show its first picture is refused before a run.
    EXPECT_EQ(FfmpegCamera::undecodable(c.file.string()).ok(), c.plays);
    FfmpegCamera camera(c.file.string());
    const platform::Problem opened = camera.open();
    EXPECT_EQ(opened.ok(), c.opens) << opened.message();
    if (opened.failed()) {
      EXPECT_EQ(opened.message(), "cannot open " + c.file.string());
      continue;
    }
    camera.beginDelivery();
    int shown = 0;
    try {
      for (; shown < 30; ++shown) {
        const auto buffer =
            camera.capturePixelBuffer({360, 480}, kPixelFormat420YpCbCr8BiPlanarVideoRange);
        ASSERT_TRUE(buffer);
        runFor(0.1);
      }
    } catch (const CaptureDeviceError& error) {
      EXPECT_FALSE(c.plays) << error.what();
    }
    EXPECT_EQ(shown == 30, c.plays);
  }
}

// A decoder whose library throws, as OpenCV's reader did on a damaged GIF.
class ThrowingVideo : public devices::DecodedVideo {
 public:
  bool next() override { throw std::runtime_error("corrupt picture"); }
  bool draw(const devices::PictureTarget&) override { return false; }
  double framesPerSecond() const override { return 10; }
  void rewind() override {}
};

const devices::FfmpegCameraFunctions* throwingDecoders(std::string*) {
  static const devices::FfmpegCameraFunctions functions{
      [](const std::string&, std::string*) -> std::unique_ptr<devices::DecodedVideo> {
        return std::make_unique<ThrowingVideo>();
      },
      [](const std::string&, const CameraMode&, std::string*) {
        return std::unique_ptr<devices::DecodedVideo>();
      }};
  return &functions;
}

TEST_F(FfmpegCameraTest, ADecoderThatThrowsFailsAsTheCamera) {
  const fs::path film = folder.path() / "film.mp4";
  std::ofstream(film) << "a film";
  FfmpegCamera camera = playing(film, throwingDecoders);
  try {
    camera.capturePixelBuffer({360, 480}, kPixelFormat420YpCbCr8BiPlanarVideoRange);
    ADD_FAILURE() << "no error";
  } catch (const CaptureDeviceError& error) {
    EXPECT_STREQ(error.what(), "the decoder failed: corrupt picture");
  }
}

}  // namespace
