#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <random>
#include <string>
#include <vector>

#include "app/SVApplication.h"
#include "backends/devices/CaptureDeviceChoice.h"
#include "backends/qt/QtTestApplication.h"
#include "backends/qt/drawing/GreyPictureScaler.h"
#include "backends/qt/drawing/PictureCache.h"
#include "backends/qt/drawing/PictureTransformer.h"
#include "backends/qt/drawing/QtCanvas.h"
#include "backends/qt/drawing/ScreenPainter.h"
#include "backends/qt/window/DesktopWindow.h"
#include "platform/exec/Random.h"
#include "platform/imaging/Image.h"
#include "platform/ui/ViewRenderer.h"
#include "platform/ui/Window.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

int channelDifference(QRgb a, QRgb b) {
  return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                   std::abs(qBlue(a) - qBlue(b))});
}

// The largest difference of one colour channel between two pictures of the same size.
int largestDifference(const QImage& a, const QImage& b) {
  int largest = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x)
      largest = std::max(largest, channelDifference(ra[x], rb[x]));
  }
  return largest;
}

// How many pixels differ by more than `levels` in a colour channel.
int pixelsFartherThan(const QImage& a, const QImage& b, int levels) {
  int count = 0;
  for (int y = 0; y < a.height(); ++y) {
    const auto* ra = reinterpret_cast<const QRgb*>(a.constScanLine(y));
    const auto* rb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
    for (int x = 0; x < a.width(); ++x) count += channelDifference(ra[x], rb[x]) > levels;
  }
  return count;
}

QImage noise(QSize size, QImage::Format format, unsigned seed) {
  std::mt19937 random(seed);
  QImage picture(size, format);
  for (int y = 0; y < size.height(); ++y) {
    auto* row = picture.scanLine(y);
    for (qsizetype i = 0; i < picture.bytesPerLine(); ++i) row[i] = static_cast<uchar>(random());
  }
  return picture;
}

// A target that is not plain black, so that a pixel drawn where it should not be shows.
QImage background(QSize size) {
  QImage target(size, QImage::Format_RGB32);
  for (int y = 0; y < size.height(); ++y)
    for (int x = 0; x < size.width(); ++x) target.setPixel(x, y, qRgb(x % 200, 90, y % 180));
  return target;
}

void setUpLikeTheWindow(QPainter& painter, double scale, const QRectF& clip) {
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.scale(scale, scale);
  if (!clip.isNull()) painter.setClipRect(clip);
}

class FrameDrawingTest : public testing_support::SimulatedTimeTest {
 protected:
  FrameDrawingTest() { testing_support::ensureQtApplication(); }
};

struct GreyCase {
  const char* name;
  double scale;
  QRectF rect;
  QRectF clip;  // logical; null: none
  int tolerance;
};

