#pragma once

#include <QAccelerometer>
#include <QByteArray>
#include <QCompass>
#include <QList>
#include <QObject>
#include <memory>

#include "backends/sensors/PoseSource.h"

namespace qtbackend {

// Feeds the machine's compass and accelerometer, where Qt has real ones, into the installed
// platform's device pose, which the app's heading and motion managers follow. Qt's stand-ins
// are no sensors: dummy.accelerometer answers a constant upright gravity, which would undo
// the tilt of the keys, and the generic.* backends only turn another sensor's readings round.
// Without real ones the pose is the one the keyboard and the mouse give.
class QtDeviceSensors : public QObject, public sensors::PoseSource {
  Q_OBJECT

 public:
  QtDeviceSensors();

  void setActive(bool active) override;
  sensors::PoseDrivers drivers() const override;

  // Whether Qt offers a real compass or accelerometer on this machine.
  static bool anyReal();
  // The first of `identifiers` that is a real sensor; empty when all are stand-ins.
  static QByteArray realBackend(const QList<QByteArray>& identifiers);
  // The stand-ins Qt offers for the compass and the accelerometer.
  static std::vector<std::string> standIns();
  // What --list-sensors prints of Qt's sensors: the real compass and accelerometer it would
  // take, and the stand-ins it leaves out.
  static std::string listing();

 private:
  void compassChanged();
  void accelerationChanged();

  std::unique_ptr<QCompass> compass_;
  std::unique_ptr<QAccelerometer> accelerometer_;
  double gravity_[3] = {0, -1, 0};
};

}  // namespace qtbackend
