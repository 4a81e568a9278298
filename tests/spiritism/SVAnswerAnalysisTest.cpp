#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/capture/CaptureDevice.h"
#include "platform/exec/Random.h"
#include "speech/FliteTTS.h"
#include "spiritism/LoudnessMicrophone.h"
#include "spiritism/SVAnswerLevel.h"
#include "spiritism/SVSpiritismViewController.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

// Zeros except for two samples, so the span is high - low as long as low is not above 0 and high
// not below it.
cv::Mat_<float> spanning(float low, float high) {
  cv::Mat_<float> buffer(1, 1024, 0.0f);
  buffer(0, 100) = low;
  buffer(0, 900) = high;
  return buffer;
}

// From -1000 to 1500 the span is 2500, giving level 0.25 and mask 0.75. From -6000 to 6000 it is
// 12000, which would give 1.2 and is held at 1. A buffer without samples counts as silence.
TEST(SVAnswerLevelTest, LevelIsTheClampedSpanOverTenThousandAndTheMaskItsComplement) {
  struct Case {
    const char* name;
    cv::Mat_<float> buffer;
    double level;
    double mask;
  };
  const std::vector<Case> cases{
      {"beyond the ceiling", spanning(-6000, 6000), 1.0, 0.0},
      {"a quarter", spanning(-1000, 1500), 0.25, 0.75},
      {"silence", spanning(0, 0), 0.0, 1.0},
      {"one-sided", spanning(0, 3000), 0.3, 0.7},
      {"no samples", cv::Mat_<float>(), 0.0, 1.0},
  };
  for (const auto& c : cases) {
    const SVAnswerLevel measured = SVAnswerLevel::measure(c.buffer);
    EXPECT_DOUBLE_EQ(measured.level, c.level) << c.name;
    EXPECT_DOUBLE_EQ(measured.mask, c.mask) << c.name;
  }
}

// The screen on its own, with a silent microphone: buffers are handed to addBuffer directly.
class SVAnswerAnalysisTest : public testing_support::SimulatedTimeTest {
 protected:
  SVAnswerAnalysisTest() {
    fake->onSpeech = [this](const speech::SpeechRequest& r) { speech.push_back(r); };
    // Set before view() is called: a screen whose view loads without a microphone shows a hint in
    // the answer label.
    fake->microphone =
        std::make_shared<testing_support::LoudnessMicrophone>([](double) { return 0; });
    screen->view();
  }

  std::vector<nlohmann::json> answers() const {
    std::vector<nlohmann::json> found;
    for (const auto& e : fake->events()) {
      if (e.name == "answer") found.push_back(e.fields);
    }
    return found;
  }

  // A recording of `count` buffers of the given span, then its end.
  void record(int count, float span = 8000) {
    // Nothing here moves the virtual time, so the number of levels is set by count alone; the
    // analysis begins at stopCapture and needs runFor to proceed.
    screen->butRec->tap();
    for (int i = 0; i < count; ++i) screen->addBuffer(spanning(-span / 2, span / 2));
    screen->stopCapture();
  }
  // Position of the cursor's centre along the scale: 0 is the left end, 0.5 the middle, 1 the
  // right end.
  double cursorFraction() const {
    const auto& scale = screen->imgSlide->frame();
    return (screen->imgSlideCursor->center().x - scale.x()) / scale.width();
  }

  testing_support::InstalledFakePlatform fake;
  std::shared_ptr<SVSpiritismViewController> screen = std::make_shared<SVSpiritismViewController>();
  std::vector<speech::SpeechRequest> speech;
};

// Both walks start at 0.5; a draw of 1 raises a walk by 0.05 and a 2 lowers it, within 0 and 1. In
// the second case yes draws 2, 2 and ends at 0.4, while no draws 1, 2 and returns to 0.5. The
// lower walk wins, and a tie is NO. The gap of 0.1 to the power 0.4 is 0.398, shown as 39%, and
// moves the cursor half that far from the middle, to about 0.7.
TEST_F(SVAnswerAnalysisTest, FinalWalksGiveTheAnswerPercentageAndCursor) {
  struct Case {
    const char* name;
    int levels;
    std::vector<int> draws;  // yes, no, yes, no ...
    double yes;
    double no;
    const char* answer;
    const char* percent;
    double cursor;
  };
  const std::vector<Case> cases{
      {"level walks", 3, {1, 1, 2, 2}, 0.5, 0.5, "NO", "0%", 0.5},
      {"yes walk a tenth lower",
       3,
       {2, 1, 2, 2},
       0.4,
       0.5,
       "YES",
       "39%",
       0.5 + 0.5 * std::pow(0.1, 0.4)},
      {"walks clamped at the ends",
       13,
       {1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2},
       1.0,
       0.0,
       "NO",
       "100%",
       0.0},
  };
  for (const auto& c : cases) {
    speech.clear();
    platform::ScopedRandomScript draws(c.draws);
    record(c.levels);
    runFor(1);
    // Each step takes two draws, one per walk: 3 levels make 2 steps and 4 draws, 13 levels make
    // 12 steps and 24.
    EXPECT_EQ(draws.remaining(), 0u) << c.name;
    ASSERT_FALSE(screen->isAnalysingAnswer()) << c.name;
    EXPECT_DOUBLE_EQ(screen->yesWalk().back(), c.yes) << c.name;
    EXPECT_NEAR(screen->noWalk().back(), c.no, 1e-12) << c.name;
    EXPECT_EQ(screen->lblAccurency->text(), c.answer) << c.name;
    EXPECT_EQ(screen->lblPercent->text(), c.percent) << c.name;
    EXPECT_NEAR(cursorFraction(), c.cursor, 1e-4) << c.name;
    ASSERT_EQ(speech.size(), 1u) << c.name;
    EXPECT_EQ(speech[0].text, c.answer);
    EXPECT_EQ(speech[0].voice, "cmu_us_awb");
    EXPECT_FLOAT_EQ(speech[0].pitch, 70.0f);
    EXPECT_FLOAT_EQ(speech[0].variance, 10.0f);
    EXPECT_FLOAT_EQ(speech[0].speed, 2.1f);
  }
}

