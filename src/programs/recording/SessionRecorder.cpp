#include "programs/recording/SessionRecorder.h"

#include <cmath>
#include <limits>

#include "platform/system/FileWriting.h"
#include "platform/system/Format.h"
#include "programs/recording/InterruptedRecordings.h"

namespace {

// A frame shown this close before a movie frame's time is that frame's: the clocks that
// schedule drawing round.
constexpr double kTimeSlack = 1e-6;

}  // namespace

std::unique_ptr<SessionRecorder> SessionRecorder::start(const Setup& setup, double startTime,
                                                        std::string* error) {
  std::error_code ec;
  const auto folder = setup.numbered ? setup.destination : setup.destination.parent_path();
  if (!folder.empty()) std::filesystem::create_directories(folder, ec);
  const auto named = setup.numbered ? setup.destination / "Umbrascope.mp4" : setup.destination;
  // A numbered recording's owner names what killed recordings left (it tells the user); a
  // movie written again is made anew.
  if (!setup.numbered) InterruptedRecordings::remove(named);
  std::string problem;
  const auto partial = platform::temporaryFileBeside(named, &problem);
  if (!partial) {
    if (error) *error = problem;
    return nullptr;
  }
  auto writer = video::MovieWriter::open(*partial, setup.format, &problem);
  if (!writer) {
    std::filesystem::remove(*partial, ec);
    if (error) *error = problem;
    return nullptr;
  }
  auto lock = std::make_unique<InterruptedRecordings::WriterLock>(*partial);
  return std::unique_ptr<SessionRecorder>(
      new SessionRecorder(setup, startTime, *partial, std::move(writer), std::move(lock)));
}

SessionRecorder::SessionRecorder(const Setup& setup, double startTime,
                                 std::filesystem::path partial,
                                 std::unique_ptr<video::MovieWriter> writer,
                                 std::unique_ptr<InterruptedRecordings::WriterLock> lock)
    : setup_(setup),
      startTime_(startTime),
      partial_(std::move(partial)),
      partialLock_(std::move(lock)),
      sound_(std::make_shared<video::SoundMix>(setup.format.sampleRate, setup.speechGain)),
      writer_(std::move(writer)),
      withSound_(writer_->hasSound()) {
  encoder_ = std::thread([this] { encodeQueued(); });
  soundEncoder_ = std::thread([this] { addQueuedSound(); });
}

SessionRecorder::~SessionRecorder() {
  // A thread still joinable when destroyed would end the program. Infinity sets no limit of its
  // own, so the sound runs to the end of the last frame.
  if (encoder_.joinable()) stop(std::numeric_limits<double>::infinity());
}

void SessionRecorder::hear(std::shared_ptr<platform::PlayedSounds> sounds) {
  if (!withSound_) return;
  playedSounds_ = std::move(sounds);
  playedSounds_->addListener(sound_);
}

void SessionRecorder::frameShown(const video::VideoFrame& frame, double time) {
  // The movie frame showing at `time`: the picture takes it, the previous one holds until then.
  const auto due = static_cast<std::int64_t>(
      std::floor((time - startTime_) * setup_.format.framesPerSecond + kTimeSlack));
  {
    std::unique_lock lock(mutex_);
    // A second picture within one movie frame is not shown in the movie.
    if (failure_ || closing_ || due < nextIndex_) return;
    nextIndex_ = due + 1;
    if (queue_.size() >= setup_.waitingFrames) {
      if (setup_.dropWhenBehind) {
        ++dropped_;
        return;
      }
      changed_.wait(lock, [this] { return queue_.size() < setup_.waitingFrames || failure_; });
      if (failure_) return;
    }
  }
  // Made outside the lock, while the encoder goes on with the pictures before; the room waited
  // for stays free, as frames come from one thread.
  auto picture =
      video::YuvPicture::of(frame, setup_.format.pictureWidth(), setup_.format.pictureHeight());
  std::lock_guard lock(mutex_);
  queue_.push_back({std::move(picture), due});
  soundDue_.push_back(due);
  changed_.notify_all();
}

platform::Problem SessionRecorder::problem() const {
  std::lock_guard lock(mutex_);
  return failure_ ? platform::Problem(*failure_) : platform::Problem::none();
}

