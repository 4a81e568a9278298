/*
 * Turns sounds and pictures into numbered files under the session's media folder and hands back
 * their relative names. Pictures and thumbnails share one path that encodes, names and then
 * writes, while sounds are named and written directly as mono WAV. The counters live in memory and
 * start afresh with each object, so two objects on one folder would hand out the same names.
 */
#include "journal/JournalMedia.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>

#include "platform/imaging/Image.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"
#include "platform/system/WavFile.h"

namespace journal {

JournalMedia::JournalMedia(std::filesystem::path sessionFolder)
    : sessionFolder_(std::move(sessionFolder)) {}

std::string JournalMedia::nextName(const std::string& kind, const char* extension) {
  auto it = std::find_if(counts_.begin(), counts_.end(),
                         [&kind](const auto& count) { return count.first == kind; });
  if (it == counts_.end()) it = counts_.insert(counts_.end(), {kind, 0});
  // The count rises before the file is written, so a failed write leaves a gap and its number is
  // not reused.
  return platform::format("media/%s_%04d.%s", {kind, ++it->second, extension});
}

std::optional<std::string> JournalMedia::keepSound(const std::string& kind,
                                                   const std::vector<std::int16_t>& samples,
                                                   int sampleRate, std::string* error) {
  std::error_code ec;
  // Repeated for each file: a folder that already exists is no error, and the error code overload
  // reports failure without throwing.
  std::filesystem::create_directories(sessionFolder_ / "media", ec);
  const std::string name = nextName(kind, "wav");
  if (!platform::writeWav16(sessionFolder_ / name, sampleRate, 1, samples, error))
    return std::nullopt;
  return name;
}

std::optional<std::string> JournalMedia::keepPng(const std::string& kind,
                                                 const platform::Image& picture,
                                                 std::string* error) {
  // Encoding comes before naming, so a picture that cannot be encoded uses up no number.
  const auto png = platform::FolderPhotoAlbum::encodePNG(picture);
  if (!png) {
    if (error) *error = "cannot encode the picture";
    return std::nullopt;
  }
  std::error_code ec;
  std::filesystem::create_directories(sessionFolder_ / "media", ec);
  const std::string name = nextName(kind, "png");
  const auto written = platform::writeFileAtomically(sessionFolder_ / name, *png);
  if (!written) {
    if (error) *error = written.error;
    return std::nullopt;
  }
  return name;
}

std::optional<std::string> JournalMedia::keepPicture(const platform::Image& picture,
                                                     std::string* error) {
  return keepPng("picture", picture, error);
}

std::optional<std::string> JournalMedia::keepThumbnail(const platform::Image& picture,
                                                       std::string* error) {
  const cv::Mat& pixels = picture.pixels();
  const int longest = std::max(pixels.cols, pixels.rows);
  // Small pictures are kept at their own size, never enlarged; this also keeps a zero side out of
  // the division below.
  if (longest <= kThumbnailSide) return keepPng("thumb", picture, error);
  const double scale = static_cast<double>(kThumbnailSide) / longest;
  cv::Mat small;
  // The empty size makes OpenCV derive it from the scales: 640 x 480 gives 0.25, hence 160 x 120.
  cv::resize(pixels, small, {}, scale, scale, cv::INTER_AREA);
  return keepPng("thumb", platform::Image(small), error);
}

}  // namespace journal
