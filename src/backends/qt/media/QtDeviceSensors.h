#pragma once

#include <QAccelerometer>
#include <QCompass>
#include <QObject>
#include <memory>

namespace qtbackend {

// Feeds the machine's compass and accelerometer, where it has them, into the virtual device
// that the app's heading and motion managers follow. Without them the virtual device keeps the
// pose the keyboard and the mouse give it.
class QtDeviceSensors : public QObject {
  Q_OBJECT

 public:
  QtDeviceSensors();
  // Whether a real compass or accelerometer is delivering.
  bool hasCompass() const { return compass_ != nullptr; }
  bool hasAccelerometer() const { return accelerometer_ != nullptr; }

 private:
  void compassChanged();
  void accelerationChanged();

  std::unique_ptr<QCompass> compass_;
  std::unique_ptr<QAccelerometer> accelerometer_;
  double gravity_[3] = {0, -1, 0};
};

}  // namespace qtbackend
