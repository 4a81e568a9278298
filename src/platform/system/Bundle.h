#pragma once

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The application's resources: files under one resource folder, the information dictionary
// (`Info.json`), and per language (`locales/<lang>/`) the localised information dictionary
// (`InfoPlist.json`) and named string tables (`<Table>.json`), all flat JSON objects of texts.
// A language without a text falls back to English.
class Bundle {
 public:
  Bundle(std::filesystem::path resourceDir, std::string language);

  // The process-wide bundle; configure() replaces it (the program does so from its options).
  static Bundle& main();
  static void configure(const std::filesystem::path& resourceDir, const std::string& language);
  // The folders that may hold the resources, in order: `environment` alone when it is set
  // (the user's word is final); otherwise, next to `program`, the installed layout's
  // ../share/umbrascope, then the build tree's resources/.
  static std::vector<std::filesystem::path> resourceDirCandidates(
      const std::string& environment, const std::filesystem::path& program);
  // The same for this process: $UMBRASCOPE_RESOURCES and the running executable.
  static std::vector<std::filesystem::path> resourceDirCandidates();
  // The first candidate that holds resources (its locales/ and sounds/ folders).
  static std::optional<std::filesystem::path> findResourceDir(
      const std::vector<std::filesystem::path>& candidates);
  // The resource folder found for this process; the first candidate when none holds them, so
  // that what is missing is reported under a real name.
  static std::filesystem::path defaultResourceDir();
  // The languages of the resources in `resourceDir`: the folders of locales/ that hold an
  // InfoPlist.json, sorted.
  static std::vector<std::string> languages(const std::filesystem::path& resourceDir);
  // The language: `requested` if given, else the environment's (LANGUAGE, LC_ALL, LC_MESSAGES,
  // LANG), reduced to its two-letter code; English when none is one of the languages.
  static std::string chooseLanguage(const std::filesystem::path& resourceDir,
                                    const std::string& requested);

  const std::filesystem::path& resourcePath() const { return resourceDir_; }
  const std::string& language() const { return language_; }
  // The file `name`.`ext` in the resource folder (or below it, for names with folders);
  // nothing when it does not exist.
  std::optional<std::filesystem::path> pathForResource(const std::string& name,
                                                       const std::string& ext) const;

  std::optional<std::string> infoValue(const std::string& key) const;
  std::optional<std::string> localizedInfoValue(const std::string& key) const;
  std::map<std::string, std::string> localizedInfoDictionary() const;
  // A text for the user: the localised value of `key`, or the key itself when no language has
  // it, so that a missing text shows as what is missing.
  std::string localizedText(const std::string& key) const;
  // `value` with `places` decimals ("%0.4f") and the language's decimal separator.
  std::string localizedDecimal(double value, int places) const;
  // The text for `key` in string table `table`; when there is none, `value` if it is not
  // empty, otherwise the key itself.
  std::string localizedString(const std::string& key, const std::string& value,
                              const std::string& table) const;

 private:
  using Table = std::map<std::string, std::string>;
  // Loads a table once; a missing or broken file is reported once and reads as empty.
  const Table& table(const std::filesystem::path& file) const;
  std::optional<std::string> lookUp(const std::string& fileName, const std::string& key) const;

  std::filesystem::path resourceDir_;
  std::string language_;
  mutable std::mutex mutex_;  // guards tables_, loaded on first use
  mutable std::map<std::filesystem::path, Table> tables_;
};

}  // namespace platform