TEST_F(SVAnswerAnalysisTest,
       TwoHundredLevelsTake199StepsOfTenMillisecondsWithTheWalksOverTheCurve) {
  record(200);
  EXPECT_TRUE(screen->isAnalysingAnswer());
  // One step every 0.01 s: the last, the 199th, at 1.99 s.
  runFor(1.985);
  EXPECT_TRUE(answers().empty());
  // Time goes from 1.985 s, between steps 198 and 199, to 1.995 s, just past the last one.
  runFor(0.01);
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0]["steps"], 199);
  // The starting value plus one value for each of the 199 steps.
  EXPECT_EQ(screen->yesWalk().size(), 200u);
  EXPECT_EQ(screen->noWalk().size(), 200u);
  // The level curve in the line colour, then the red and the green walk.
  const auto& lines = *screen->graph->lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]->points->size(), 200u);
  EXPECT_FALSE(lines[0]->color);
  EXPECT_EQ(lines[1]->color, platform::Color::rgb(1, 0, 0));
  EXPECT_EQ(lines[2]->color, platform::Color::rgb(0, 1, 0));
  EXPECT_TRUE(screen->graph->subviews().empty());
}

TEST_F(SVAnswerAnalysisTest, QuietRecordingsAndTooShortHistoriesDetectNoQuestionAndSayNothing) {
  struct Case {
    const char* name;
    int levels;
    float span;
    double duration;  // of the analysis
  };
  const std::vector<Case> cases{
      {"loudest spans 2500", 50, 2500, 0.49},
      {"nothing recorded", 0, 8000, 0},
      // One value could never be reached by a step: the analysis ends at once.
      {"one loud buffer", 1, 8000, 0},
  };
  for (const auto& c : cases) {
    fake->clearEvents();
    record(c.levels, c.span);
    // The walks run, but there is no answer for the cursor to walk to.
    for (double t = 0; t < c.duration; t += 0.05) {
      runFor(0.05);
      EXPECT_DOUBLE_EQ(cursorFraction(), 0.5) << c.name << " at " << t << " s";
    }
    runFor(c.duration);
    EXPECT_DOUBLE_EQ(cursorFraction(), 0.5) << c.name;
    EXPECT_FALSE(screen->isAnalysingAnswer()) << c.name;
    EXPECT_EQ(screen->lblAccurency->text(), "No question detected") << c.name;
    EXPECT_FALSE(screen->lblPercent->text()) << c.name;
    ASSERT_EQ(answers().size(), 1u) << c.name;
    EXPECT_EQ(answers()[0]["percent"], nullptr) << c.name;
  }
  EXPECT_TRUE(speech.empty());
}

// A machine without a microphone: the screen says so before the first question, and again
// when a recording heard nothing; the answer is still the session's own.
TEST_F(SVAnswerAnalysisTest, WithoutAMicrophoneTheScreenSaysSo) {
  fake->microphone.reset();
  // The fixture's own screen has already loaded its view with a microphone, so a second one is
  // built after the microphone is gone.
  auto deaf = std::make_shared<SVSpiritismViewController>();
  deaf->view();
  const std::string hint = "No microphone: plug one in, then ask again";
  EXPECT_EQ(deaf->lblAccurency->text(), hint);
  deaf->butRec->tap();
  deaf->stopCapture();
  runFor(0.1);
  EXPECT_EQ(deaf->lblAccurency->text(), hint);
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0]["text"], "No question detected");
}

// A microphone that went away during the recording: the screen blames it, not the question.
TEST_F(SVAnswerAnalysisTest, AMicrophoneGoneIsSaidInsteadOfNoQuestion) {
  auto microphone = std::static_pointer_cast<testing_support::LoudnessMicrophone>(fake->microphone);
  microphone->connected = false;
  record(0, 0);
  runFor(0.1);
  EXPECT_EQ(screen->lblAccurency->text(), "The microphone is gone: ask again once it is back");
  ASSERT_EQ(answers().size(), 1u);
  EXPECT_EQ(answers()[0]["text"], "No question detected");
}

}  // namespace
