/*
 * Drives the journal's list and session screens through a launched app, checking what they show,
 * what they play and what they change on disk. JournalScreenTest points the list at a fixture's
 * store, opens a session from it and taps its buttons, while a listener on the shared PlayedSounds
 * collects the samples that were started. JournalKeyTest instead leaves the app to find its own
 * store, so it redirects XDG_DATA_HOME before any app is built. Both run on simulated time, which
 * has to be moved past the splash before the observer is on top.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "app/SVApplication.h"
#include "journal/JournalSettings.h"
#include "platform/media/PlayedSounds.h"
#include "platform/media/SoundEdits.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "review/JournalViewController.h"
#include "review/SessionViewController.h"
#include "support/FakePlatform.h"
#include "support/JournalFixture.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using review::JournalViewController;
using review::SessionViewController;
using Samples = std::vector<std::int16_t>;

// Every sound the app starts, as it was handed to the player.
class HeardSounds final : public platform::SoundListener {
 public:
  // Sounds that carry no WAV are skipped, so the size of `heard` counts only those with samples to
  // compare.
  void soundStarted(const void*, const platform::PlayedSound& sound) override {
    if (sound.wav) heard.push_back(sound.wav->samplesInt16());
  }
  void soundStopped(const void*, double) override {}
  void volumeChanged(const void*, double, float) override {}
  std::vector<Samples> heard;
};

// Reads in binary so that two calls can be compared byte for byte. The file must exist:
// fs::file_size throws otherwise, which fails the test.
std::string bytesOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::string bytes(fs::file_size(file), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

class JournalScreenTest : public testing_support::SimulatedTimeTest {
 protected:
  JournalScreenTest() {
    platform::PlayedSounds::current()->addListener(sounds);
    app.launch();
    runUntil(7);  // on the observer
    journal =
        std::static_pointer_cast<JournalViewController>(app.storyboard().instantiate("journal"));
    // The root is set before the push, so the screen is already on the fixture's store when it
    // comes up.
    journal->setStoreRoot(kept.root());
    app.navigation().pushViewController(journal, false);
  }

  // Index 0 is the newest session. The cast gives null when another screen is on top, so callers
  // assert the result before using it.
  std::shared_ptr<SessionViewController> openNewest() {
    journal->openSession(0);
    return std::dynamic_pointer_cast<SessionViewController>(app.navigation().topViewController());
  }

  // The timeline's line of `sound`.
  static std::size_t lineOf(const SessionViewController& session, const fs::path& sound) {
    const auto& lines = session.timeline();
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].sound == sound) return i;
    }
    ADD_FAILURE() << "no line plays " << sound;
    return 0;
  }

  // Members are built in this order and destroyed in reverse: the fake platform must be installed
  // before the app is built and must outlive it.
  testing_support::InstalledFakePlatform fake;
  std::shared_ptr<HeardSounds> sounds = std::make_shared<HeardSounds>();
  testing_support::JournalFixture kept;
  SVApplication app;
  std::shared_ptr<JournalViewController> journal;
};

TEST_F(JournalScreenTest, TheListShowsTheNewestFirstAndWhatTheBoundRemoved) {
  EXPECT_EQ(*journal->lblSummary->text(),
            "2 sessions kept, " +
                review::shownBytes(journal::folderBytes(kept.newest()) +
                                   journal::folderBytes(kept.root() / "2027-01-04T21-10-00Z")));
  EXPECT_FALSE(journal->lblRemoved->isHidden());
  EXPECT_EQ(*journal->lblRemoved->text(),
            "2 oldest sessions (4.2 MB) were removed to keep the journal within its room on disk.");
  auto session = openNewest();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->title(), "2027-01-05 20:00");
  // The 69 entries are the 60 EMF readings, which go to the plot, and the 9 lines of the timeline;
  // 1:05 is the plot's length of 65 seconds.
  EXPECT_EQ(*session->lblHeader->text(), "69 entries over 1:05");
}

TEST_F(JournalScreenTest, TheTimelineLeavesTheEmfToThePlotAndFindsEachSound) {
  auto session = openNewest();
  ASSERT_TRUE(session);
  std::vector<std::string> whats;
  for (const auto& line : session->timeline()) whats.push_back(line.what);
  EXPECT_EQ(whats, (std::vector<std::string>{
                       "Session started (room)", "A ghost appeared: Ghost, 87 years",
                       "Ghost in sight", "Word: “Marie”", "Picture taken", "The ghost left",
                       "Question asked", "Answer: OUI (73%)", "Session ended"}));
  EXPECT_EQ(session->timeline()[4].thumbnail, kept.newest() / "media" / "thumb-1.png");
  EXPECT_EQ(session->timeline()[6].sound, kept.newest() / "media" / "question-1.wav");
  const auto plot = review::plotOf(journal::readSession(kept.newest()));
  EXPECT_EQ(plot.emf.size(), 60u);
  // One stretch in sight, from 3 to 12 seconds into the session.
  EXPECT_EQ(plot.seen, (std::vector<std::pair<double, double>>{{3.0, 12.0}}));
  EXPECT_DOUBLE_EQ(plot.length, 65.0);
}

TEST_F(JournalScreenTest, AWordSlowedAndReversedIsTheOriginalReversedAndStretched) {
  const std::string before = bytesOf(kept.wordSound());
  auto session = openNewest();
  ASSERT_TRUE(session);
  session->butHalfSpeed->tap();
  session->butReversed->tap();
  EXPECT_TRUE(session->butHalfSpeed->isOn() && session->butReversed->isOn());
  session->listen(lineOf(*session, kept.wordSound()));
  ASSERT_EQ(sounds->heard.size(), 1u);

  // Reversed, then every sample followed by its mean with the next: the same sound slowed
  // first, then reversed.
  const Samples original = testing_support::JournalFixture::wordSamples();
  Samples expected;
  // The index is unsigned, so it is tested before it is decremented and the loop ends after sample
  // 0. N samples give 2N - 1, as the last one written has no neighbour: {10, 20, 40} becomes {40,
  // 30, 20, 15, 10}. The sum is made in int, so two loud samples cannot overflow.
  for (std::size_t i = original.size(); i-- > 0;) {
    expected.push_back(original[i]);
    if (i > 0) expected.push_back(static_cast<std::int16_t>((original[i] + original[i - 1]) / 2));
  }
  EXPECT_EQ(sounds->heard[0], expected);
  EXPECT_EQ(bytesOf(kept.wordSound()), before) << "the kept recording changed";
  EXPECT_TRUE(session->replay().isPlaying());
}

TEST_F(JournalScreenTest, LouderNeverClipsAndAsRecordedIsTheFileItself) {
  auto session = openNewest();
  ASSERT_TRUE(session);
  session->listen(lineOf(*session, kept.wordSound()));
  // The first sound is started before this switch is on and the second after it, so heard[0] is
  // the recording as kept and heard[1] the louder one.
  session->butLouder->tap();
  session->butPlay->tap();
  ASSERT_EQ(sounds->heard.size(), 2u);
  EXPECT_EQ(sounds->heard[0], testing_support::JournalFixture::wordSamples());
  int peak = 0;
  // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
  for (const std::int16_t s : sounds->heard[1]) peak = std::max(peak, std::abs(int{s}));
  EXPECT_EQ(peak, static_cast<int>(platform::kLouderPeak * 32767));
  EXPECT_EQ(sounds->heard[1].size(), sounds->heard[0].size());
}

TEST_F(JournalScreenTest, ForgettingAsksFirstThenRemovesTheFolderAndGoesBack) {
  auto session = openNewest();
  ASSERT_TRUE(session);
  const auto alerts = platform::AlertCenter::current();
  // Each tap has to raise its own question, so the alert is fetched anew in each pass. Answer 0
  // must leave the folder in place, or the second pass would have nothing to forget.
  for (const int answer : {0, 1}) {  // keep, then forget
    session->butForget->tap();
    const auto alert = alerts->topAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert->title(), "Forget this session?");
    alert->dismissWithButtonIndex(answer);
    EXPECT_EQ(fs::exists(kept.newest()), answer == 0);
  }
  EXPECT_EQ(app.navigation().topViewController(), journal);
  // The list is the same controller as before, so its summary must have been refreshed after the
  // removal.
  EXPECT_EQ(*journal->lblSummary->text(),
            "1 session kept, " +
                review::shownBytes(journal::folderBytes(kept.root() / "2027-01-04T21-10-00Z")));
}

TEST_F(JournalScreenTest, ExportWritesTheReportBesideTheJournalAndSaysWhere) {
  auto session = openNewest();
  ASSERT_TRUE(session);
  session->butExport->tap();
  const auto alert = platform::AlertCenter::current()->topAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(*alert->title(), "Report written");
  // The report goes into the session's own folder, and the alert must give its full path.
  const fs::path report = kept.newest() / "report.html";
  EXPECT_NE(alert->message()->find(report.string()), std::string::npos) << *alert->message();
  EXPECT_NE(bytesOf(report).find("Marie"), std::string::npos);
  alert->dismissWithButtonIndex(0);
}

TEST_F(JournalScreenTest, TheQuestionsSwitchKeepsItsDefaultOnUntilTurnedOff) {
  auto& defaults = platform::UserDefaults::standard();
  EXPECT_TRUE(journal::keepQuestions(defaults));
  EXPECT_TRUE(journal->butKeepQuestions->isOn());
  EXPECT_EQ(journal->butKeepQuestions->accessibleName(), "Keep recorded questions, on");
  journal->butKeepQuestions->tap();
  // The setting is on while nothing is stored, so turning it off has to leave a stored value
  // behind.
  EXPECT_TRUE(defaults.hasKey(journal::kKeepQuestionsKey));
  EXPECT_FALSE(journal::keepQuestions(defaults));
  EXPECT_EQ(journal->butKeepQuestions->accessibleName(), "Keep recorded questions, off");
}

// The journal opened by its key reads the user's own store: here an empty one of the test's.
class JournalKeyTest : public testing_support::SimulatedTimeTest {
 protected:
  JournalKeyTest() {
    // Copied into a string at once, since the pointer from getenv may not survive the setenv
    // below.
    if (const char* own = std::getenv("XDG_DATA_HOME")) ownData_ = own;
    ::setenv("XDG_DATA_HOME", data_.path().c_str(), 1);
  }
  // Runs before the members are destroyed, so the variable no longer names the temporary folder
  // when that is removed. A variable that was not set is unset again rather than left empty.
  ~JournalKeyTest() override {
    if (ownData_) {
      ::setenv("XDG_DATA_HOME", ownData_->c_str(), 1);
    } else {
      ::unsetenv("XDG_DATA_HOME");
    }
  }

  testing_support::TemporaryFolder data_;
  std::optional<std::string> ownData_;
  testing_support::InstalledFakePlatform fake;
};

// J opens the journal over any screen once the splash is over, once; Escape comes back.
TEST_F(JournalKeyTest, JOpensTheJournalOverTheScreenShown) {
  SVApplication app;
  app.launch();
  runUntil(1);
  EXPECT_FALSE(app.window()->keyPressed("J")) << "the splash's end would cover it";
  runUntil(7);
  const auto observer = app.navigation().topViewController();
  EXPECT_TRUE(app.window()->keyPressed("J"));
  const auto journal =
      std::dynamic_pointer_cast<JournalViewController>(app.navigation().topViewController());
  ASSERT_TRUE(journal);
  EXPECT_EQ(*journal->lblSummary->text(),
            "No session kept yet. Every hunt is kept here as it goes.");
  // A second J is not taken while the journal is on top, and the stack stays at three screens
  // instead of gaining another journal.
  EXPECT_FALSE(app.window()->keyPressed("J"));
  EXPECT_EQ(app.navigation().viewControllers().size(), 3u);
  EXPECT_TRUE(app.window()->keyPressed("Escape"));
  EXPECT_EQ(app.navigation().topViewController(), observer);
}

TEST_F(JournalKeyTest, TheJournalCanBeTheFirstScreen) {
  // Named as the first screen, the journal is on top straight after launch, with no simulated time
  // run for a splash.
  SVApplication app("journal");
  app.launch();
  EXPECT_EQ(app.navigation().topViewController()->screenName(), "journal");
  EXPECT_FALSE(app.navigation().isNavigationBarHidden());
  EXPECT_FALSE(app.window()->keyPressed("J"));
}

}  // namespace
