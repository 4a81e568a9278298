#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;

std::string textOf(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A video file the program cannot show is refused before anything runs, naming the option, by
// the window as by the headless run; a still picture is played.
TEST(CameraFileProgramTest, AFileThatShowsNoPictureIsRefusedBeforeTheRun) {
  const testing_support::TemporaryFolder folder;
  const fs::path corpus = fs::path(UMBRASCOPE_SOURCE_DIR) / "fuzz" / "corpus" / "CameraFileFuzzer";
  const fs::path text = folder.path() / "notes.mp4";
  std::ofstream(text) << "not a film\n";
  const fs::path noise = folder.path() / "noise.mov";
  {
    std::mt19937 random(11);
    std::ofstream out(noise, std::ios::binary);
    for (int i = 0; i < 5000; ++i) out.put(static_cast<char>(random() & 0xFF));
  }
  // Its header and the start of its first picture, cut there.
  const fs::path cut = folder.path() / "cut.y4m";
  std::ofstream(cut, std::ios::binary) << "YUV4MPEG2 W64 H48 F10:1 Ip A1:1 C420jpeg\nFRAME\n"
                                       << std::string(100, 'x');
  struct Case {
    fs::path file;
    int status;
  };
  // huge-gif-1k: 1,196 bytes whose header and picture claim 4624 x 25933 pixels, a colour
  // table and blocks of noise for the picture.
  for (const Case& c :
       {Case{corpus / "huge-gif-1k", 2}, Case{corpus / "huge-gif", 2}, Case{text, 2},
        Case{noise, 2}, Case{cut, 2}, Case{corpus / "one-jpeg", 0}}) {
    for (const char* program : {"--headless", ""}) {
      SCOPED_TRACE(c.file.filename().string() + " " + program);
      const fs::path log = folder.path() / "log";
      const fs::path out = folder.path() / "out";
      const int status =
          std::system((std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + UMBRASCOPE_PROGRAM +
                       " " + program + " --seconds 8 --overwrite --out " + out.string() +
                       " --camera " + c.file.string() + " >" + log.string() + " 2>&1")
                          .c_str());
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), c.status) << textOf(log);
      if (c.status == 2) {
        EXPECT_NE(textOf(log).find("umbrascope: --camera: "), std::string::npos) << textOf(log);
        EXPECT_FALSE(fs::exists(out));
      }
      fs::remove_all(out);
    }
  }
}

}  // namespace
