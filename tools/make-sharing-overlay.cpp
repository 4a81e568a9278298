// Draws the overlay laid over every shared picture: viewfinder corners, a recording mark and
// a caption band with the app's name, on transparency, sized for the observer's 360 x 480
// camera picture. Usage: make-sharing-overlay OUTPUT.png
#include <cstdio>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {

const cv::Scalar kGreen(165, 255, 90, 255);  // BGRA
const cv::Scalar kRed(60, 70, 255, 255);
const cv::Scalar kWhite(235, 245, 230, 255);

void corners(cv::Mat& m, int inset, int length, int thickness) {
  const int w = m.cols, h = m.rows;
  for (int x : {inset, w - 1 - inset}) {
    for (int y : {inset, h - 1 - inset}) {
      const int dx = x < w / 2 ? length : -length;
      const int dy = y < h / 2 ? length : -length;
      cv::line(m, {x, y}, {x + dx, y}, kGreen, thickness, cv::LINE_AA);
      cv::line(m, {x, y}, {x, y + dy}, kGreen, thickness, cv::LINE_AA);
    }
  }
}

void centredText(cv::Mat& m, const std::string& text, int baseline, double scale, int thickness,
                 const cv::Scalar& colour) {
  int base = 0;
  const cv::Size size = cv::getTextSize(text, cv::FONT_HERSHEY_DUPLEX, scale, thickness, &base);
  cv::putText(m, text, {(m.cols - size.width) / 2, baseline}, cv::FONT_HERSHEY_DUPLEX, scale,
              colour, thickness, cv::LINE_AA);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  cv::Mat overlay(480, 360, CV_8UC4, cv::Scalar::all(0));
  corners(overlay, 12, 34, 3);
  // The recording mark, top left.
  cv::circle(overlay, {34, 36}, 7, kRed, cv::FILLED, cv::LINE_AA);
  cv::putText(overlay, "REC", {48, 43}, cv::FONT_HERSHEY_DUPLEX, 0.6, kWhite, 1, cv::LINE_AA);
  // The caption band: translucent black, then the words.
  cv::Mat band = overlay(cv::Rect(0, 404, 360, 76));
  band.setTo(cv::Scalar(0, 0, 0, 150));
  cv::line(overlay, {0, 404}, {359, 404}, kGreen, 1, cv::LINE_AA);
  centredText(overlay, "UMBRASCOPE", 440, 1.0, 2, kGreen);
  centredText(overlay, "SPECTRAL EVIDENCE", 464, 0.45, 1, kWhite);
  // A faint glow under the lines, as on the app's instruments.
  cv::Mat glow;
  cv::GaussianBlur(overlay, glow, {0, 0}, 3);
  cv::Mat out;
  cv::max(overlay, glow * 0.6, out);
  return cv::imwrite(argv[1], out) ? 0 : 1;
}
