#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>
#include <vector>

#include "ghost/SVGhostPosition.h"
#include "platform/imaging/Image.h"

namespace platform {
class View;
}

// One simulated apparition: its kind, its appearance and shape, its age and lifetime, its
// fixed place around the viewer and where that place currently falls in the camera picture.
//
// Created and configured on the main thread. The capture queue places and draws it while it
// holds the population lock; `currentPos` is also read on the main thread, so it is the one
// field with a lock of its own.
class SVGhost {
 public:
  // A new ghost with random properties. Draws, in this order: distance, bearing, type, form
  // (until the type allows it), shape index, age, life span.
  SVGhost();
  SVGhost(const SVGhost&) = delete;
  // Numbers the next ghost 0 again, as a launch of the app does.
  static void restartNumbering();
  SVGhost& operator=(const SVGhost&) = delete;

  bool isAliveAtTime(double t) const { return deathDate_ > t; }
  bool isFriendly() const;
  bool hasVoice() const { return getVoice().has_value(); }
  std::optional<std::string> getVoice() const;
  double getPitch() const;
  double getVariance() const;
  // The shape bitmap of this ghost's form and index, in the resources' "shapes" folder.
  std::string getFileName() const;
  // The type's name in the user's language; nothing when the resources lack it.
  std::optional<std::string> getLocalizedType() const;

  // Loads the shape bitmap (gray levels as doubles) and resets the strip offsets. A missing or
  // unreadable file leaves the shape empty; the next transform tries again.
  void createForm();
  // The same from the bytes of a bitmap file already in memory. Anything but a Windows bitmap
  // of at most 4096 pixels a side leaves the shape empty.
  void createForm(const std::vector<std::uint8_t>& bitmap);
  // A gray matrix as an 8-bit picture placed at `origin`: values rounded half to even and
  // saturated to 0..255. Nothing for an empty matrix.
  static std::optional<platform::Image> CIImageFromMat(const cv::Mat_<double>& m,
                                                       cv::Point origin = {});
  // The ghost's picture for a w x h camera frame: its flickering, fading shape around its
  // place in the frame, blurred. Only the part of the frame the ghost can touch is returned
  // (the shape grown by the blur's reach, cut to the frame); the rest of the frame is black.
  // Nothing when the shape is unavailable or outside the size limits, or the ghost lies off
  // the frame.
  std::optional<platform::Image> transform(std::int32_t w, std::int32_t h);

  // Recomputes `currentPos` from the latest orientation samples, which `lock` guards. Nothing
  // changes unless exactly one gravity-x and one heading sample exist, or when the result
  // would not be a number.
  void setGravX(const std::deque<double>& gravityX, const std::deque<double>& gravityY,
                const std::deque<double>& gravityZ, const std::deque<double>& heading,
                std::mutex& lock);
  // Moves the radar dot around the radar view; answers the ghost's side (-1 or 1).
  std::int32_t setPosition(const platform::View& radar);
  SVGhostPosition currentPos() const;

  std::uint32_t id() const { return id_; }
  std::int32_t age() const { return age_; }
  void setAge(std::int32_t age) { age_ = age; }
  const std::string& voice() const { return voice_; }
  void setVoice(std::string voice) { voice_ = std::move(voice); }
  std::int32_t form() const { return form_; }
  void setForm(std::int32_t form);
  std::int32_t formId() const { return formId_; }
  void setFormId(std::int32_t formId) { formId_ = formId; }
  std::int32_t type() const { return type_; }
  void setType(std::int32_t type);
  double changeTime() const { return changeTime_; }
  void setChangeTime(double t) { changeTime_ = t; }
  double bornDate() const { return bornDate_; }
  void setBornDate(double t) { bornDate_ = t; }
  double deathDate() const { return deathDate_; }
  void setDeathDate(double t) { deathDate_ = t; }
  double dist() const { return dist_; }
  void setDist(double d) { dist_ = d; }
  double angle() const { return angle_; }
  void setAngle(double a) { angle_ = a; }
  double hauteur() const { return hauteur_; }
  void setHauteur(double h) { hauteur_ = h; }
  double frequency() const { return frequency_; }
  void setFrequency(double f) { frequency_ = f; }
  const std::shared_ptr<platform::View>& imgPoint() const { return imgPoint_; }
  void setImgPoint(std::shared_ptr<platform::View> view) { imgPoint_ = std::move(view); }

  // The shape's working state, read-only.
  bool isSet() const { return _isSet; }
  double meanLevel() const { return M_; }
  const cv::Mat_<double>& shape() const { return _im; }
  const cv::Mat_<double>& rowOffsets() const { return _offsetTot_l; }
  const cv::Mat_<double>& stripOffsets() const { return _offsetTot_c; }
  const cv::Mat_<double>& deformedShape() const { return g_ghost_; }
  double lastChange() const { return _lastChange; }

 private:
  // The file `createForm` last found unreadable, so that an unchanged broken file is not
  // decoded (and complained about by the decoder) on every frame.
  struct UnreadableFile {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type modified;
    bool operator==(const UnreadableFile&) const = default;
  };

  static cv::Mat decodeShape(const std::vector<std::uint8_t>& bitmap);
  static std::vector<std::uint8_t> fileBytes(const std::string& path);
  // Takes a decoded gray picture (or none) as the shape and resets the strip offsets.
  void useShape(const cv::Mat& gray);

  double M_ = 0.5;                 // mean gray level of the shape
  double _vRestructuration = 2.0;  // restructuring parameter; no step varies it yet
  cv::Mat_<double> _im;            // shape, gray levels 0..255
  cv::Mat_<double> _offsetTot_l;   // one value per shape row; no step reads it
  cv::Mat_<double> _offsetTot_c;   // vertical offset of each column strip
  cv::Mat_<double> g_ghost_;       // the shape of the latest deformation step
  // The blurred picture last made from g_ghost_, and how the shape lay in it: until the next
  // deformation step, a shape cut and framed the same way only moves.
  struct BlurredShape {
    platform::Image picture;
    cv::Rect source;     // the part of the shape drawn
    cv::Rect placement;  // where it lies in the picture
  };
  std::optional<BlurredShape> blurred_;
  bool _isSet = false;
  double _lastChange = 0;
  std::shared_ptr<platform::View> imgPoint_;

  std::uint32_t id_;
  std::int32_t age_ = 0;
  std::string voice_;
  std::int32_t form_ = 0;
  std::int32_t formId_ = 0;
  std::int32_t type_ = 0;
  double changeTime_ = 0.125;
  double bornDate_ = 0;
  double deathDate_ = 0;
  double dist_ = 0;
  double angle_ = 0;
  double hauteur_ = 0;
  double frequency_ = 0;

  std::optional<UnreadableFile> unreadable_;

  mutable std::mutex positionMutex_;  // guards currentPos_ only
  SVGhostPosition currentPos_;
};
