/*
 * Feeds a fresh SoundServerWatch a scripted run of answers and losses, then compares all it logged
 * and its final state with the table. The log is expected to change only when the state does, so
 * repeats add no line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backends/qt/media/SoundServerWatch.h"
#include "platform/system/Log.h"

namespace {

using qtbackend::SoundServerWatch;

// What the speaker and the microphone tell, in order, and the lines the log must get.
struct Case {
  const char* name;
  std::vector<std::function<void(SoundServerWatch&)>> told;
  std::vector<std::string> lines;
  // What answering() must return after the last call in `told`.
  bool answering;
};

const auto kLost = [](SoundServerWatch& watch) { watch.lost("Connection terminated"); };
const auto kRefused = [](SoundServerWatch& watch) { watch.lost("Connection refused"); };
const auto kAnswered = [](SoundServerWatch& watch) { watch.answered(); };

constexpr const char* kGone =
    "WARNING: the sound server is gone (Connection terminated): sound and microphone are off "
    "until one answers";
constexpr const char* kBack = "sound server found: sound and microphone are back";

TEST(SoundServerWatchTest, EachLossAndReturnIsSaidOnceWhateverTellsIt) {
  // In the second case the first loss logs kGone; the repeated loss and the three refusals add
  // nothing, so the line keeps the first reason. In the last case no answer came before the loss,
  // which gives the other wording, "no sound server answers", yet the return is announced with the
  // same kBack.
  const std::vector<Case> cases = {
      {"a server that answers is not mentioned", {kAnswered, kAnswered}, {}, true},
      {"a lost server, then every retry refused",
       {kAnswered, kLost, kLost, kRefused, kRefused, kRefused},
       {kGone},
       false},
      {"lost and back twice",
       {kAnswered, kLost, kAnswered, kLost, kAnswered},
       {kGone, kBack, kGone, kBack},
       true},
      {"none at start, one later",
       {kRefused, kRefused, kAnswered},
       {"WARNING: no sound server answers (Connection refused): sound and microphone are off "
        "until one answers",
        kBack},
       true},
  };
  for (const Case& c : cases) {
    // Made anew for each case and before the watch, so that lines of one case cannot count in the
    // next.
    const platform::LogCapture log;
    SoundServerWatch watch;
    for (const auto& tell : c.told) tell(watch);
    EXPECT_EQ(log.systemLines(), c.lines) << c.name;
    EXPECT_EQ(watch.answering(), c.answering) << c.name;
  }
}

}  // namespace
