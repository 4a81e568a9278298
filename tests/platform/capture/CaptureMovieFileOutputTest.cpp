/*
 * Records a fake camera through a capture session into a movie file, in simulated time, and checks
 * the folder, the delegate's calls and the decoded frames. The fixture joins camera, session and
 * output before each test, so a test only starts and stops the recording. The tests let the clock
 * run a moment after a start or stop before they read the delegate's events.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <opencv2/videoio.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/capture/CaptureDeviceInput.h"
#include "platform/capture/CaptureMovieFileOutput.h"
#include "platform/capture/CaptureSession.h"
#include "platform/capture/CaptureSessionPreset.h"
#include "platform/capture/FakeCaptureDevices.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using namespace platform;
namespace fs = std::filesystem;

// Turns the callbacks into lines of text, so their order, URL and error can be compared as one
// list.
class RecordingLog : public CaptureFileOutputRecordingDelegate {
 public:
  void didStartRecording(CaptureMovieFileOutput&, const std::string& url) override {
    events.push_back("start " + url);
  }
  void didFinishRecording(CaptureMovieFileOutput&, const std::string& url,
                          const std::optional<std::string>& error) override {
    events.push_back("finish " + url + (error ? " error: " + *error : ""));
  }
  std::vector<std::string> events;
};

class CaptureMovieFileOutputTest : public testing_support::SimulatedTimeTest {
 protected:
  // Member initialisers run before this body, so the folder path, session and output already exist
  // here.
  CaptureMovieFileOutputTest() {
    // Clears what an earlier process with the same id may have left; a missing folder is no error.
    fs::remove_all(dir);
    fs::create_directories(dir);
    session->setSessionPreset(CaptureSessionPreset::kMedium);
    session->startRunning();
    std::string error;
    session->addInput(
        CaptureDeviceInput::withDevice(std::make_shared<testing_support::FakeCamera>(), error));
    session->addOutput(movie);
  }
  ~CaptureMovieFileOutputTest() override { fs::remove_all(dir); }

  // One folder per test process: ctest runs this fixture's tests side by side.
  fs::path dir =
      fs::temp_directory_path() / ("umbrascope-movie-output-test-" + std::to_string(::getpid()));
  // Declared before session and movie because members are built in order: the platform is
  // installed when those two are created.
  testing_support::InstalledFakePlatform fake;
  std::shared_ptr<CaptureSession> session = CaptureSession::create();
  std::shared_ptr<CaptureMovieFileOutput> movie = CaptureMovieFileOutput::create();
  std::shared_ptr<RecordingLog> delegate = std::make_shared<RecordingLog>();
};

TEST_F(CaptureMovieFileOutputTest, RecordsThirtyPicturesASecondAtThePresetSize) {
  const fs::path file = dir / "take one.mov";
  // The URL carries %20 where the file name has a space, so the output has to decode it, while the
  // delegate gets the URL back as it was given.
  const std::string url = "file://" + (dir / "take%20one.mov").string();
  movie->startRecording(url, delegate);
  EXPECT_TRUE(movie->isRecording());
  // The tiny excess keeps a picture due at 2.0 inside the span even when sums of 1/30 round
  // slightly upwards.
  runFor(2.0 + 1e-6);
  // Until it stops, the movie is a hidden file: a crash leaves no half movie under its name.
  EXPECT_FALSE(fs::exists(file));
  movie->stopRecording();
  runFor(0.01);

  EXPECT_FALSE(movie->isRecording());
  // Exactly one entry: the finished movie is there and the hidden file is gone.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"start " + url, "finish " + url}));
  cv::VideoCapture playback(file.string());
  ASSERT_TRUE(playback.isOpened());
  int frames = 0;
  cv::Mat picture;
  while (playback.read(picture)) {
    ++frames;
    EXPECT_EQ(picture.size(), cv::Size(480, 360));
  }
  // Two seconds at 30 pictures a second.
  EXPECT_EQ(frames, 60);
}

TEST_F(CaptureMovieFileOutputTest, NeverOverwritesAFileOrWritesIntoAMissingFolder) {
  for (const fs::path& target : {dir / "taken.mov", dir / "missing" / "x.mov"}) {
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // recording starts.
    if (target.filename() == "taken.mov") std::ofstream(target) << "keep me";
    delegate->events.clear();
    movie->startRecording(target.string(), delegate);
    runFor(0.01);
    EXPECT_FALSE(movie->isRecording()) << target;
    // A refused recording reports only a finish, with no start before it.
    ASSERT_EQ(delegate->events.size(), 1u);
    // rfind with position 0 tests for a prefix; the wording of the error itself is left open.
    EXPECT_EQ(delegate->events[0].rfind("finish " + target.string() + " error: ", 0), 0u)
        << delegate->events[0];
  }
  // "keep me" is 7 bytes long, so the old file was neither emptied nor extended.
  EXPECT_EQ(fs::file_size(dir / "taken.mov"), 7u);
}

TEST_F(CaptureMovieFileOutputTest, FileUrlsNameTheirPath) {
  EXPECT_EQ(CaptureMovieFileOutput::pathOfFileUrl("file:///tmp/a%20b.mov"),
            fs::path("/tmp/a b.mov"));
  EXPECT_EQ(CaptureMovieFileOutput::pathOfFileUrl("/tmp/plain.mov"), fs::path("/tmp/plain.mov"));
  // A percent sign without two hex digits after it is kept as it stands: here ".m" follows.
  EXPECT_EQ(CaptureMovieFileOutput::pathOfFileUrl("file:///tmp/100%.mov"),
            fs::path("/tmp/100%.mov"));
}

}  // namespace
