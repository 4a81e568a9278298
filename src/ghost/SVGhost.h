#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <opencv2/core.hpp>
#include <optional>
#include <string>

#include "ghost/SVGhostPosition.h"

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

 private:
  double M_ = 0.5;                 // mean gray level of the shape
  double _vRestructuration = 2.0;  // restructuring parameter; no step varies it yet
  cv::Mat_<double> _im;            // shape, gray levels 0..255
  cv::Mat_<double> _offsetTot_l;   // one value per shape row; no step reads it
  cv::Mat_<double> _offsetTot_c;   // vertical offset of each column strip
  cv::Mat_<double> g_ghost_;       // the shape of the latest deformation step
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

  mutable std::mutex positionMutex_;  // guards currentPos_ only
  SVGhostPosition currentPos_;
};
