#pragma once

#include <QAccelerometer>
#include <QCompass>
#include <QObject>
#include <memory>

namespace qtbackend {

// Feeds the machine's compass and accelerometer, where it has them, into the installed
// platform's device pose, which the app's heading and motion managers follow. Without them the
// pose is the one the keyboard and the mouse give.
class QtDeviceSensors : public QObject {
  Q_OBJECT

 public:
  QtDeviceSensors();

 private:
  void compassChanged();
  void accelerationChanged();

  std::unique_ptr<QCompass> compass_;
  std::unique_ptr<QAccelerometer> accelerometer_;
  double gravity_[3] = {0, -1, 0};
};

}  // namespace qtbackend
