#include "ghost/SVGhost.h"

#include <atomic>
#include <cstdlib>
#include <numbers>
#include <opencv2/imgcodecs.hpp>

#include "ghost/SVGhostDeformation.h"
#include "ghost/SVGhostFraming.h"
#include "ghost/SVGhostPlacement.h"
#include "ghost/SVGhostTables.h"
#include "platform/exec/Clock.h"
#include "platform/exec/Random.h"
#include "platform/imaging/ImageDecoding.h"
#include "platform/imaging/ImageFilters.h"
#include "platform/system/Bundle.h"
#include "platform/system/FileReading.h"
#include "platform/ui/View.h"

namespace {

// Creation numbers: ghosts are created on the main thread, the atomic only keeps a stray
// creation elsewhere from being undefined behaviour.
std::atomic<std::uint32_t> gCreationCounter{0};

constexpr double kMinDistance = 2.0;
constexpr double kDistanceRange = 10.0;
constexpr double kMinLife = 40.0;
constexpr double kLifeRange = 40.0;
// Softening of the drawn shape, pixels.
constexpr double kBlurRadius = 5.0;

const SVGhostTables::TypeRow& typeRow(std::int32_t type) {
  return SVGhostTables::kTypes.at(static_cast<std::size_t>(type));
}
const SVGhostTables::FormRow& formRow(std::int32_t form) {
  return SVGhostTables::kForms.at(static_cast<std::size_t>(form));
}
bool isRowOf(std::int32_t index, std::size_t rows) {
  return index >= 0 && static_cast<std::size_t>(index) < rows;
}

// Shapes are Windows bitmaps a few hundred pixels a side, and only such files reach the image
// decoder: it recognises many formats by their content, some of its third-party readers abort
// the process on a malformed file, and a header claiming a giant picture would have it
// allocate that picture before anything could refuse it.
constexpr std::int64_t kMaxShapeSide = 4096;
// The largest shape at four bytes a pixel, with its headers and palette.
constexpr std::uintmax_t kMaxShapeFileBytes = kMaxShapeSide * kMaxShapeSide * 4 + 4096;

bool isShapeSizedBitmap(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 26 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const auto le16 = [&](std::size_t at) {
    return static_cast<std::int16_t>(bytes[at] | (bytes[at + 1] << 8));
  };
  const auto le32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) |
                                     (static_cast<std::uint32_t>(bytes[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(bytes[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(bytes[at + 3]) << 24));
  };
  // The oldest header (12 bytes) has 16-bit sides; every later one 32-bit sides, the height
  // negative for rows stored top down.
  const bool core = le32(14) == 12;
  const std::int64_t width = core ? le16(18) : le32(18);
  const std::int64_t height = std::abs(core ? std::int64_t{le16(20)} : std::int64_t{le32(22)});
  return width >= 1 && width <= kMaxShapeSide && height >= 1 && height <= kMaxShapeSide;
}

}  // namespace

void SVGhost::restartNumbering() { gCreationCounter = 0; }

SVGhost::SVGhost() : id_(gCreationCounter++) {
  using platform::Random;
  dist_ = kMinDistance + kDistanceRange * Random::uniform();
  angle_ = 2 * std::numbers::pi * Random::uniform();
  hauteur_ = 0;
  type_ = Random::below(SVGhostTables::kTypesDrawnAtCreation);
  const auto& kind = typeRow(type_);
  do {
    form_ = Random::below(static_cast<int>(SVGhostTables::kForms.size()));
  } while ((kind.allowedForms & (1u << form_)) == 0);
  formId_ = Random::below(formRow(form_).imageCount);
  age_ = kind.minAge + Random::below(kind.maxAge - kind.minAge);
  bornDate_ = platform::Clock::now();
  deathDate_ = bornDate_ + kMinLife + kLifeRange * Random::uniform();
}

void SVGhost::setForm(std::int32_t form) {
  // Rows outside the table are refused: every query indexes the table with it.
  if (isRowOf(form, SVGhostTables::kForms.size())) form_ = form;
}

void SVGhost::setType(std::int32_t type) {
  if (isRowOf(type, SVGhostTables::kTypes.size())) type_ = type;
}

bool SVGhost::isFriendly() const { return typeRow(type_).friendly; }

std::optional<std::string> SVGhost::getVoice() const {
  if (const char* name = formRow(form_).voice) return std::string(name);
  return std::nullopt;
}

double SVGhost::getPitch() const { return formRow(form_).pitch; }

double SVGhost::getVariance() const { return formRow(form_).variance; }

std::string SVGhost::getFileName() const {
  const std::string name = std::string(formRow(form_).imagePrefix) + std::to_string(formId_);
  return (platform::Bundle::main().resourcePath() / "shapes" / (name + ".bmp")).string();
}

std::optional<std::string> SVGhost::getLocalizedType() const {
  return platform::Bundle::main().localizedInfoValue(typeRow(type_).key);
}

void SVGhost::createForm() {
  const std::string path = getFileName();
  cv::Mat gray;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  const auto modified =
      ec ? std::filesystem::file_time_type{} : std::filesystem::last_write_time(path, ec);
  if (!ec) {
    const UnreadableFile file{path, size, modified};
    if (unreadable_ != file) {
      gray = decodeShape(fileBytes(path));
      unreadable_ = gray.empty() ? std::optional(file) : std::nullopt;
    }
  }
  useShape(gray);
}

void SVGhost::createForm(const std::vector<std::uint8_t>& bitmap) { useShape(decodeShape(bitmap)); }

cv::Mat SVGhost::decodeShape(const std::vector<std::uint8_t>& bitmap) {
  if (!isShapeSizedBitmap(bitmap)) return {};
  return platform::decodeImage(bitmap, {platform::ImageFormat::Bmp}, cv::IMREAD_GRAYSCALE).pixels;
}

std::vector<std::uint8_t> SVGhost::fileBytes(const std::string& path) {
  return platform::readBoundedFile(path, kMaxShapeFileBytes).bytes;
}

void SVGhost::useShape(const cv::Mat& gray) {
  _isSet = true;
  _im.release();
  gray.convertTo(_im, CV_64F, 1.0, 0.0);
  M_ = _im.empty() ? 0.0 : cv::mean(_im)[0];
  cv::Mat(cv::Mat_<std::int32_t>(_im.rows, 1, 0)).convertTo(_offsetTot_l, CV_64F);
  cv::Mat(cv::Mat_<std::int32_t>(_im.cols, 1, 0)).convertTo(_offsetTot_c, CV_64F);
}

std::optional<platform::Image> SVGhost::CIImageFromMat(const cv::Mat_<double>& m,
                                                       cv::Point origin) {
  if (m.empty()) return std::nullopt;
  cv::Mat bytes;
  m.convertTo(bytes, CV_8U, 1.0, 0.0);  // rounds half to even, saturates
  return platform::Image(bytes, origin);
}

std::optional<platform::Image> SVGhost::transform(std::int32_t w, std::int32_t h) {
  if (_im.empty()) createForm();
  if (_im.empty()) return std::nullopt;
  const cv::Size frame(w, h);
  if (!SVGhostFraming::withinLimits(_im.size(), frame)) return std::nullopt;

  const SVGhostPosition position = currentPos();
  const auto placement =
      SVGhostFraming::place(_im.size(), frame, SVGhostFraming::evenOffset(position.x),
                            SVGhostFraming::evenOffset(position.y));
  if (!placement) return std::nullopt;

  const double now = platform::Clock::now();
  // A clock that starts near zero (a fresh virtual clock) must still get a first shape.
  if (now >= _lastChange + changeTime_ || g_ghost_.size() != _im.size()) {
    _lastChange = now;
    g_ghost_ = SVGhostDeformation::deform(_im, _offsetTot_c, M_,
                                          SVGhostDeformation::fade(now, bornDate_, deathDate_));
    blurred_.reset();
  }

  // The frame-sized black canvas, cut down to what the shape and its blur can reach: the
  // blurred pixels are the same, and the rest of the frame stays black.
  const cv::Rect shapeOnFrame = placement->destinationRect();
  const int reach = platform::ImageFilters::gaussianBlurReach(kBlurRadius);
  const cv::Rect region =
      cv::Rect(shapeOnFrame.x - reach, shapeOnFrame.y - reach, shapeOnFrame.width + 2 * reach,
               shapeOnFrame.height + 2 * reach) &
      cv::Rect({0, 0}, frame);
  const cv::Rect placed = shapeOnFrame - region.tl();
  if (blurred_ && blurred_->source == placement->source && blurred_->placement == placed &&
      blurred_->picture.pixels().size() == region.size()) {
    return platform::Image(blurred_->picture.pixels(), region.tl());
  }
  cv::Mat_<double> canvas(region.size(), 0.0);
  // At the very edge no column of the shape may be on the frame: only its black border is.
  if (!placement->source.empty()) g_ghost_(placement->source).copyTo(canvas(placed));
  const platform::Image picture =
      platform::ImageFilters::gaussianBlur(*CIImageFromMat(canvas, region.tl()), kBlurRadius);
  blurred_ = BlurredShape{picture, placement->source, placed};
  return picture;
}

void SVGhost::setGravX(const std::deque<double>& gravityX,
                       const std::deque<double>& /*gravityY: placement does not use it*/,
                       const std::deque<double>& gravityZ, const std::deque<double>& heading,
                       std::mutex& lock) {
  SVGhostPlacement::Pose pose;
  {
    std::lock_guard guard(lock);
    if (gravityX.size() != 1 || heading.size() != 1) return;
    pose.gx = gravityX.front();
    pose.gz = gravityZ.empty() ? 0.0 : gravityZ.front();
    pose.heading = heading.front();
  }
  const SVGhostPlacement::Place place{dist_, angle_, hauteur_};
  std::lock_guard guard(positionMutex_);
  if (auto next = SVGhostPlacement::place(pose, place, currentPos_)) currentPos_ = *next;
}

std::int32_t SVGhost::setPosition(const platform::View& radar) {
  const SVGhostPosition position = currentPos();
  if (imgPoint_) {
    const auto& frame = radar.frame();
    imgPoint_->setCenter(SVGhostPlacement::radarDotCenter(position, radar.center(), frame.size));
  }
  return SVGhostPlacement::side(position);
}

SVGhostPosition SVGhost::currentPos() const {
  std::lock_guard guard(positionMutex_);
  return currentPos_;
}
