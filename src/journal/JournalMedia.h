#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Image;
}

namespace journal {

// The media/ folder of a session: the sounds and pictures its journal names, numbered by kind
// in the order they came (word_0001.wav, question_0001.wav, picture_0001.png, thumb_0001.png).
// Answers names relative to the session folder, or nothing (with `error`) when not written.
// Not locked: the journal calls it under its own lock.
class JournalMedia {
 public:
  explicit JournalMedia(std::filesystem::path sessionFolder);

  std::optional<std::string> keepSound(const std::string& kind,
                                       const std::vector<std::int16_t>& samples, int sampleRate,
                                       std::string* error);
  std::optional<std::string> keepPicture(const platform::Image& picture, std::string* error);
  // A small copy of the picture, its longest side kThumbnailSide pixels at most.
  std::optional<std::string> keepThumbnail(const platform::Image& picture, std::string* error);

  static constexpr int kThumbnailSide = 160;

 private:
  std::string nextName(const std::string& kind, const char* extension);
  std::optional<std::string> keepPng(const std::string& kind, const platform::Image& picture,
                                     std::string* error);

  std::filesystem::path sessionFolder_;
  std::vector<std::pair<std::string, int>> counts_;
};

}  // namespace journal
