// One whole frame of the desktop window's observer, the parts timed apart (per frame, in the
// counters): the app's work on virtual time for a frame ("app": the camera frame, the ghosts
// placed, the instruments' timers and animations), the screens' view tree painted into the
// window's back buffer ("paint", with the camera picture's grey and bloom, made when first
// drawn) and the back buffer drawn into the window ("present"). Sizes: the default window on a
// 1366x768 screen at 1x and 2x device pixel ratio, and maximised on a 1280x1024 screen. The
// camera is, as the window's can be:
//   still_virtual_room    the virtual room with the device held still, as on a desktop left
//                         alone: the room repeats its pictures and the chain hands out its
//                         picture of them again;
//   turning_virtual_room  the device turned every frame: a new view of the room each time,
//                         half of it the room's own drawing, which a camera does not cost;
//   camera_file           a 640x480 H.264 film of the room panning with sensor noise, played
//                         through the real camera path (FFmpeg's decoder, the picture cut to
//                         the chain's NV12): every frame new, as a real camera's.
// BM_CameraFrame gives the film's decoding alone and with the camera's cut into NV12, and
// BM_FrameChain in the same run the chain alone; BM_TurnedDial the radar's disc alone, as our
// transformer turns it into the back buffer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <string>

#include "app/SVApplication.h"
#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/devices/FfmpegCamera.h"
#include "backends/devices/FfmpegCameraModule.h"
#include "backends/devices/PanoramaView.h"
#include "backends/devices/VirtualRoomCamera.h"
#include "backends/qt/drawing/PictureTransformer.h"
#include "backends/qt/drawing/ScreenPainter.h"
#include "backends/video/MovieWriter.h"
#include "observer/SVInstrumentArt.h"
#include "platform/exec/Random.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/sensors/DevicePose.h"
#include "platform/ui/ViewController.h"
#include "support/FakePlatform.h"

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Qt's drawing needs an application object; one, without a display, for the whole run.
void needToolkit() {
  static int argc = 1;
  static char name[] = "umbrascope_bench";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = [] {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    return new QGuiApplication(argc, argv);
  }();
  (void)application;
}

// The camera film's picture size and rate, as a webcam's or a phone's clip.
const cv::Size kFilmSize(640, 480);
constexpr int kFilmFramesPerSecond = 30;
constexpr int kFilmFrames = 300;

// The film of the camera cases, made once into the build folder by the app's own movie writer.
const std::string& cameraFilm() {
  static const std::string film = [] {
    const std::filesystem::path file =
        std::filesystem::path(UMBRASCOPE_BENCH_DIR) / "camera-film.mp4";
    if (std::filesystem::exists(file)) return file.string();
    const platform::DecodedImage room =
        platform::readImageFile(devices::VirtualRoomCamera::defaultPanorama(),
                                {platform::ImageFormat::Png}, cv::IMREAD_COLOR);
    if (!room.error.empty()) throw std::runtime_error(room.error);
    devices::PanoramaView view(room.pixels);
    const std::filesystem::path partial = file.string() + ".partial";
    std::string error;
    auto writer = video::MovieWriter::open(
        partial, {kFilmSize.width, kFilmSize.height, kFilmFramesPerSecond}, &error);
    if (!writer) throw std::runtime_error(error);
    cv::RNG rng(1);
    cv::Mat noise(kFilmSize, CV_16SC3), picture, noisy;
    for (int i = 0; i < kFilmFrames; ++i) {
      cv::Mat pixels;  // the writer's to keep, never drawn over
      view.render(kFilmSize, i, 0, picture);
      // A camera's sensor noise, new in every picture, as the encoder meets it in a real film.
      rng.fill(noise, cv::RNG::NORMAL, 0, 2);
      cv::add(picture, noise, noisy, cv::noArray(), CV_8UC3);
      cv::cvtColor(noisy, pixels, cv::COLOR_BGR2BGRA);
      const video::VideoFrame frame{pixels.cols, pixels.rows, pixels.step,
                                    std::shared_ptr<const std::uint8_t>(
                                        pixels.data, [kept = pixels](const std::uint8_t*) {})};
      const auto yuv = video::YuvPicture::of(frame, kFilmSize.width, kFilmSize.height);
      if (!writer->addPicture(yuv, i, &error)) throw std::runtime_error(error);
    }
    if (!writer->finish(&error)) throw std::runtime_error(error);
    std::filesystem::rename(partial, file);
    return file.string();
  }();
  return film;
}

enum class Camera { StillVirtualRoom, TurningVirtualRoom, CameraFile };