// The live picture drawn by our scaler against the toolkit's smooth drawing of it, at window
// scales, with edges between pixels, clipped, and at a whole-pixel scale, where the toolkit
// rounds a little differently.
TEST_F(FrameDrawingTest, GreyPicturesAreDrawnAsTheToolkitDrawsThem) {
  const QImage grey = noise({360, 480}, QImage::Format_Grayscale8, 7);
  const GreyCase cases[] = {
      {"default window", 383.0 / 320, {0, 0, 320, 427}, {0, 0, 320, 568}, 1},
      {"maximised", 1005.0 / 568, {0, 0, 320, 427}, {0, 0, 320, 568}, 1},
      {"edges between pixels", 1.3, {3.3, 10.7, 300.2, 400.6}, {}, 1},
      {"clip around it", 1.25, {10.5, 20.5, 300, 400}, {7, 17, 306, 406}, 1},
      {"whole pixels", 2.0, {0, 0, 320, 427}, {}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Sized as the window sizes its picture of the screen.
    const QSize size(static_cast<int>(std::lround(320 * c.scale)),
                     static_cast<int>(std::lround(568 * c.scale)));
    QImage expected = background(size);
    QImage drawn = expected;
    {
      QPainter painter(&expected);
      setUpLikeTheWindow(painter, c.scale, c.clip);
      painter.drawImage(c.rect, grey);
    }
    {
      QPainter painter(&drawn);
      setUpLikeTheWindow(painter, c.scale, c.clip);
      qtbackend::GreyPictureScaler scaler;
      ASSERT_TRUE(scaler.draw(painter, grey, c.rect));
    }
    EXPECT_LE(largestDifference(expected, drawn), c.tolerance);
  }
}

TEST_F(FrameDrawingTest, GreyPicturesTheScalerCannotDrawAreLeftToTheToolkit) {
  const QImage grey = noise({360, 480}, QImage::Format_Grayscale8, 8);
  QImage target = background({400, 700});
  qtbackend::GreyPictureScaler scaler;
  {
    QPainter turned(&target);
    turned.rotate(10);
    EXPECT_FALSE(scaler.draw(turned, grey, {0, 0, 320, 427}));
  }
  {
    QPainter translucent(&target);
    translucent.setOpacity(0.5);
    EXPECT_FALSE(scaler.draw(translucent, grey, {0, 0, 320, 427}));
  }
  {
    QPainter narrowing(&target);
    EXPECT_FALSE(scaler.draw(narrowing, grey, {0, 0, 200, 427}));
  }
  {
    QPainter clipping(&target);
    clipping.setClipRect(QRectF(20.2, 30.6, 200, 100.3));
    EXPECT_FALSE(scaler.draw(clipping, grey, {0, 0, 320, 427}));
  }
  QImage straightAlpha = target.convertToFormat(QImage::Format_ARGB32);
  QPainter other(&straightAlpha);
  EXPECT_FALSE(scaler.draw(other, grey, {0, 0, 320, 427}));
}

// A translucent picture and a text drawn through the cache, frame after frame, at a position
// between pixels and clipped: the same pixels as drawing them directly; faded, within a level
// (the fading is rounded once more). What a frame did not draw is forgotten; what the painter
// turns is never kept.
struct TurnCase {
  const char* name;
  double degrees;
  double scale;
  double opacity;
};

// A dial turned and scaled by our transformer against the toolkit's smooth drawing of it, at
// the window's scales: within two levels.
// Near a quarter turn the picture's point moves along a row by a step not quite zero (the
// toolkit makes exact quarter turns exact).
TEST_F(FrameDrawingTest, TurnedPicturesAreDrawnCloseToTheToolkit) {
  // A premultiplied disc (red first) with a beam, on a transparent square.
  cv::Mat rgba(240, 240, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(rgba, {120, 120}, 118, cv::Scalar(10, 40, 25, 235), cv::FILLED, cv::LINE_AA);
  cv::line(rgba, {120, 120}, {120, 4}, cv::Scalar(90, 255, 165, 255), 4, cv::LINE_AA);
  const QImage picture(rgba.data, rgba.cols, rgba.rows, static_cast<qsizetype>(rgba.step),
                       QImage::Format_RGBA8888_Premultiplied);
  const TurnCase cases[] = {
      {"turned", 37, 383.0 / 320, 1},
      {"quarter turn", 90, 383.0 / 320, 1},
      {"near a quarter turn", 90 + 1e-12, 383.0 / 320, 1},
      {"half turn", 180, 383.0 / 320, 1},
      {"three quarters", 270, 383.0 / 320, 1},
      {"upright", 0, 383.0 / 320, 1},
      {"faded", 200, 383.0 / 320, 0.6},
      {"scaled up", 0, 1.25 * 383 / 320, 1},
      {"maximised", 271, 1005.0 / 568, 1},
      {"near a quarter turn, wider", 90.00000000000001, 406.0 / 320, 1},
      {"near three quarters", 270 - 1e-9, 383.0 / 320, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto draw = [&](QImage& target, bool own) {
      QPainter painter(&target);
      setUpLikeTheWindow(painter, c.scale, {});
      painter.setOpacity(c.opacity);
      painter.translate(62, 62);
      painter.rotate(c.degrees);
      painter.translate(-48, -48);
      const QRectF rect(0, 0, 96, 96);
      if (!own) return painter.drawImage(rect, picture);
      qtbackend::PictureTransformer transformer;
      ASSERT_TRUE(transformer.draw(painter, platform::Image(rgba), rect));
    };
    QImage expected = background({200, 200});
    QImage drawn = expected;
    draw(expected, false);
    draw(drawn, true);
    EXPECT_LE(largestDifference(drawn, expected), 2);
  }
}

enum class Outcome { Drawn, DrawnAsNothing, LeftToTheToolkit };

struct LeftCase {
  const char* name;
  Outcome outcome;
  QImage::Format target;
  cv::Mat picture;
  QRectF rect;
  std::function<void(QPainter&)> setUp;  // besides the turn
};

// What the transformer cannot draw in one pass it leaves to the toolkit, untouched; a picture
// squeezed to nothing it draws as nothing.
TEST_F(FrameDrawingTest, TurnedPicturesTheTransformerCannotDrawAreLeftToTheToolkit) {
  using enum Outcome;
  const cv::Mat dial(60, 60, CV_8UC4, cv::Scalar(40, 190, 120, 200));
  // Transparent, as wide as the transformer's fixed-point points allow, and a pixel wider.
  const cv::Mat widest(1, 32767, CV_8UC4, cv::Scalar::all(0));
  const cv::Mat tooWide(1, 32768, CV_8UC4, cv::Scalar::all(0));
  const cv::Mat grey(60, 60, CV_8UC1, cv::Scalar(90));
  const QRectF square(10, 10, 40, 40);
  const QRectF strip(0, 0, 80, 1);
  const LeftCase cases[] = {
      {"on RGB32", Drawn, QImage::Format_RGB32, dial, square, {}},
      {"on premultiplied ARGB32", Drawn, QImage::Format_ARGB32_Premultiplied, dial, square, {}},
      {"the widest", DrawnAsNothing, QImage::Format_RGB32, widest, strip, {}},
      {"squeezed to nothing", DrawnAsNothing, QImage::Format_RGB32, dial, {10, 10, 0, 40}, {}},
      {"on straight alpha", LeftToTheToolkit, QImage::Format_ARGB32, dial, square, {}},
      {"on RGB888", LeftToTheToolkit, QImage::Format_RGB888, dial, square, {}},
      {"clipped", LeftToTheToolkit, QImage::Format_RGB32, dial, square,
       [](QPainter& painter) { painter.setClipRect(QRectF(12.5, 12, 30, 30)); }},
      {"blended otherwise", LeftToTheToolkit, QImage::Format_RGB32, dial, square,
       [](QPainter& painter) { painter.setCompositionMode(QPainter::CompositionMode_Plus); }},
      {"a grey picture", LeftToTheToolkit, QImage::Format_RGB32, grey, square, {}},
      {"an empty picture", LeftToTheToolkit, QImage::Format_RGB32, cv::Mat(), square, {}},
      {"too wide", LeftToTheToolkit, QImage::Format_RGB32, tooWide, strip, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QImage before = background({100, 100}).convertToFormat(c.target);
    QImage target = before;
    qtbackend::PictureTransformer transformer;
    bool drawn = false;
    {
      QPainter painter(&target);
      painter.rotate(20);
      if (c.setUp) c.setUp(painter);
      drawn = transformer.draw(painter, platform::Image(c.picture), c.rect);
    }
    EXPECT_EQ(drawn, c.outcome != LeftToTheToolkit);
    EXPECT_EQ(target != before, c.outcome == Drawn);
  }
}

TEST_F(FrameDrawingTest, KeptDrawingsGiveTheSamePixelsAsDrawingAgain) {
  // A premultiplied disc with a soft edge, and corners of a frame around wholly transparent
  // parts, which are not copied.
  cv::Mat pixels(96, 80, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  cv::circle(pixels, {40, 48}, 30, cv::Scalar(40, 190, 120, 200), -1, cv::LINE_AA);
  const platform::Image art(pixels);
  cv::Mat corners(400, 300, CV_8UC4, cv::Scalar(0, 0, 0, 0));
  for (const cv::Point corner :
       {cv::Point(4, 4), cv::Point(270, 4), cv::Point(4, 370), cv::Point(270, 370)}) {
    cv::rectangle(corners, cv::Rect(corner, cv::Size(26, 26)), cv::Scalar(60, 200, 140, 230), 3,
                  cv::LINE_AA);
  }
  const platform::Image frameCorners(corners);
  for (const float opacity : {1.0f, 0.8f}) {
    SCOPED_TRACE(opacity);
    const auto drawFrame = [&](QImage& target, qtbackend::FrameCaches* caches, bool withArt) {
      QPainter painter(&target);
      setUpLikeTheWindow(painter, 383.0 / 320, {0, 0, 300, 500});
      qtbackend::QtCanvas canvas(painter, caches);
      canvas.save();
      canvas.translate(10.3f, 20.6f);
      canvas.multiplyOpacity(opacity);
      if (withArt) canvas.drawImage(art, {0, 0, 40, 48});
      canvas.drawImage(frameCorners, {-5, 70, 250, 333});
      canvas.drawText("EMF 4.2", {0, 60, 90, 20}, {13, true}, platform::Color::rgb(1, 0.8f, 0.2f),
                      platform::TextAlignment::Center);
      canvas.restore();
      if (caches) caches->endFrame();
    };
    QImage expected = background({383, 680});
    drawFrame(expected, nullptr, true);

    qtbackend::FrameCaches caches;
    for (int frame = 0; frame < 3; ++frame) {
      SCOPED_TRACE(frame);
      QImage drawn = background({383, 680});
      drawFrame(drawn, &caches, true);
      if (opacity == 1) {
        EXPECT_EQ(drawn, expected);
      } else {
        EXPECT_LE(largestDifference(drawn, expected), 1);
      }
      EXPECT_EQ(caches.pictures.size(), 3u);
    }
    QImage withoutArt = background({383, 680});
    drawFrame(withoutArt, &caches, false);
    EXPECT_EQ(caches.pictures.size(), 2u);
  }

  qtbackend::PictureCache cache;
  QImage target = background({100, 100});
  QPainter turned(&target);
  turned.rotate(30);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_FALSE(cache.draw(turned, {art.id(), 0}, {0, 0, 40, 48}, [](QPainter&) {}));
    cache.endFrame();
  }
  EXPECT_EQ(cache.size(), 0u);
}

TEST_F(FrameDrawingTest, KeptMeasuresOfTextsAreWhatLayingThemOutGives) {
  QImage target = background({100, 100});
  QPainter painter(&target);
  qtbackend::QtCanvas plain(painter);
  qtbackend::FrameCaches caches;
  qtbackend::QtCanvas kept(painter, &caches);
  struct Case {
    std::string text;
    platform::Font font;
    float wrapWidth;
  };
  const std::vector<Case> cases{{"EMF 4.2", {13, true}, 0},
                                {"EMF 4.2", {13.4f, true}, 0},  // the same pixel size
                                {"EMF 4.2", {13, false}, 0},
                                {"Ask the spirits a question out loud", {18, true}, 120},
                                {"Ask the spirits a question out loud", {18, true}, 0},
                                {"", {12, false, true}, 0}};
  for (int frame = 0; frame < 2; ++frame) {
    for (const auto& c : cases) {
      SCOPED_TRACE(c.text + " at " + std::to_string(c.font.size));
      const auto expected = plain.measureText(c.text, c.font, c.wrapWidth);
      const auto measured = kept.measureText(c.text, c.font, c.wrapWidth);
      EXPECT_EQ(measured.width, expected.width);
      EXPECT_EQ(measured.height, expected.height);
    }
    caches.endFrame();
  }
  EXPECT_EQ(caches.texts.size(), 5u);
  // A frame that measures one text forgets the others.
  kept.measureText("EMF 4.2", {13, true}, 0);
  caches.endFrame();
  EXPECT_EQ(caches.texts.size(), 1u);
}

// A canvas that fills every background in full, as if nothing were ever painted over it.
class FillingEverything : public qtbackend::QtCanvas {
 public:
  using QtCanvas::QtCanvas;
  void fillRectUnder(const platform::Rect& rect, const platform::Color& color,
                     const std::vector<platform::Rect>&) override {
    fillRect(rect, color);
  }
};

// A view whose content is a grey picture over all of it.
class GreyPictureView : public platform::View {
 public:
  GreyPictureView(const platform::Rect& frame, platform::Image picture)
      : View(frame), picture_(std::move(picture)) {}
  void draw(platform::Canvas& canvas) const override { canvas.drawImage(picture_, bounds()); }
  bool drawsOpaquely() const override { return true; }

 private:
  platform::Image picture_;
};

// Backgrounds left out under what covers them give the pixels filling them gives: at whole and
// fractional scales, moved by part of a pixel, faded, with the live picture drawn by the
// toolkit and by us, and under views that do not cover (translucent, rounded, turned).
TEST_F(FrameDrawingTest, BackgroundsLeftOutUnderOpaqueViewsGiveTheSamePixels) {
  using platform::Color;
  using platform::Rect;
  platform::View root(Rect(0, 0, 320, 568));
  root.setBackgroundColor(Color::rgb(0.9f, 0.1f, 0.2f));
  cv::Mat pixels(80, 60, CV_8UC1);
  cv::randu(pixels, 0, 256);
  auto picture =
      std::make_shared<GreyPictureView>(Rect(0, 0, 320, 427.4f), platform::Image(pixels));
  picture->setBackgroundColor(Color::rgb(0.02f, 0.02f, 0.02f));
  root.addSubview(picture);
  auto console =
      platform::addNamedSubview<platform::View>(root, "console", Rect(0, 427.4f, 320, 140.6f));
  console->setBackgroundColor(Color::rgb(0.04f, 0.06f, 0.05f));
  // Over the console: a bar covering part of it, translucent, rounded and turned panels.
  platform::addNamedSubview<platform::View>(*console, "bar", Rect(10.3f, 5, 120.5f, 30.2f))
      ->setBackgroundColor(Color::rgb(0.2f, 0.8f, 0.4f));
  platform::addNamedSubview<platform::View>(*console, "veil", Rect(0, 0, 320, 140.6f))
      ->setBackgroundColor(Color::rgb(1, 1, 1, 0.3f));
  auto rounded =
      platform::addNamedSubview<platform::View>(*console, "rounded", Rect(150, 40, 100, 60));
  rounded->setBackgroundColor(Color::rgb(0.5f, 0.5f, 1));
  rounded->setCornerRadius(12);
  platform::addNamedSubview<platform::View>(*rounded, "inside", Rect(0, 0, 100, 60))
      ->setBackgroundColor(Color::rgb(0.1f, 0.1f, 0.1f));
  auto turned = platform::addNamedSubview<platform::View>(*console, "turned", Rect(20, 60, 80, 50));
  turned->setBackgroundColor(Color::rgb(0.7f, 0.3f, 0.1f));
  turned->addAnimation(
      "turn", {.keyPath = "transform.rotation", .fromValue = 0.3, .toValue = 0.3, .duration = 1e6});
  platform::addNamedSubview<platform::View>(*turned, "inside", Rect(0, 0, 80, 50))
      ->setBackgroundColor(Color::rgb(0.3f, 0.9f, 0.9f));
  auto faded = platform::addNamedSubview<platform::View>(root, "faded", Rect(20, 20, 100, 100));
  faded->setBackgroundColor(Color::rgb(0, 0, 1));
  faded->setAlpha(0.5f);
  platform::addNamedSubview<platform::View>(*faded, "covering", Rect(0, 0, 100, 100))
      ->setBackgroundColor(Color::rgb(1, 1, 0));

  for (const double scale : {1.0, 383.0 / 320, 1.5, 2.0, 1005.0 / 568}) {
    for (const float shift : {0.0f, 0.37f}) {
      for (const float opacity : {1.0f, 0.6f}) {
        for (const bool own : {false, true}) {
          SCOPED_TRACE(testing::Message() << "scale " << scale << " shift " << shift << " opacity "
                                          << opacity << " own " << own);
          const QSize size(static_cast<int>(321 * scale), static_cast<int>(569 * scale));
          const auto draw = [&](QImage& target, bool leavingOut) {
            QPainter painter(&target);
            setUpLikeTheWindow(painter, scale, {});
            qtbackend::FrameCaches caches;
            if (own) caches.resampling.emplace();
            qtbackend::QtCanvas leaving(painter, &caches);
            FillingEverything filling(painter, &caches);
            platform::Canvas& canvas = leavingOut ? static_cast<platform::Canvas&>(leaving)
                                                  : static_cast<platform::Canvas&>(filling);
            canvas.translate(shift, shift);
            canvas.multiplyOpacity(opacity);
            platform::drawViewTree(root, canvas, now());
          };
          QImage expected = background(size);
          draw(expected, false);
          QImage drawn = background(size);
          draw(drawn, true);
          EXPECT_EQ(drawn, expected);
        }
      }
    }
  }
}

// A screen of plain white, whose edge pixels blend with what lies under them.
class WhiteScreen : public platform::ViewController {
 protected:
  void loadScene(platform::View& root) override {
    root.setBackgroundColor(platform::Color::rgb(1, 1, 1));
  }
};

// Drawn again into the same picture, a screen that covers the picture's last row or column
// only in part blends it with black, as in a new picture, not with the frame before; pixels
// beyond the screen stay black.
TEST_F(FrameDrawingTest, APictureDrawnOverAgainKeepsNothingOfTheFrameBefore) {
  auto navigation =
      std::make_shared<platform::NavigationController>(std::make_shared<WhiteScreen>());
  platform::Window window(navigation);
  navigation->start();
  navigation->setNavigationBarHidden(true, false);
  // The screen 679.8 pixels high (the last row in part); then 383.1 wide, with black beyond.
  for (const QSize size : {QSize(383, 680), QSize(400, 680)}) {
    for (const double ratio : {1.0, 2.0}) {
      SCOPED_TRACE(testing::Message() << size.width() << " wide at " << ratio);
      const double scale = std::min(size.width() / 320.0, size.height() / 568.0);
      const QSize pixels = size * ratio;
      qtbackend::ScreenPainter painter(qtbackend::ScreenPainter::Resampling::Toolkits);
      painter.draw(window, now(), pixels, ratio);
      const QImage& again = painter.draw(window, now(), pixels, ratio);
      const QImage fromScratch = qtbackend::renderWindow(window, now(), scale * ratio);
      EXPECT_EQ(again.copy(QRect(QPoint(0, 0), fromScratch.size())), fromScratch);
      for (int x = fromScratch.width() + 1; x < pixels.width(); ++x)
        ASSERT_EQ(again.pixel(x, 0), qRgb(0, 0, 0)) << x;
    }
  }
}

// The app's observer drawn frame after frame through the screen painter: with the toolkit's
// own grey pictures (snapshots, movies) exactly as drawn from scratch, with ours (the window)
// a few pixels of the turning dials' outlines aside, within a level. A picture someone still
// holds is never drawn over.
TEST_F(FrameDrawingTest, TheScreenDrawnFrameAfterFrameLooksAsDrawnFromScratch) {
  auto machine = std::make_shared<testing_support::FakePlatform>();
  machine->camera = devices::cameraFor("virtual");
  platform::ScopedPlatform installed(machine);
  platform::Random::seed(3);
  SVApplication app;
  app.launch();
  runFor(12);
  qtbackend::ScreenPainter toolkits(qtbackend::ScreenPainter::Resampling::Toolkits);
  qtbackend::ScreenPainter own(qtbackend::ScreenPainter::Resampling::Own);
  const QSize snapshot(640, 1136);
  // The screen covers the window's last row of pixels only in part.
  const QSize window(383, 680);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    runFor(1.0 / 30);
    const QImage held = toolkits.picture();
    const QImage heldCopy = held.copy();
    EXPECT_EQ(toolkits.draw(*app.window(), now(), snapshot, 1),
              qtbackend::renderWindow(*app.window(), now(), 2.0));
    EXPECT_EQ(held, heldCopy);
    const QImage fromScratch = qtbackend::renderWindow(*app.window(), now(), 383.0 / 320)
                                   .copy(QRect(QPoint(0, 0), window));
    // A new painter keeps nothing yet: drawn in a new picture, its pixels as from scratch.
    qtbackend::ScreenPainter fresh(qtbackend::ScreenPainter::Resampling::Toolkits);
    EXPECT_EQ(fresh.draw(*app.window(), now(), window, 1), fromScratch);
    // Our resampling of the turning dials smooths their outlines a little differently.
    const QImage& drawn = own.draw(*app.window(), now(), window, 1);
    EXPECT_LE(pixelsFartherThan(drawn, fromScratch, 8), drawn.width() * drawn.height() / 2000);
    EXPECT_LE(pixelsFartherThan(drawn, fromScratch, 1), drawn.width() * drawn.height() / 100);
  }
}

}  // namespace
