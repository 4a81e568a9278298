/*
 * Picks Qt's media backend through the environment, and tries the default audio output on a
 * separate thread before handing the device to the caller.
 */
#include "backends/qt/media/AudioBackend.h"

#include <QAudioOutput>
#include <QMediaDevices>
#include <QThread>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace qtbackend {

void chooseMediaBackend() {
  if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

// `problem` must not be null: both failures write to it, and success leaves it untouched.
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
  // Shared with the thread, which may still use it after a timeout has returned from here.
  auto trial = std::make_shared<Trial>();
  // A Qt thread, as the backend's objects want one.
  QThread* thread = QThread::create([trial, device] {
    { const QAudioOutput output(device); }
    // Reached once the output is both built and destroyed, so a hang in either counts as no
    // answer.
    const std::lock_guard lock(trial->mutex);
    trial->answered = true;
    trial->done.notify_all();
  });
  thread->start();
  std::unique_lock lock(trial->mutex);
  if (!trial->done.wait_for(lock, patience, [&] { return trial->answered; })) {
    // A backend that never answers keeps this thread (never deleted), never the caller.
    *problem = "the audio output of Qt's " +
               qEnvironmentVariable("QT_MEDIA_BACKEND").toStdString() +
               " media backend does not answer";
    return {};
  }
  lock.unlock();
  // `answered` is set shortly before the thread ends, and a QThread must not be deleted while
  // running.
  thread->wait();
  delete thread;
  return device;
}

}  // namespace qtbackend