void BM_ShownFrame(benchmark::State& state, Camera camera, QSize window, double ratio) {
  needToolkit();
  // On one core, as BM_FrameChain/.../one_thread.
  cv::setNumThreads(1);
  const bool turning = camera == Camera::TurningVirtualRoom;
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installedExecutor(executor);
  auto machine = std::make_shared<testing_support::FakePlatform>();
  machine->camera = devices::cameraFor(camera == Camera::CameraFile ? cameraFilm() : "virtual");
  platform::ScopedPlatform installedPlatform(machine);
  platform::Random::seed(3);
  SVApplication app;
  app.launch();
  executor->runFor(12);  // past the splash, a ghost born

  // Where the desktop window puts the phone's screen, in whole device pixels.
  const double scale = std::min(window.width() / platform::kScreenSize.width,
                                window.height() / platform::kScreenSize.height);
  const QSize screen(
      (QSizeF(platform::kScreenSize.width, platform::kScreenSize.height) * scale * ratio).toSize());
  const QPoint place((window.width() * ratio - screen.width()) / 2,
                     (window.height() * ratio - screen.height()) / 2);
  qtbackend::ScreenPainter painter(qtbackend::ScreenPainter::Resampling::Own);
  QImage shown(window * ratio, QImage::Format_RGB32);
  shown.setDevicePixelRatio(ratio);

  double app_ms = 0;
  double paint_ms = 0;
  double present_ms = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    if (turning) {
      auto& device = machine->devicePose();
      device.setHeading(device.pose().heading + 1);
    }
    executor->runFor(1.0 / 30);
    app_ms += millisecondsSince(start);

    const auto painting = Clock::now();
    const QImage& frame = painter.draw(*app.window(), executor->now(), screen, ratio);
    paint_ms += millisecondsSince(painting);

    const auto presenting = Clock::now();
    {
      // As the window presents a frame: the screen alone, at whole device pixels, at the
      // window's pixel ratio (the black around it stays from paint to paint).
      QPainter present(&shown);
      present.drawImage(QPointF(place) / ratio, frame);
    }
    present_ms += millisecondsSince(presenting);
  }
  const auto frames = static_cast<double>(state.iterations());
  state.counters["app_ms"] = app_ms / frames;
  state.counters["paint_ms"] = paint_ms / frames;
  state.counters["present_ms"] = present_ms / frames;
  cv::setNumThreads(cv::getNumberOfCPUs());
}
// The film's pictures one after another, as the camera's queue takes them: decoded alone
// (what any player of the film pays), or decoded and cut into the chain's 360x480 NV12 by the
// camera, a film picture each 1/30 s of virtual time.
void BM_CameraFrame(benchmark::State& state, bool cut) {
  cv::setNumThreads(1);
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installedExecutor(executor);
  std::string problem;
  const devices::FfmpegCameraFunctions* decoders = devices::ffmpegCameraModule(&problem);
  if (!decoders) return state.SkipWithError(problem.c_str());
  auto film = decoders->openMovieFile(cameraFilm(), &problem);
  devices::FfmpegCamera camera(cameraFilm());
  if (!film || camera.open().failed()) return state.SkipWithError("cannot open the film");
  camera.beginDelivery();
  for (auto _ : state) {
    if (cut) {
      executor->runFor(1.0 / kFilmFramesPerSecond);
      benchmark::DoNotOptimize(camera.capturePixelBuffer(
          {360, 480}, platform::kPixelFormat420YpCbCr8BiPlanarVideoRange));
    } else if (!film->next()) {
      film->rewind();
    }
  }
  cv::setNumThreads(cv::getNumberOfCPUs());
}

[[maybe_unused]] const bool kRegistered = [] {
  struct Case {
    const char* name;
    Camera camera;
    QSize window;
    double ratio;
  };
  // The default window (383x680 on a 1366x768 screen) at 1x and 2x, maximised at 1280x1005.
  const Case cases[] = {
      {"still_virtual_room/383x680/1x", Camera::StillVirtualRoom, {383, 680}, 1},
      {"still_virtual_room/383x680/2x", Camera::StillVirtualRoom, {383, 680}, 2},
      {"still_virtual_room/1280x1005/1x", Camera::StillVirtualRoom, {1280, 1005}, 1},
      {"turning_virtual_room/383x680/1x", Camera::TurningVirtualRoom, {383, 680}, 1},
      {"camera_file/383x680/1x", Camera::CameraFile, {383, 680}, 1},
      {"camera_file/1280x1005/1x", Camera::CameraFile, {1280, 1005}, 1},
  };
  for (const Case& c : cases) {
    benchmark::RegisterBenchmark((std::string("BM_ShownFrame/") + c.name).c_str(), BM_ShownFrame,
                                 c.camera, c.window, c.ratio)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(3);
  }
  for (const auto& [name, cut] : {std::pair("BM_CameraFrame/decoding", false),
                                  std::pair("BM_CameraFrame/decoding_and_cut_to_nv12", true)}) {
    benchmark::RegisterBenchmark(name, BM_CameraFrame, cut)->Unit(benchmark::kMillisecond);
  }
  return true;
}();

// The radar's disc at the default window's scale, turned a degree further each frame, opaque
// and faded (the argument, in percent).
void BM_TurnedDial(benchmark::State& state) {
  needToolkit();
  const auto& disc = *SVInstrumentArt::shared().radarDisc;
  const double scale = 383 / platform::kScreenSize.width;
  QImage target(383, 680, QImage::Format_RGB32);
  target.fill(Qt::darkGray);
  qtbackend::PictureTransformer transformer;
  QPainter painter(&target);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(static_cast<double>(state.range(0)) / 100);
  double degrees = 0;
  for (auto _ : state) {
    // Where the observer's scene puts the radar: 96 points square, 14 from the corner.
    QTransform placed;
    placed.scale(scale, scale);
    placed.translate(62, 62);
    placed.rotate(degrees += 1);
    placed.translate(-48, -48);
    painter.setTransform(placed);
    if (!transformer.draw(painter, disc, QRectF(0, 0, 96, 96)))
      state.SkipWithError("the transformer refused the dial");
    transformer.endFrame();
  }
}
BENCHMARK(BM_TurnedDial)->Arg(100)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
