/*
 * Makes a media player for a file that exists, is not empty and can be opened, through a
 * replaceable process-wide factory, or as a plain MediaPlayer when none is set.
 */
#include "platform/MediaPlayer.h"

#include <fstream>
#include <mutex>

namespace platform {
namespace {

std::mutex gFactoryMutex;
MediaPlayer::Factory gFactory;

}  // namespace

std::shared_ptr<MediaPlayer> MediaPlayer::create(const std::filesystem::path& file,
                                                 std::string* error) {
  std::error_code ec;
  const bool readable = std::filesystem::is_regular_file(file, ec) &&
                        std::filesystem::file_size(file, ec) > 0 && std::ifstream(file).good();
  if (!readable) {
    if (error) *error = "cannot read " + file.string();
    return nullptr;
  }
  // The factory is copied under the lock and called outside it, so it may itself call setFactory()
  // or create() without deadlock.
  Factory factory;
  {
    std::lock_guard lock(gFactoryMutex);
    factory = gFactory;
  }
  if (factory) return factory(file, error);
  return std::make_shared<MediaPlayer>();
}

void MediaPlayer::setFactory(Factory factory) {
  std::lock_guard lock(gFactoryMutex);
  gFactory = std::move(factory);
}

}  // namespace platform
