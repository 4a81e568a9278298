#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <regex>
#include <set>
#include <string>

#include "kr/graph/RecordingCanvas.h"
#include "platform/exec/Random.h"
#include "platform/system/Bundle.h"
#include "platform/system/Json.h"
#include "support/FakePlatform.h"
#include "support/ScreenTour.h"
#include "support/SimulatedTime.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = UMBRASCOPE_TEST_RESOURCES;
const char* const kTables[] = {"InfoPlist", "Prenoms", "Places",  "Month",   "Weather",
                               "Tools",     "Metiers", "Emotion", "Special", "Friendly"};

std::map<std::string, std::string> table(const std::string& language, const std::string& name) {
  std::string error;
  const auto json =
      platform::readJsonFile(kResources / "locales" / language / (name + ".json"), &error);
  EXPECT_TRUE(json) << error;
  std::map<std::string, std::string> texts;
  if (json) {
    for (const auto& [key, value] : json->items()) texts[key] = value.get<std::string>();
  }
  return texts;
}

// Whether `word` stands in `text` with no letter glued to it ("Spiritism" is not in
// "Spiritisme").
bool containsWhole(const std::string& text, const std::string& word) {
  const auto letter = [](char c) {
    return std::isalpha(static_cast<unsigned char>(c)) || c & 0x80;
  };
  for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const bool before = at > 0 && letter(text[at - 1]) && letter(word.front());
    const std::size_t end = at + word.size();
    const bool after = end < text.size() && letter(text[end]) && letter(word.back());
    if (!before && !after) return true;
  }
  return false;
}

class LocalisationTest : public testing_support::SimulatedTimeTest {
 protected:
  ~LocalisationTest() override { platform::Bundle::configure(kResources, "en"); }

  // Every text drawn at every stop of the tour, in `language`.
  std::set<std::string> drawnTexts(const std::string& language) {
    platform::Bundle::configure(kResources, language);
    testing_support::InstalledFakePlatform fake;
    platform::Random::seed(3);
    std::set<std::string> texts;
    int stops = 0;
    testing_support::tourTheScreens(executor(), [&](const std::string&, SVApplication& app) {
      graph_test::RecordingCanvas canvas;
      app.window()->draw(canvas, now());
      texts.insert(canvas.texts.begin(), canvas.texts.end());
      ++stops;
    });
    EXPECT_EQ(stops, 11);
    return texts;
  }
};

// The English texts of the locale and word tables that `language` says otherwise (or lacks).
std::set<std::string> englishSaidOtherwise(const std::string& language) {
  std::set<std::string> english;
  for (const char* name : kTables) {
    const auto translated = table(language, name);
    for (const auto& [key, text] : table("en", name)) {
      const auto it = translated.find(key);
      const bool words = std::any_of(text.begin(), text.end(), [](char c) {
        return std::isalpha(static_cast<unsigned char>(c));
      });
      if (words && (it == translated.end() || it->second != text)) english.insert(text);
    }
  }
  return english;
}

// A key a locale lacks shows as the key itself, and a text missing from a language's locale
// falls back to English: both show on some screen of the tour.
TEST_F(LocalisationTest, EveryScreenDrawsItsTextsFromTheLocaleOfItsLanguage) {
  const std::regex keyLike("[a-z]+(_[A-Za-z0-9]+)+");
  const std::regex englishNumber("[0-9][.][0-9]");
  std::set<std::string> keys;
  for (const auto& language : platform::Bundle::languages(kResources)) {
    for (const auto& [key, text] : table(language, "InfoPlist")) keys.insert(key);
  }
  for (const auto& language : platform::Bundle::languages(kResources)) {
    // None of these may show in the language.
    const auto english =
        language == "en" ? std::set<std::string>{} : englishSaidOtherwise(language);
    const bool ownDecimals =
        platform::Bundle(kResources, language).localizedDecimal(0.5, 1) != "0.5";
    for (const auto& text : drawnTexts(language)) {
      EXPECT_FALSE(keys.count(text) || std::regex_match(text, keyLike))
          << language << ": a missing text shows as its key: " << text;
      EXPECT_FALSE(ownDecimals && std::regex_search(text, englishNumber))
          << language << ": an English number: " << text;
      for (const auto& word : english) {
        EXPECT_FALSE(containsWhole(text, word))
            << "English in " << language << ": '" << word << "' in '" << text << "'";
      }
    }
  }
}

// Every text of the English locale and word tables is in every language (an entry left empty
// on purpose is empty in all).
TEST(LocaleFilesTest, EveryLanguageHasEveryEnglishKey) {
  for (const auto& language : platform::Bundle::languages(kResources)) {
    for (const char* name : kTables) {
      const auto translated = table(language, name);
      for (const auto& [key, text] : table("en", name)) {
        const auto it = translated.find(key);
        EXPECT_TRUE(it != translated.end() && it->second.empty() == text.empty())
            << language << " " << name << ": " << key;
      }
    }
  }
}

}  // namespace
