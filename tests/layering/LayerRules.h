#pragma once

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace layering {

// The design's rules, checked on the text of the sources:
// - a file includes project headers only from the folders its layer may use (the layer table
//   that CMake writes: a folder, then every folder it may include from);
// - Qt is included only by the Qt drivers;
// - nothing above the platform reads a clock of its own: time comes from the platform, so that
//   virtual time reaches everything (the programs, which time whole runs, excepted).
class LayerRules {
 public:
  // Reads the table CMake wrote; a table that cannot be read has no folders.
  static LayerRules fromTable(const std::filesystem::path& table);
  explicit LayerRules(std::map<std::string, std::set<std::string>> allowed);

  // Source folders this build leaves out (the Qt drivers of a build without Qt): a build that
  // has them judges their files and the includes of their headers.
  void leaveOut(std::set<std::string> folders) { leftOut_ = std::move(folders); }

  // What breaks the rules in one source file, given by its path relative to src/ and its text;
  // each finding names the file, the line and the rule.
  std::vector<std::string> check(const std::string& file, const std::string& text) const;

  bool empty() const { return allowed_.empty(); }
  std::set<std::string> folders() const;

 private:
  // The layer folder a path belongs to: the longest folder of the table it lies in.
  std::string folderOf(const std::string& path) const;
  bool inLeftOutFolder(const std::string& path) const;

  std::map<std::string, std::set<std::string>> allowed_;
  std::set<std::string> leftOut_;
};

}  // namespace layering
