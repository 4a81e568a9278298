/*
 * Checks a ghost's creation, its life span and the values it takes from the type and form tables.
 * Construction reads the clock for the birth date and consumes random draws in a fixed order, so
 * the tests set the simulated time and a script before they create a ghost. Other tests override
 * type, form and shape number with setters, then look up voices, file names and translated types.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "ghost/SVGhost.h"
#include "ghost/SVGhostTables.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "platform/system/Json.h"
#include "support/SimulatedTime.h"

namespace {

using platform::Random;
using platform::ScopedRandomScript;

class SVGhostTest : public testing_support::SimulatedTimeTest {};

TEST_F(SVGhostTest, CreationDrawsInItsFixedOrder) {
  runUntil(100);
  // dist u, angle u, type, form tries (2 is not allowed for "type_ghost", then 1), formId,
  // age, life u.
  ScopedRandomScript script({Random::kMax, 0, 0, 2, 1, 5, 10, Random::kMax});
  // The draws are taken by the constructor. The largest first draw gives the greatest distance,
  // 12, and the largest last one the longest life, 80 seconds, so a ghost born at 100 dies at 180.
  const SVGhost ghost;
  EXPECT_EQ(script.remaining(), 0u);
  EXPECT_DOUBLE_EQ(ghost.dist(), 12.0);
  EXPECT_DOUBLE_EQ(ghost.angle(), 0.0);
  EXPECT_EQ(ghost.hauteur(), 0.0);
  EXPECT_EQ(ghost.type(), 0);
  EXPECT_EQ(ghost.form(), 1);
  EXPECT_EQ(ghost.formId(), 1);  // 5 mod 4 woman shapes
  EXPECT_EQ(ghost.age(), 15);    // 5 + 10 mod 295
  EXPECT_EQ(ghost.bornDate(), 100.0);
  EXPECT_EQ(ghost.deathDate(), 180.0);
  EXPECT_EQ(ghost.changeTime(), 0.125);
  EXPECT_EQ(ghost.frequency(), 0.0);
  EXPECT_EQ(ghost.imgPoint(), nullptr);
  // No gravity reading has been given to this ghost, yet its position must already be readable: at
  // zero and not out of view.
  const SVGhostPosition pos = ghost.currentPos();
  EXPECT_FALSE(pos.isOut);
  EXPECT_EQ(pos.x, 0.0);
  EXPECT_EQ(pos.dist, 0.0);
}

TEST_F(SVGhostTest, LifeSpansFortyToEightySecondsAndEndsStrictlyAtDeath) {
  runUntil(10);
  // Seven draws are enough here, one fewer than above, because form 0 is allowed for type 0 at the
  // first try.
  ScopedRandomScript shortLife({0, 0, 0, 0, 0, 0, 0});
  const SVGhost first;
  EXPECT_EQ(first.deathDate() - first.bornDate(), 40.0);
  EXPECT_TRUE(first.isAliveAtTime(49.999));
  // Born at 10 with 40 seconds to live: the instant of death itself no longer counts as alive.
  EXPECT_FALSE(first.isAliveAtTime(50.0));

  ScopedRandomScript longLife({0, 0, 0, 0, 0, 0, Random::kMax});
  const SVGhost second;
  EXPECT_EQ(second.deathDate() - second.bornDate(), 80.0);
  // Only the difference is checked, since other tests in the same process create ghosts too.
  EXPECT_EQ(second.id(), first.id() + 1);
}

TEST_F(SVGhostTest, TypeFormAndAgeRulesHoldOverManyCreations) {
  Random::seed(1234);
  std::set<std::pair<int, int>> typeForms;
  for (int i = 0; i < 3000; ++i) {
    const SVGhost ghost;
    const auto& kind = SVGhostTables::kTypes.at(static_cast<std::size_t>(ghost.type()));
    const auto& form = SVGhostTables::kForms.at(static_cast<std::size_t>(ghost.form()));
    ASSERT_LT(ghost.type(), 5) << "row 5 is never drawn";
    // allowedForms holds one bit per form: form 2 is allowed when bit 2, value 4, is set.
    ASSERT_NE(kind.allowedForms & (1u << ghost.form()), 0u);
    ASSERT_GE(ghost.formId(), 0);
    ASSERT_LT(ghost.formId(), form.imageCount);
    ASSERT_GE(ghost.age(), kind.minAge);
    // The highest age is exclusive, whereas the distance below may reach its limit exactly.
    ASSERT_LT(ghost.age(), kind.maxAge);
    ASSERT_GE(ghost.dist(), 2.0);
    ASSERT_LE(ghost.dist(), 12.0);
    typeForms.insert({ghost.type(), ghost.form()});
  }
  // Ghosts and spectres are never "other"; the three open types take every form.
  const std::set<std::pair<int, int>> expected{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {1, 2},
                                               {2, 0}, {2, 1}, {3, 0}, {3, 1}, {3, 2},
                                               {4, 0}, {4, 1}, {4, 2}};
  // Equality works both ways: no forbidden pair may turn up, and each of the 13 allowed ones must
  // have been drawn at least once.
  EXPECT_EQ(typeForms, expected);
}

TEST_F(SVGhostTest, VoiceAndFriendlinessComeFromTheTables) {
  SVGhost ghost;
  // Setting the form replaces the drawn one, so the voice expected below does not depend on
  // chance.
  ghost.setForm(1);
  EXPECT_EQ(ghost.getVoice(), "cmu_us_slt");
  EXPECT_TRUE(ghost.hasVoice());
  EXPECT_EQ(ghost.getPitch(), 150.0);
  EXPECT_EQ(ghost.getVariance(), 50.0);
  ghost.setForm(2);
  EXPECT_EQ(ghost.getVoice(), "cmu_us_awb");
  EXPECT_EQ(ghost.getPitch(), 0.0);

  ghost.setType(1);
  EXPECT_TRUE(ghost.isFriendly());
  ghost.setType(5);
  EXPECT_EQ(ghost.type(), 5);
  EXPECT_FALSE(ghost.isFriendly());
  ghost.setType(6);  // not a row: refused
  EXPECT_EQ(ghost.type(), 5);
}

class SVGhostResourcesTest : public SVGhostTest {
 protected:
  // Builds a small resource folder of its own, with the process number in its name so that test
  // programs running side by side do not share it. Each language gets a different key, which makes
  // it visible which file an answer came from.
  SVGhostResourcesTest()
      : dir_(std::filesystem::temp_directory_path() /
             ("ghost-resources-" + std::to_string(::getpid()))) {
    std::filesystem::create_directories(dir_ / "locales" / "en");
    std::filesystem::create_directories(dir_ / "locales" / "fr");
    std::ofstream(dir_ / "locales" / "en" / "InfoPlist.json") << R"({"type_ghost": "Ghost"})";
    std::ofstream(dir_ / "locales" / "fr" / "InfoPlist.json") << R"({"type_spectre": "Spectre"})";
  }
  ~SVGhostResourcesTest() override {
    // The bundle's configuration outlives the test, so it is put back before the folder it points
    // to is deleted.
    platform::Bundle::configure(platform::Bundle::defaultResourceDir(), "en");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(SVGhostResourcesTest, FileNameAndLocalisedTypeUseTheResources) {
  platform::Bundle::configure(dir_, "fr");
  SVGhost ghost;
  ghost.setForm(0);
  ghost.setFormId(3);
  EXPECT_EQ(ghost.getFileName(), (dir_ / "shapes" / "ghost_man_3.bmp").string());
  ghost.setForm(2);
  ghost.setFormId(6);
  EXPECT_EQ(ghost.getFileName(), (dir_ / "shapes" / "ghost_unknown_6.bmp").string());

  ghost.setType(2);
  EXPECT_EQ(ghost.getLocalizedType(), "Spectre");
  ghost.setType(0);
  EXPECT_EQ(ghost.getLocalizedType(), "Ghost");  // English fallback
  ghost.setType(3);
  // Neither file has a text for type 3, so there is no name at all rather than the bare key.
  EXPECT_EQ(ghost.getLocalizedType(), std::nullopt);
}

TEST(SVGhostShippedResourcesTest, EveryTypeAndPanelTextExistsInEveryLanguage) {
  const auto resources = platform::Bundle::defaultResourceDir();
  for (const auto& lang : platform::Bundle::languages(resources)) {
    std::string error;
    const auto info =
        platform::readJsonFile(resources / "locales" / lang / "InfoPlist.json", &error);
    ASSERT_TRUE(info.has_value()) << lang << " " << error;
    // Goes through all rows, so the one that creation never draws needs its text as well.
    for (const auto& row : SVGhostTables::kTypes) {
      EXPECT_TRUE(info->contains(row.key)) << lang << " " << row.key;
    }
    for (const char* key :
         {"GhostInfo_age", "GhostInfo_years", "GhostInfo_year", "GhostInfo_frequence"}) {
      EXPECT_TRUE(info->contains(key)) << lang << " " << key;
    }
  }
}

}  // namespace
