/*
 * Checks how the next ghost word is chosen: one random draw picks a category, another picks an
 * entry in its table, and a category equal to the last one is drawn again. The last category is
 * shared by the whole process, so tests first bring it to a known value and then script the draws.
 * The tables themselves are compared with fixed sizes and with the JSON files of each language.
 */
#include <gtest/gtest.h>

#include "ghost/SVGhostSound.h"
#include "ghost/SVGhostWordTables.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "platform/system/Json.h"

namespace {

using platform::Random;
using platform::ScopedRandomScript;
using Word = std::map<std::string, std::string>;

// The order matters: the list of sizes in the first test is matched to it by position.
const std::vector<const SVGhostWordTables::Table*>& allTables() {
  static const std::vector<const SVGhostWordTables::Table*> tables{
      &SVGhostWordTables::kPrenoms, &SVGhostWordTables::kPlaces,  &SVGhostWordTables::kMonth,
      &SVGhostWordTables::kWeather, &SVGhostWordTables::kTools,   &SVGhostWordTables::kMetiers,
      &SVGhostWordTables::kEmotion, &SVGhostWordTables::kSpecial, &SVGhostWordTables::kFriendly};
  return tables;
}

// Leaves the process-wide last category on "Weather" (draw 40) whatever came before.
void settleOnWeather() {
  Word word;
  {
    // After "Prenoms" both zeros are redrawn, 40 gives "Weather" and the last 0 its entry. After
    // any other category the first 0 gives "Prenoms" and the second its entry, so a second call is
    // needed.
    ScopedRandomScript script({0, 0, 40, 0});
    word = SVGhostSound::getNext(false);
  }
  if (word.at("table") != "Weather") {
    ScopedRandomScript script({40, 0});
    word = SVGhostSound::getNext(false);
  }
  ASSERT_EQ(word.at("table"), "Weather");
}

// Starting from "Weather" keeps the wanted draw from being rejected as a repeat, provided that it
// stands for another category. The 0 picks the table's first entry.
std::string tableOfDraw(int c, bool friendly) {
  settleOnWeather();
  ScopedRandomScript script({c, 0});
  return SVGhostSound::getNext(friendly).at("table");
}

TEST(SVGhostSoundTest, TablesHaveTheirListedSizesAndOddEntries) {
  const std::vector<std::size_t> sizes{274, 74, 24, 10, 6, 45, 32, 55, 26};
  for (std::size_t t = 0; t < sizes.size(); ++t) {
    EXPECT_EQ(allTables()[t]->entries.size(), sizes[t]) << allTables()[t]->name;
  }
  EXPECT_STREQ(SVGhostWordTables::kSpecial.entries[11], "");
  EXPECT_STREQ(SVGhostWordTables::kFriendly.entries[16], "Ashes to ashes ");
  EXPECT_STREQ(SVGhostWordTables::kMetiers.entries[10], "Doctor");
  EXPECT_STREQ(SVGhostWordTables::kMetiers.entries[11], "Doctor");
}

// Both sides of a boundary are tried where possible: 24 is the last draw for "Prenoms" and 25 the
// first for "Places". The friendly flag makes a difference only from 78 on.
TEST(SVGhostSoundTest, DrawBoundariesPickTheRightTables) {
  EXPECT_EQ(tableOfDraw(24, false), "Prenoms");
  EXPECT_EQ(tableOfDraw(25, false), "Places");
  EXPECT_EQ(tableOfDraw(34, false), "Places");
  EXPECT_EQ(tableOfDraw(35, false), "Month");
  EXPECT_EQ(tableOfDraw(45, false), "Tools");
  EXPECT_EQ(tableOfDraw(54, false), "Metiers");
  EXPECT_EQ(tableOfDraw(77, false), "Emotion");
  EXPECT_EQ(tableOfDraw(77, true), "Emotion");
  EXPECT_EQ(tableOfDraw(78, false), "Special");
  EXPECT_EQ(tableOfDraw(78, true), "Friendly");
  EXPECT_EQ(tableOfDraw(99, true), "Friendly");
}

TEST(SVGhostSoundTest, EntryIndexIsOneBasedAndTakenModuloTheTable) {
  settleOnWeather();
  {
    // 45 selects "Tools", which has 6 entries: 6 modulo 6 is entry 0, reported as index 1.
    ScopedRandomScript script({45, 6});
    EXPECT_EQ(SVGhostSound::getNext(false),
              (Word{{"word", "drilling"}, {"table", "Tools"}, {"index", "1"}}));
  }
  {
    // 80 selects "Special" with 55 entries: 11 stays 11 and is reported as 12.
    ScopedRandomScript script({80, 11});
    EXPECT_EQ(SVGhostSound::getNext(false),
              (Word{{"word", ""}, {"table", "Special"}, {"index", "12"}}));
  }
}

TEST(SVGhostSoundTest, FriendlyAndSpecialAreOneCategoryAndNoCategoryRepeats) {
  settleOnWeather();
  {
    // After a friendly phrase a special one is redrawn: 90 is skipped, 0 gives a name.
    ScopedRandomScript script({90, 3, 90, 0, 5});
    EXPECT_EQ(SVGhostSound::getNext(true).at("table"), "Friendly");
    EXPECT_EQ(SVGhostSound::getNext(false).at("table"), "Prenoms");
    EXPECT_EQ(script.remaining(), 0u);
  }
  Random::seed(5);
  // The block above ended on a name, and that category still holds for the first call here.
  std::string last = "Prenoms";
  for (int i = 0; i < 2000; ++i) {
    // Every third call is friendly, so the run passes between friendly and special phrases in both
    // directions.
    const Word word = SVGhostSound::getNext(i % 3 == 0);
    const auto sameCategory = [](const std::string& a, const std::string& b) {
      const auto group = [](const std::string& t) { return t == "Friendly" ? "Special" : t; };
      return group(a) == group(b);
    };
    ASSERT_FALSE(sameCategory(word.at("table"), last)) << i;
    last = word.at("table");
  }
}

TEST(SVGhostSoundTest, EveryEntryHasItsWrittenFormsInEveryLanguage) {
  const auto resources = platform::Bundle::defaultResourceDir();
  for (const auto* table : allTables()) {
    for (const auto& lang : platform::Bundle::languages(resources)) {
      std::string error;
      const auto json = platform::readJsonFile(
          resources / "locales" / lang / (std::string(table->name) + ".json"), &error);
      ASSERT_TRUE(json.has_value()) << table->name << " " << lang << " " << error;
      EXPECT_EQ(json->size(), table->entries.size()) << table->name << " " << lang;
      for (std::size_t i = 0; i < table->entries.size(); ++i) {
        // Keys count from 1, like the reported index. Together with the equal sizes, finding keys
        // 1 to n leaves no room for extra ones.
        const std::string key = std::to_string(i + 1);
        ASSERT_TRUE(json->contains(key) && json->at(key).is_string()) << table->name << " " << key;
        // The English text must be the table's entry to the letter, trailing spaces included.
        if (lang == "en") {
          EXPECT_EQ(json->at(key).get<std::string>(), table->entries[i]) << table->name << key;
        }
      }
    }
  }
}

}  // namespace