bool SessionRecorder::addSoundUpTo(double time, std::string* error) {
  if (!writer_->hasSound()) return true;
  // Counted from the start of the recording, not from the last call, so rounding does not add up.
  // At 48000 samples a second and 30 frames a second, frame 3 needs 4800 samples; with 3200
  // written, 1600 are rendered.
  const auto target = static_cast<std::size_t>(
      std::llround(std::max(0.0, time - startTime_) * setup_.format.sampleRate));
  if (target <= soundWritten_) return true;
  const auto samples =
      sound_->render(startTime_ + static_cast<double>(soundWritten_) / setup_.format.sampleRate,
                     target - soundWritten_);
  soundWritten_ = target;
  return writer_->addSound(samples.data(), samples.size(), error);
}

void SessionRecorder::encodeQueued() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !queue_.empty() || closing_; });
    if (queue_.empty()) return;
    const Queued next = queue_.front();
    lock.unlock();
    std::string error;
    const bool written = writer_->addPicture(next.picture, next.index, &error);
    lock.lock();
    queue_.pop_front();
    if (written) {
      ++encoded_;
    } else {
      failWith(error);
    }
    changed_.notify_all();
  }
}

void SessionRecorder::addQueuedSound() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return !soundDue_.empty() || closing_; });
    if (soundDue_.empty()) return;
    const std::int64_t index = soundDue_.front();
    soundDue_.pop_front();
    lock.unlock();
    std::string error;
    // The sound goes up to the frame's own time, which the clock has passed: what plays from
    // then on may not have started yet.
    const bool written = addSoundUpTo(
        startTime_ + static_cast<double>(index) / setup_.format.framesPerSecond, &error);
    lock.lock();
    if (!written) failWith(error);
  }
}

void SessionRecorder::failWith(const std::string& error) {
  if (failure_) return;
  failure_ = namingTheMovie(error);
  queue_.clear();
  soundDue_.clear();
  changed_.notify_all();  // a frame waiting for room waits no more
}

SessionRecorder::Outcome SessionRecorder::stop(double endTime) {
  {
    std::lock_guard lock(mutex_);
    closing_ = true;
  }
  changed_.notify_all();
  encoder_.join();
  soundEncoder_.join();
  if (playedSounds_) playedSounds_->removeListener(sound_);
  std::string error;
  if (!failure_) {
    // The sound runs to the end of the last frame, or to the stop if frames stopped coming.
    const double shownUntil =
        startTime_ + static_cast<double>(nextIndex_) / setup_.format.framesPerSecond;
    if (!addSoundUpTo(std::min(endTime, shownUntil), &error)) failure_ = namingTheMovie(error);
  }
  for (const auto& problem : sound_->takeProblems()) {
    if (!failure_) failure_ = problem;
  }
  if (!writer_->finish(&error) && !failure_) failure_ = namingTheMovie(error);
  writer_.reset();
  auto outcome = placeFile();
  partialLock_.reset();
  return outcome;
}

std::string SessionRecorder::namingTheMovie(std::string error) const {
  // The user knows the movie by its name, not by the hidden one it has while it is written.
  const std::string hidden = partial_.string();
  const std::string shown = setup_.destination.string();
  for (auto at = error.find(hidden); at != std::string::npos; at = error.find(hidden, at)) {
    error.replace(at, hidden.size(), shown);
    // Continues after the inserted name, so a replacement is not searched again.
    at += shown.size();
  }
  return error;
}

SessionRecorder::Outcome SessionRecorder::placeFile() {
  Outcome outcome;
  outcome.frames = encoded_;
  outcome.dropped = dropped_;
  outcome.seconds = static_cast<double>(nextIndex_) / setup_.format.framesPerSecond;
  // An error and a file can come together: a recording that failed midway keeps what was encoded.
  if (failure_) outcome.error = *failure_;
  std::error_code ec;
  if (encoded_ == 0) {
    std::filesystem::remove(partial_, ec);
    if (outcome.error.empty()) outcome.error = "no frame was recorded";
    return outcome;
  }
  // The move itself tests whether a name is free. With 0001 and 0002 taken, the third pass yields
  // Umbrascope_0003.mp4; a failure other than a taken name ends the loop.
  for (int n = 1;; ++n) {
    const auto file = setup_.numbered
                          ? setup_.destination / platform::format("Umbrascope_%04d.mp4", {n})
                          : setup_.destination;
    const auto placed = platform::moveIntoPlace(
        partial_, file,
        setup_.numbered ? platform::ExistingFile::Keep : platform::ExistingFile::Replace);
    if (placed) {
      outcome.file = file;
      return outcome;
    }
    if (!placed.nameTaken) {
      std::filesystem::remove(partial_, ec);
      outcome.error = placed.error;
      return outcome;
    }
  }
}
