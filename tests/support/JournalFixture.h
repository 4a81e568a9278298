#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <string>
#include <vector>

#include "platform/imaging/PngFiles.h"
#include "platform/system/WavFile.h"
#include "support/TemporaryFolder.h"

namespace testing_support {

// A store of kept sessions as the journal writes them, in a folder of its own: an older
// session that was killed before its end, and a newer one with a ghost seen and gone, EMF
// samples, a word and a question with their sounds, a picture and its thumbnail, an answer;
// and the record of two older sessions the disk bound removed.
class JournalFixture {
 public:
  JournalFixture() {
    writeSession(root() / "2027-01-04T21-10-00Z", "2027-01-04T21:10:00Z",
                 {entry(0.5, "ghost_appeared",
                        {{"id", 1},
                         {"type", "Spectre"},
                         {"typeKey", "type_spectre"},
                         {"age", 140},
                         {"frequency", 0.6}})});
    std::vector<nlohmann::json> lines{
        entry(1.0, "ghost_appeared",
              {{"id", 2},
               {"type", "Ghost"},
               {"typeKey", "type_ghost"},
               {"age", 87},
               {"frequency", 0.4}}),
        entry(3.0, "ghost_seen", {{"id", 2}}),
        entry(4.5, "word", {{"ghost", 2}, {"text", "Marie"}, {"sound", "media/word-1.wav"}}),
        entry(9.0, "picture",
              {{"file", "media/picture-1.png"}, {"thumbnail", "media/thumb-1.png"}}),
        entry(12.0, "ghost_left", {{"id", 2}}),
        entry(20.0, "question", {{"sound", "media/question-1.wav"}}),
        entry(24.0, "answer", {{"text", "OUI"}, {"percent", "73%"}}),
        entry(65.0, "session_end", nlohmann::json::object())};
    for (int i = 0; i < 60; ++i) {
      lines.push_back(entry(i * 1.0 + 0.25, "emf", {{"level", (i % 12) / 12.0}}));
    }
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) {
      return a["t"].template get<double>() < b["t"].template get<double>();
    });
    const auto folder = newest();
    writeSession(folder, "2027-01-05T20:00:00Z", lines);
    std::filesystem::create_directories(folder / "media");
    (void)platform::writeWav16(folder / "media" / "word-1.wav", 16000, 1, wordSamples(), nullptr);
    (void)platform::writeWav16(folder / "media" / "question-1.wav", 16000, 1, {0, 300, -300, 0},
                               nullptr);
    writePicture(folder / "media" / "thumb-1.png", 48, 36);
    writePicture(folder / "media" / "picture-1.png", 320, 240);
    std::ofstream(root() / "removed.json")
        << R"([{"folder":"2026-12-01T19-00-00Z","startDate":"2026-12-01T19:00:00Z","bytes":1800000},)"
        << R"({"folder":"2026-12-02T19-00-00Z","startDate":"2026-12-02T19:00:00Z","bytes":2400000}])"
        << '\n';
  }

  const std::filesystem::path& root() const { return folder_.path(); }
  // The session with the sounds and the picture.
  std::filesystem::path newest() const { return root() / "2027-01-05T20-00-00Z"; }
  std::filesystem::path wordSound() const { return newest() / "media" / "word-1.wav"; }
  // The word's samples: a quiet, uneven sound of an odd length.
  static std::vector<std::int16_t> wordSamples() {
    std::vector<std::int16_t> samples(1601);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      samples[i] = static_cast<std::int16_t>(static_cast<int>(i * 37 % 2001) - 1000);
    }
    return samples;
  }

 private:
  static nlohmann::json entry(double t, const std::string& event, nlohmann::json fields) {
    fields["t"] = t;
    fields["event"] = event;
    return fields;
  }

  static void writeSession(const std::filesystem::path& folder, const std::string& date,
                           std::vector<nlohmann::json> lines) {
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / "journal.jsonl");
    out << entry(0, "session_start",
                 {{"date", date}, {"language", "en"}, {"camera", "room"}, {"sensors", "keys"}})
               .dump()
        << '\n';
    for (const auto& line : lines) out << line.dump() << '\n';
  }

  static void writePicture(const std::filesystem::path& file, int width, int height) {
    cv::Mat pixels(height, width, CV_8UC3, cv::Scalar(40, 90, 60));
    std::string bytes;
    if (platform::encodePng(pixels, bytes).ok()) std::ofstream(file, std::ios::binary) << bytes;
  }

  TemporaryFolder folder_;
};

}  // namespace testing_support
