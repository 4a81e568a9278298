/*
 * Turns the app's theme colours and pictures into the forms Qt draws, for the share dialogs to use
 * alike.
 */
#include "backends/qt/sharing/QtShareWidgets.h"

#include <opencv2/core.hpp>

#include "platform/imaging/Image.h"
#include "platform/ui/Theme.h"

namespace qtbackend::share_widgets {
namespace {

// Colour channels from 0 to 1 become whole numbers up to 255, cut and not rounded: 0.5 gives 127.
// Alpha stays a fraction.
QString css(const platform::Color& c) {
  return QString("rgba(%1, %2, %3, %4)")
      .arg(static_cast<int>(c.red * 255))
      .arg(static_cast<int>(c.green * 255))
      .arg(static_cast<int>(c.blue * 255))
      .arg(static_cast<double>(c.alpha));
}

}  // namespace

QString styleSheet() {
  namespace theme = platform::theme;
  // The numbers follow the order of the arguments below, so a new colour belongs at the end.
  return QString(
             "QDialog { background: %1; border: 1px solid %2; }"
             "QLabel { color: %3; }"
             "QLabel#caption { color: %4; font-weight: bold; font-size: 15px; }"
             "QPushButton { color: %3; background: %5; border: 1px solid %2; border-radius: 6px;"
             " padding: 8px 14px; text-align: left; }"
             "QPushButton:hover { border-color: %4; }"
             "QPushButton:pressed { background: %6; }"
             "QPlainTextEdit { color: %3; background: %5; border: 1px solid %2; }")
      .arg(css(theme::kBackground), css(theme::kPanelBorder), css(theme::kText),
           css(theme::kAccent), css(theme::kPanel), css(theme::kAccentDim));
}

QImage toQImage(const platform::Image& image) {
  const cv::Mat_<cv::Vec4b> rgba = image.toRGBA(image.extent());
  // This image only borrows the matrix's memory, row padding included; the copy returned owns its
  // pixels and outlives the matrix.
  const QImage wrapped(rgba.data, rgba.cols, rgba.rows, static_cast<qsizetype>(rgba.step[0]),
                       QImage::Format_RGBA8888_Premultiplied);
  return wrapped.copy();
}

}  // namespace qtbackend::share_widgets
