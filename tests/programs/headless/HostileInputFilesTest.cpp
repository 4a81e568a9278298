#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "ghost/SVGhost.h"
#include "platform/sharing/AccountStore.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "programs/headless/Scenario.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"
#include "support/TemporaryFolder.h"

// Every file the program reads from outside, put in place as something that is not a file to
// read whole: each reader sets it aside with its usual warning, at once. A reader that reads
// a FIFO blocks here for good, and one that reads /dev/zero ends in std::bad_alloc.
namespace {

namespace fs = std::filesystem;

// Larger than any reader's bound, and holding no data: it costs no disk.
constexpr std::uintmax_t kSparseBytes = std::uintmax_t{1} << 30;

using FileMaker = std::function<void(const fs::path&)>;

struct Hostile {
  const char* name;
  // Puts it at `file`; `good` writes there what the reader would accept.
  std::function<void(const fs::path& file, const FileMaker& good)> make;
  const char* reason;  // what the warning says
};

// What a reader made of the file: whether it used it, and what it said.
struct Outcome {
  bool used = false;
  std::string said;
};

struct Reader {
  const char* name;
  fs::path file;        // in the resource folder's place
  FileMaker writeGood;  // what the reader accepts
  std::function<Outcome(const fs::path& folder)> read;
  bool warns = true;  // a shape that cannot be read is left out silently
};

const fs::path kShapeSource = fs::path(UMBRASCOPE_TEST_RESOURCES) / "shapes" / "ghost_man_0.bmp";

std::vector<Hostile> hostileFiles() {
  return {
      {"a FIFO",
       [](const fs::path& file, const FileMaker&) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       "not a regular file"},
      {"a link to /dev/zero",
       [](const fs::path& file, const FileMaker&) { fs::create_symlink("/dev/zero", file); },
       "not a regular file"},
      {"a folder", [](const fs::path& file, const FileMaker&) { fs::create_directory(file); },
       "not a regular file"},
      // A good file followed by a gigabyte of zeros: what a reader that read it whole would use.
      {"a sparse gigabyte",
       [](const fs::path& file, const FileMaker& good) {
         good(file);
         fs::resize_file(file, kSparseBytes);
         fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
       },
       "too large a file"},
  };
}

std::string joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\n";
  return text;
}

std::vector<Reader> readers() {
  const auto writeText = [](std::string text) {
    return [text = std::move(text)](const fs::path& file) {
      std::ofstream(file) << text;
      fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    };
  };
  return {
      {"the user defaults", "config/defaults.json", writeText(R"({"level": 3})"),
       [](const fs::path& folder) {
         const platform::LogCapture log;
         platform::JsonFileDefaultsStorage storage(folder / "config/defaults.json");
         return Outcome{!storage.load().empty(), joined(log.systemLines())};
       }},
      {"a text table", "locales/en/InfoPlist.json", writeText(R"({"type_ghost": "Ghost"})"),
       [](const fs::path& folder) {
         const platform::LogCapture log;
         platform::Bundle::configure(folder, "en");
         const bool used = platform::Bundle::main().localizedInfoValue("type_ghost").has_value();
         return Outcome{used, joined(log.systemLines())};
       }},
      {"the accounts", "config/accounts.json",
       writeText(R"({"twitter": [{"username": "bob", "identifier": "1", "oauthToken": "t"}]})"),
       [](const fs::path& folder) {
         const platform::LogCapture log;
         testing_support::InstalledFakePlatform fake;
         fake->accounts = folder / "config/accounts.json";
         const platform::AccountStore store;
         const auto type = store.accountTypeWithAccountTypeIdentifier("twitter");
         return Outcome{!store.accountsWithAccountType(type).empty(), joined(log.systemLines())};
       }},
      {"a scenario", "play.json", writeText(R"({"snapshots": [1]})"),
       [](const fs::path& folder) {
         const auto loaded = headless::Scenario::load(folder / "play.json", {});
         const auto* refusal = std::get_if<std::string>(&loaded);
         return Outcome{refusal == nullptr, refusal ? *refusal : ""};
       }},
      {"a shape", "shapes/ghost_man_0.bmp",
       [](const fs::path& file) { fs::copy_file(kShapeSource, file); },
       [](const fs::path& folder) {
         platform::Bundle::configure(folder, "en");
         SVGhost ghost;
         ghost.setForm(0);
         ghost.setFormId(0);
         ghost.createForm();
         return Outcome{!ghost.shape().empty(), ""};
       },
       false},
  };
}

class HostileInputFilesTest : public testing_support::SimulatedTimeTest {
 protected:
  ~HostileInputFilesTest() override {
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
  }
  // A resource folder with every file the readers look for missing.
  static void makeFolders(const fs::path& folder) {
    for (const char* sub : {"config", "locales/en", "shapes"}) fs::create_directories(folder / sub);
  }
};

TEST_F(HostileInputFilesTest, EachReaderUsesAGoodFile) {
  for (const Reader& reader : readers()) {
    SCOPED_TRACE(reader.name);
    const testing_support::TemporaryFolder folder;
    makeFolders(folder.path());
    reader.writeGood(folder.path() / reader.file);
    const Outcome outcome = reader.read(folder.path());
    EXPECT_TRUE(outcome.used) << outcome.said;
  }
}

TEST_F(HostileInputFilesTest, EachReaderSetsAsideWhatIsNotAFileToReadWhole) {
  for (const Reader& reader : readers()) {
    for (const Hostile& hostile : hostileFiles()) {
      SCOPED_TRACE(std::string(reader.name) + " as " + hostile.name);
      const testing_support::TemporaryFolder folder;
      makeFolders(folder.path());
      const fs::path file = folder.path() / reader.file;
      hostile.make(file, reader.writeGood);
      const Outcome outcome = reader.read(folder.path());
      EXPECT_FALSE(outcome.used);
      if (reader.warns) {
        EXPECT_NE(outcome.said.find(hostile.reason), std::string::npos) << outcome.said;
      }
    }
  }
}

}  // namespace
