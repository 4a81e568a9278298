// One whole frame of the desktop window's observer, the parts timed apart (per frame, in the
// counters): the app's work on virtual time for a frame ("app": the camera frame, the ghosts
// placed, the instruments' timers and animations), the screens' view tree painted into the
// window's back buffer ("paint", with the camera picture's grey and bloom, made when first
// drawn) and the back buffer drawn into the window ("present"). Sizes:
// the default window on a 1366x768 screen at 1x and 2x device pixel ratio, and maximised on a
// 1280x1024 screen. The device is held still, as on a desktop left alone, whose virtual room
// repeats its pictures; turning (the last argument 1) it shows a new view every frame, as a
// camera would. BM_FrameChain in the same run gives the chain alone; BM_TurnedDial the
// radar's disc alone, as our transformer turns it into the back buffer.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <opencv2/core.hpp>

#include "app/SVApplication.h"
#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/qt/drawing/PictureTransformer.h"
#include "backends/qt/drawing/ScreenPainter.h"
#include "observer/SVInstrumentArt.h"
#include "platform/exec/Random.h"
#include "platform/exec/SimulatedExecutor.h"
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

void BM_ShownFrame(benchmark::State& state) {
  needToolkit();
  // On one core, as BM_FrameChain/.../one_thread.
  cv::setNumThreads(1);
  const QSize window(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  const double ratio = static_cast<double>(state.range(2));
  const bool turning = state.range(3) != 0;
  auto executor = std::make_shared<platform::SimulatedExecutor>();
  platform::ScopedExecutor installedExecutor(executor);
  auto machine = std::make_shared<testing_support::FakePlatform>();
  machine->camera = devices::cameraFor("virtual");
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
// The default window (383x680 on a 1366x768 screen) at 1x and 2x, and turning at 1x; maximised
// at 1280x1005.
BENCHMARK(BM_ShownFrame)
    ->Args({383, 680, 1, 0})
    ->Args({383, 680, 2, 0})
    ->Args({383, 680, 1, 1})
    ->Args({1280, 1005, 1, 0})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3);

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
