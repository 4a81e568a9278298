/*
 * Selects Qt's multimedia backend through an environment variable and checks whether the default
 * audio output can be opened within a time limit. The check opens the device on its own thread
 * while the caller waits on state both share. Qt reads the variable when it first loads its
 * multimedia backend, so the choice has to come before the first check.
 */
#include "backends/qt/AudioBackend.h"

#include <QAudioOutput>
#include <QMediaDevices>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace qtbackend {

void chooseMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

QAudioDevice answeringAudioOutput(std::chrono::milliseconds patience, std::string* problem) {
  QAudioDevice device = QMediaDevices::defaultAudioOutput();
  if (device.isNull()) {
    *problem = "no audio output device";
    return device;
  }
  struct Trial {
    std::mutex mutex;
    std::condition_variable done;
    bool answered = false;
  };
  // Owned by both sides, so a thread that answers after the caller gave up still finds its mutex.
  auto trial = std::make_shared<Trial>();
  // Detached: a backend that never answers keeps this thread, never the caller.
  std::thread([trial, device] {
    { const QAudioOutput output(device); }
    const std::lock_guard lock(trial->mutex);
    trial->answered = true;
    trial->done.notify_all();
  }).detach();
  std::unique_lock lock(trial->mutex);
  if (!trial->done.wait_for(lock, patience, [&] { return trial->answered; })) {
    *problem = "the audio output of Qt's " +
               qEnvironmentVariable("QT_MEDIA_BACKEND").toStdString() +
               " media backend does not answer";
    return {};
  }
  return device;
}

}  // namespace qtbackend
