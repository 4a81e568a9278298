#pragma once

#include <memory>
#include <mutex>
#include <optional>

#include "platform/sensors/PoseFusion.h"

namespace platform {

// Where the device points (magnetic heading) and how it is held (gravity in the device frame).
// The machine's sensors, the keys and mouse of the desktop and a scenario write it; the heading
// and motion managers and the virtual-room camera read it, so the room and the ghosts always
// agree on where the user looks. Thread-safe: written from input handlers, read on capture and
// sensor queues.
class DevicePose {
 public:
  struct Gravity {
    double x = 0;
    double y = -1;  // held upright, screen towards the user
    double z = 0;
    bool operator==(const Gravity&) const = default;
  };
  struct Pose {
    double heading = 0;  // degrees, 0 <= heading < 360
    Gravity gravity;     // in g, length 1
    bool operator==(const Pose&) const = default;
  };

  // The pose of the installed platform; holding it keeps that platform alive.
  static std::shared_ptr<DevicePose> current();

  Pose pose() const;

  // Readings that are not finite numbers (a failing sensor) leave the pose unchanged; the first
  // of a run of them is logged, so a sensor that keeps failing does not flood the log.
  //
  // Any angle; kept in [0, 360).
  void setHeading(double degrees);
  // Any non-zero vector; kept normalised. A zero vector leaves the gravity unchanged.
  void setGravity(double x, double y, double z);

  // What moved the pose, a bit each.
  enum Driver : unsigned { kPicture = 1, kCompass = 2, kKeys = 4, kScript = 8 };
  // A turn the camera's picture shows: heading and gravity follow it at once, and for a while
  // the sensors' readings only correct their drift.
  void turn(const DeviceTurn& turn);
  // A sensor's reading (compass, accelerometer): the pose itself, or while the picture steadies
  // it a slow correction (PoseFusion). Not finite numbers are ignored, as for the setters.
  void readHeading(double degrees);
  void readGravity(double x, double y, double z);
  // A script's heading (a scenario's): the heading, or while the picture steadies the pose a turn
  // by as much as the script turned since its last heading, as the keys add theirs.
  void scriptHeading(double degrees);
  // The keys or the mouse turned the device (with the setters).
  void markDriven(Driver driver);
  // What drove the pose since the last call; and the picture's whole turn since the start, not
  // wrapped (a full turn of the device measures the camera's field of view).
  struct Drive {
    unsigned drivers = 0;
    double pictureYaw = 0;
  };
  Drive takeDrive();

  // Whether the heading is untrustworthy until the user turns the device in a figure eight
  // (a compass not yet calibrated, or a field disturbed by iron nearby); the window says so
  // while it is.
  void setHeadingCalibrationNeeded(bool needed);
  bool headingCalibrationNeeded() const;

 private:
  void ignore(bool& ignoring, const char* what);
  // Under mutex_: the heading kept in [0, 360).
  void keepHeading(double degrees);

  mutable std::mutex mutex_;  // guards pose_, fusion_, drive_ and the three flags
  Pose pose_;
  PoseFusion fusion_;
  Drive drive_;
  std::optional<double> lastScripted_;
  bool ignoringHeading_ = false;
  bool ignoringGravity_ = false;
  bool calibrationNeeded_ = false;
};

}  // namespace platform
