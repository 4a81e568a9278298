/*
 * Keeps a private copy of a picture with its time, and sums durations for three stages shared by
 * the whole process. The add functions feed the sums under one mutex, and displayStat copies them
 * out before it computes and logs, so logging never holds the lock. Means exist only once every
 * stage has been fed, which allStatsFed tells.
 */
#include "kr/capture/KR_Frame.h"

#include <cassert>
#include <mutex>

#include "platform/exec/Clock.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace {

struct Accumulator {
  double sum = 0;
  std::int32_t count = 0;
};

// Fed from capture queues, algo workers and the main thread at once; the lock keeps each
// sum and its count together.
std::mutex gStatsMutex;  // guards the three accumulators
Accumulator gCapture;
Accumulator gAlgo;
Accumulator gDisplay;

void add(Accumulator& accumulator, double seconds) {
  std::lock_guard lock(gStatsMutex);
  accumulator.sum += seconds;
  accumulator.count += 1;
}

// Returns a copy, so the caller can compute without the lock.
Accumulator read(const Accumulator& accumulator) {
  std::lock_guard lock(gStatsMutex);
  return accumulator;
}

}  // namespace

KR_Frame::KR_Frame(const cv::Mat_<cv::Vec4b>& mat) : KR_Frame(mat, platform::Clock::now()) {}

// The clone matters because the caller's matrix may only borrow a camera buffer that is about to
// be unlocked.
KR_Frame::KR_Frame(const cv::Mat_<cv::Vec4b>& mat, double time) : RGB(mat.clone()), _time(time) {}

// x picks the row and y the column, hence x is checked against the height. The byte comes back
// signed: a stored 200 reads as -56. The assert vanishes when NDEBUG is defined, so callers must
// keep to the range.
std::int8_t KR_Frame::getPixelForX(std::uint32_t x, std::uint32_t y) const {
  assert(x < getHeight() && y < getWidth());
  return static_cast<std::int8_t>(RGB(static_cast<int>(x), static_cast<int>(y))[0]);
}

// Changes the first channel only; the cast back to unsigned restores the same bits, so -56 is
// stored as 200.
void KR_Frame::setPixelForX(std::uint32_t x, std::uint32_t y, std::int8_t value) {
  assert(x < getHeight() && y < getWidth());
  RGB(static_cast<int>(x), static_cast<int>(y))[0] = static_cast<std::uint8_t>(value);
}

// Works on a clone, so the stored fourth channel keeps its value.
platform::Image KR_Frame::getAsUIImage() const {
  cv::Mat opaque = RGB.clone();
  opaque.forEach<cv::Vec4b>([](cv::Vec4b& pixel, const int*) { pixel[3] = 255; });
  return platform::Image(opaque);
}

void KR_Frame::cleanStats() {
  // One lock spans all three resets, so allStatsFed cannot see them half done.
  std::lock_guard lock(gStatsMutex);
  gCapture = {};
  gAlgo = {};
  gDisplay = {};
}

void KR_Frame::addProcessTime(double seconds) { add(gCapture, seconds); }
void KR_Frame::addProcessTimeAlgo(double seconds) { add(gAlgo, seconds); }
void KR_Frame::addProcessTimeAffichage(double seconds) { add(gDisplay, seconds); }

// A sum of 2 s over 50 images gives a mean of 0.04 s and a rate of 25/s.
double KR_Frame::displayStatWithSum(double sum, std::int32_t count, const std::string& label) {
  const double mean = sum / static_cast<double>(count);
  platform::Log::out(platform::format("\n%s, %d images en %fs : soit une moyenne de %fs : %f/s",
                                      {label, count, sum, mean, 1.0 / mean}));
  return mean;
}

void KR_Frame::displayStat() {
  // Each read locks separately, so the three copies may be from slightly different moments.
  const Accumulator capture = read(gCapture);
  const Accumulator algo = read(gAlgo);
  const Accumulator display = read(gDisplay);
  // Adds the means, not the sums, as stages may have different counts. Means of 0.01 s and 0.03 s
  // give 0.04 s, or 25/s; a display mean of 0.01 s makes the total 0.05 s, or 20/s.
  double subtotal = 0;
  subtotal += displayStatWithSum(capture.sum, capture.count, "Recuperation");
  subtotal += displayStatWithSum(algo.sum, algo.count, "Algo");
  platform::Log::out(platform::format("\nsous-total de %fs : %f/s\n", {subtotal, 1.0 / subtotal}));
  const double total = subtotal + displayStatWithSum(display.sum, display.count, "Affichage");
  platform::Log::out(platform::format("\nTotal de %fs : %f/s\n", {total, 1.0 / total}));
}

bool KR_Frame::allStatsFed() {
  std::lock_guard lock(gStatsMutex);
  return gCapture.count > 0 && gAlgo.count > 0 && gDisplay.count > 0;
}

KR_ClassDescription KR_Frame::classDescription() {
  return {"KR_Frame",
          std::nullopt,
          {},
          {{"{Mat_<Vec4b>}", "RGB"}, {"d", "_time"}},
          {},
          {{"@", "initWithMat:", {"^{Mat_<Vec4b>}"}},
           {"@", "initWithMat:AndTime:", {"^{Mat_<Vec4b>}", "d"}},
           {"d", "getTime", {}},
           {"v", "setTime:", {"@"}},
           {"I", "getWidth", {}},
           {"I", "getHeight", {}},
           {"c", "getPixelForX:AndY:", {"I", "I"}},
           {"v", "setPixelForX:AndY::", {"I", "I", "c"}},
           {"^{Mat_<Vec4b>}", "getRGB", {}},
           {"@", "getAsUIImage", {}}},
          {}};
}
