#pragma once

#include <filesystem>
#include <functional>
#include <vector>

// What a recording killed before its end (a crash, an out-of-memory kill, a power cut) leaves:
// its hidden movie, fragmented, so that what was written plays. A movie being written is held
// by its writer's lock, which the system lets go however the writer ends: another instance's
// recording in progress is never touched.
class InterruptedRecordings {
 public:
  // Whether a movie file holds a picture a player shows.
  using Plays = std::function<bool(const std::filesystem::path&)>;
  static bool playsAsCamera(const std::filesystem::path& movie);

  // In the folder of numbered recordings: each hidden movie whose writer is gone takes the
  // first free name Umbrascope_NNNN.mp4 when it plays, and is removed when it does not.
  // Answers the names given.
  static std::vector<std::filesystem::path> name(const std::filesystem::path& folder,
                                                 const Plays& plays = playsAsCamera);
  // The hidden movies of `movie` whose writer is gone: a run that writes it again makes the
  // same movie anew.
  static void remove(const std::filesystem::path& movie);

  // Holds a movie being written as its writer's, until this goes.
  class WriterLock {
   public:
    explicit WriterLock(const std::filesystem::path& movie);
    ~WriterLock();
    WriterLock(const WriterLock&) = delete;
    WriterLock& operator=(const WriterLock&) = delete;

   private:
    int fd_;
  };
};
