/*
 * Replays stored inputs through each listed fuzz target as ordinary tests. One macro list is
 * expanded twice, first to declare the entry points and then to build the table of names and
 * functions, so both stay in step. The name also selects the target's folder under "corpus" and
 * "regressions".
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

// Every fuzz target, under the name the build gives its entry point in this program.
// clang-format off
#define UMBRASCOPE_FUZZ_TARGETS(X) \
  X(ShapeFuzzer) X(StringTableFuzzer) X(UserDefaultsFuzzer) X(AccountStoreFuzzer) \
  X(ScenarioFuzzer) X(WavFileFuzzer) X(ECCommonFuzzer) X(ImageFuzzer) X(CameraFileFuzzer)
// clang-format on

#define UMBRASCOPE_DECLARE_TARGET(name) \
  extern "C" int name##TestOneInput(const std::uint8_t* data, std::size_t size);
UMBRASCOPE_FUZZ_TARGETS(UMBRASCOPE_DECLARE_TARGET)

namespace {

namespace fs = std::filesystem;

struct FuzzTarget {
  std::string name;
  int (*testOneInput)(const std::uint8_t*, std::size_t);
};

std::vector<FuzzTarget> allTargets() {
// One row per target: X(ShapeFuzzer) becomes {"ShapeFuzzer", &ShapeFuzzerTestOneInput}.
#define UMBRASCOPE_LIST_TARGET(name) {#name, &name##TestOneInput},
  return {UMBRASCOPE_FUZZ_TARGETS(UMBRASCOPE_LIST_TARGET)};
#undef UMBRASCOPE_LIST_TARGET
}

std::vector<fs::path> inputsIn(const fs::path& folder) {
  std::vector<fs::path> files;
  // A folder that does not exist gives an empty list, not an exception. Subfolders are not
  // entered.
  if (fs::is_directory(folder)) {
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file()) files.push_back(entry.path());
    }
  }
  return files;
}

class FuzzReplayTest : public testing::TestWithParam<FuzzTarget> {
 protected:
  // A broken invariant aborts the program; the file being replayed is named first.
  static void replay(const FuzzTarget& target, const std::vector<fs::path>& files) {
    for (const auto& file : files) {
      std::ifstream in(file, std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                            std::istreambuf_iterator<char>()};
      // Standard error is flushed after each output, so the name is out before the target can
      // abort.
      std::cerr << "replaying " << file.string() << "\n";
      EXPECT_EQ(target.testOneInput(bytes.data(), bytes.size()), 0) << file;
    }
  }

  const fs::path root_ = UMBRASCOPE_FUZZ_DIR;
};

TEST_P(FuzzReplayTest, SeedCorpusPasses) {
  const auto files = inputsIn(root_ / "corpus" / GetParam().name);
  // Without this check a missing or misnamed folder would replay nothing and pass.
  ASSERT_FALSE(files.empty()) << "no seed corpus for " << GetParam().name;
  replay(GetParam(), files);
}

TEST_P(FuzzReplayTest, SavedFindingsStayFixed) {
  // No files are needed here: a target without saved findings passes.
  replay(GetParam(), inputsIn(root_ / "regressions" / GetParam().name));
}

// The target's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Targets, FuzzReplayTest, testing::ValuesIn(allTargets()),
                         [](const auto& target) { return target.param.name; });

}  // namespace
