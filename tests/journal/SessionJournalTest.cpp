/*
 * Drives journal::SessionJournal with the events, sounds and pictures of a session, then reads the
 * folder back with journal::readSession to check the lines and media files it left. The fixture's
 * clock is a plain number that the journal reads through a callback, so a test moves time by
 * assigning to it. Call order matters: a word waits for the speech that has its own text, and a
 * question takes the samples heard between recording start and stop. Tests end the journal, or let
 * it go out of scope, before they read what it wrote.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <opencv2/core.hpp>

#include "journal/JournalReader.h"
#include "journal/SessionJournal.h"
#include "platform/imaging/Image.h"
#include "platform/media/SpokenSound.h"
#include "platform/system/WavFile.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

class SessionJournalTest : public ::testing::Test {
 protected:
  std::unique_ptr<journal::SessionJournal> open(bool keepQuestions = true) {
    // The clock lambda holds this fixture's address, so the journal sees later changes to now_.
    // The journal must not outlive the fixture; it does not, being a local of the test body.
    return std::make_unique<journal::SessionJournal>(
        folder_.path(), [this] { return now_; },
        journal::SessionStart{"2027-01-05T05:00:00Z", "fr", "virtual", "keys"},
        journal::SessionJournal::Options{keepQuestions});
  }
  std::vector<journal::Entry> entries() const {
    return journal::readSession(folder_.path()).entries;
  }

  testing_support::TemporaryFolder folder_;
  double now_ = 0;
};

platform::SpokenSound said(const std::string& text) {
  return {text, "voice", 0, 0, 1, {1, -2, 3, -4}, 8000};
}

TEST_F(SessionJournalTest, TurnsTheAppsMomentsIntoTheJournalsEvents) {
  auto journal = open();
  now_ = 1.5;
  // The journal picks the fields it keeps instead of copying the object: dist is gone from the
  // expected entry, as is steps from the answer further down. The event names change too, so
  // ghost_born is read back as ghost_appeared.
  journal->event("ghost_born",
                 {{"id", 4},
                  {"type", 2},
                  {"typeKey", "type_spectre"},
                  {"age", 9},
                  {"frequency", 0.25},
                  {"dist", 3.0}},
                 nullptr);
  journal->event("seen", {{"id", 4}}, nullptr);
  // A null id is kept as null; the field is not dropped.
  journal->event("seen", {{"id", nullptr}}, nullptr);
  journal->event("screen", {{"name", "observer"}}, nullptr);  // not a moment of the session
  journal->sample("emf", {{"level", 0.4}});
  journal->event("answer", {{"text", "NO"}, {"percent", "81%"}, {"steps", 68}}, nullptr);
  journal->event("ghost_died", {{"id", 4}}, nullptr);
  now_ = 3;
  journal->end();
  journal->event("seen", {{"id", 5}}, nullptr);  // after the end: not kept
  const std::vector<std::pair<std::string, nlohmann::json>> expected = {
      {"session_start",
       {{"date", "2027-01-05T05:00:00Z"},
        {"language", "fr"},
        {"camera", "virtual"},
        {"sensors", "keys"}}},
      {"ghost_appeared",
       {{"id", 4}, {"type", 2}, {"typeKey", "type_spectre"}, {"age", 9}, {"frequency", 0.25}}},
      {"ghost_seen", {{"id", 4}}},
      {"ghost_seen", {{"id", nullptr}}},
      {"emf", {{"level", 0.4}}},
      {"answer", {{"text", "NO"}, {"percent", "81%"}}},
      {"ghost_left", {{"id", 4}}},
      {"session_end", nlohmann::json::object()},
  };
  const auto kept = entries();
  // The sizes must match before the loop indexes both lists. An exact count also shows that the
  // screen event and the one sent after end() left no line.
  ASSERT_EQ(kept.size(), expected.size());
  for (std::size_t i = 0; i < kept.size(); ++i) {
    EXPECT_EQ(kept[i].event, expected[i].first);
    EXPECT_EQ(kept[i].fields, expected[i].second) << kept[i].event;
  }
  EXPECT_EQ(kept.back().t, 3);
  EXPECT_TRUE(journal::readSession(folder_.path()).ended);
}

TEST_F(SessionJournalTest, AWordKeepsTheSoundItWasSaidWith) {
  auto journal = open();
  now_ = 2;
  // The entry's text comes from written, and word is not kept. The sound is filled in later, from
  // the speech whose text equals written.
  journal->event("word", {{"word", "Fearless"}, {"written", "Intrépide"}, {"ghost", 1}}, nullptr);
  now_ = 2.5;
  journal->speech(said("Ghost. signal. lost."));  // an announcement, not the word
  journal->speech(said("Intrépide"));
  journal->event("word", {{"written", "Michel"}, {"ghost", 1}}, nullptr);
  // This word arrives while Michel still waits for a sound. Michel is then kept without one, and
  // still comes before Paris in the journal.
  journal->event("word", {{"written", "Paris"}, {"ghost", 1}}, nullptr);  // Michel never said
  // This names a sound file by its path, so the entry carries that path as it stands instead of a
  // numbered one under media/.
  journal->speechKept("Paris", "speech/0007.wav");
  journal->end();
  std::vector<nlohmann::json> words;
  for (const auto& entry : entries())
    if (entry.event == "word") words.push_back(entry.fields);
  ASSERT_EQ(words.size(), 3u);
  EXPECT_EQ(words[0], nlohmann::json(
                          {{"ghost", 1}, {"text", "Intrépide"}, {"sound", "media/word_0001.wav"}}));
  EXPECT_EQ(words[1], nlohmann::json({{"ghost", 1}, {"text", "Michel"}}));
  EXPECT_EQ(words[2]["sound"], "speech/0007.wav");
  std::string error;
  const auto wav = platform::readWav(folder_.path() / "media/word_0001.wav", &error);
  ASSERT_TRUE(wav) << error;
  // said gives the same four samples whatever its text, so "x" serves for the comparison.
  EXPECT_EQ(wav->samplesInt16(), said("x").samples);
  // Index 0 is session_start, so index 1 is the first word: its time is 2, although its speech
  // came at 2.5.
  EXPECT_EQ(entries()[1].t, 2);  // when the ghost spoke, not when the sound came
}

TEST_F(SessionJournalTest, TheQuestionKeepsItsSoundUnlessTheUserSaidNo) {
  for (const bool keep : {true, false}) {
    SCOPED_TRACE(keep);
    testing_support::TemporaryFolder folder;
    {
      journal::SessionJournal journal(folder.path(), [] { return 0.0; }, {}, {keep});
      journal.heard({0.9f}, 16000);  // before the recording: not the question
      journal.event("recording", {{"state", "start"}}, nullptr);
      journal.heard({0.5f, -0.5f}, 16000);
      journal.heard({2.0f}, 16000);
      journal.event("recording", {{"state", "stop"}, {"levels", 3}}, nullptr);
      journal.heard({0.1f}, 16000);
    }
    const auto session = journal::readSession(folder.path());
    // end() is not called in this test. Leaving the block destroys the journal, and by then all
    // three entries have to be in the file.
    ASSERT_EQ(session.entries.size(), 3u);
    EXPECT_EQ(session.entries[1].event, "question");
    EXPECT_EQ(session.entries[1].fields.contains("sound"), keep);
    EXPECT_EQ(fs::exists(folder.path() / "media/question_0001.wav"), keep);
    if (!keep) continue;
    std::string error;
    const auto wav = platform::readWav(folder.path() / "media/question_0001.wav", &error);
    ASSERT_TRUE(wav) << error;
    // The two calls made during the recording are joined in order. 0.5 becomes 16384, half of full
    // scale, and 2.0 is held at the 16-bit maximum of 32767 instead of wrapping round. The 0.9
    // heard before and the 0.1 heard after are absent.
    EXPECT_EQ(wav->samplesInt16(), (std::vector<std::int16_t>{16384, -16384, 32767}));
    EXPECT_EQ(wav->sampleRate, 16000);
  }
}

TEST_F(SessionJournalTest, APictureIsKeptWithAThumbnailOrNamedWhereTheRunWroteIt) {
  auto journal = open();
  const auto picture = std::make_shared<const platform::Image>(
      cv::Mat(480, 320, CV_8UC4, cv::Scalar(10, 20, 30, 255)));
  journal->event("picture", {{"ghost", 2}}, picture);
  // An entry that already names its file keeps that name, but the image passed along still yields
  // a thumbnail, numbered second.
  journal->event("picture", {{"ghost", nullptr}, {"file", "pictures/taken_0001.png"}}, picture);
  journal->end();
  std::vector<nlohmann::json> pictures;
  for (const auto& entry : entries())
    if (entry.event == "picture") pictures.push_back(entry.fields);
  ASSERT_EQ(pictures.size(), 2u);
  EXPECT_EQ(pictures[0], nlohmann::json({{"ghost", 2},
                                         {"file", "media/picture_0001.png"},
                                         {"thumbnail", "media/thumb_0001.png"}}));
  EXPECT_EQ(pictures[1]["file"], "pictures/taken_0001.png");
  EXPECT_EQ(pictures[1]["thumbnail"], "media/thumb_0002.png");
  std::string error;
  const auto thumbnail = platform::Image::fromFile(folder_.path() / "media/thumb_0001.png", &error);
  ASSERT_TRUE(thumbnail) << error;
  EXPECT_EQ(thumbnail->pixels().rows, journal::JournalMedia::kThumbnailSide);
  // The longer side, here the height, becomes kThumbnailSide, and the width keeps the 320 to 480
  // proportion, rounded to a whole pixel. A side of 160, for instance, gives 106.67, hence 107.
  EXPECT_EQ(thumbnail->pixels().cols, 107);
}

TEST(JournalDate, IsIsoInUtc) {
  EXPECT_EQ(journal::isoDateUtc(0), "1970-01-01T00:00:00Z");
  // The fraction is dropped, not rounded: rounding .7 up would give second 34.
  EXPECT_EQ(journal::isoDateUtc(1798952553.7), "2027-01-03T05:02:33Z");
}

}  // namespace
