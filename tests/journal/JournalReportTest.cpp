/*
 * Renders a small invented session to an HTML page with journal::writeReport, then searches the
 * page's text and the files beside it. The fixture sets up a session folder with one media file
 * and puts another file outside it; sessionIn fills in entries that point at both, so the same
 * data serves the language, escaping and copying checks. The report goes to a folder that does not
 * exist beforehand, and its media land next to it under a name taken from the page's own.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "journal/JournalReport.h"
#include "support/Problems.h"
#include "support/TemporaryFolder.h"

namespace {

namespace fs = std::filesystem;
using testing_support::succeeded;

std::string contentOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

class JournalReportTest : public ::testing::Test {
 protected:
  JournalReportTest() {
    fs::create_directories(session_.folder / "media");
    std::ofstream(session_.folder / "media" / "word_0001.wav") << "RIFF";
    std::ofstream(folder_.path() / "secret.txt") << "not for the report";
  }
  journal::Session sessionIn(const std::string& language, bool ended) {
    journal::Session session = session_;
    // The entries mix ordinary data with markup as a word's text, a sound path that climbs out of
    // the session folder and an absolute picture path. Of the three paths, only
    // media/word_0001.wav lies inside the folder.
    session.entries = {
        {0, "session_start", {{"date", "2027-01-05T05:12:33Z"}, {"language", language}}},
        {12, "ghost_appeared", {{"typeKey", "type_spectre"}, {"age", 160}, {"frequency", 0.5}}},
        {20, "word", {{"text", "<script>alert(1)</script>"}, {"sound", "media/word_0001.wav"}}},
        {21, "word", {{"text", "Paris"}, {"sound", "../secret.txt"}}},
        {22, "picture", {{"file", "/etc/passwd"}}},
        {30, "emf", {{"level", 0.75}}},
    };
    // A session that ends at t = 61 is shown on the page as 1:01.
    if (ended) session.entries.push_back({61, "session_end", nlohmann::json::object()});
    return session;
  }

  // Declared first because session_ and report_ build their paths from it, and members are
  // initialised in declaration order.
  testing_support::TemporaryFolder folder_;
  journal::Session session_{folder_.path() / "session", {}, false};
  fs::path report_ = folder_.path() / "out" / "night.html";
};

TEST_F(JournalReportTest, IsInTheSessionsLanguage) {
  struct Case {
    std::string language;
    bool ended;
    std::vector<std::string> shown;
  };
  const std::vector<Case> cases = {
      {"en", true, {"<html lang=\"en\">", "2027-01-05 05:12 UTC", "Spectre appeared", "1:01"}},
      {"fr", false, {"<html lang=\"fr\">", "Séance Umbrascope", "âge 160", "s’arrête"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.language);
    ASSERT_TRUE(succeeded(journal::writeReport(sessionIn(c.language, c.ended), report_)));
    const std::string page = contentOf(report_);
    for (const auto& text : c.shown) EXPECT_NE(page.find(text), std::string::npos) << text;
    EXPECT_EQ(page.find("report_"), std::string::npos) << "a text key without its text";
  }
}

TEST_F(JournalReportTest, CopiesOnlyTheSessionsOwnFilesAndShowsTextAsText) {
  ASSERT_TRUE(succeeded(journal::writeReport(sessionIn("en", true), report_)));
  const std::string page = contentOf(report_);
  // Leaving out the closing bracket also rules out a script tag with attributes, so the page may
  // carry no script of its own either.
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_NE(page.find("&lt;script&gt;"), std::string::npos);
  EXPECT_NE(page.find("src=\"night_media/media/word_0001.wav\""), std::string::npos);
  EXPECT_EQ(contentOf(report_.parent_path() / "night_media/media/word_0001.wav"), "RIFF");
  EXPECT_EQ(page.find("secret"), std::string::npos);
  EXPECT_EQ(page.find("passwd"), std::string::npos);
  EXPECT_FALSE(fs::exists(report_.parent_path() / "secret.txt"));
  // The EMF sample is drawn, not listed.
  EXPECT_NE(page.find("<polyline class=\"emf\" points=\""), std::string::npos);
}

TEST_F(JournalReportTest, SaysWhyWhenItCannotBeWritten) {
  // A regular file stands where the report's parent folder would have to be, so the page cannot be
  // created there.
  std::ofstream(folder_.path() / "file") << "";
  EXPECT_TRUE(
      journal::writeReport(sessionIn("en", true), folder_.path() / "file" / "r.html").failed());
}

}  // namespace
