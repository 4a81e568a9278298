/*
 * Judges source text against a table of layer folders and returns one message per broken rule. The
 * table is read into a map from each folder to the folders it may include from, and a path belongs
 * to the longest folder containing it. Checking works line by line with regular expressions and
 * does not parse C++, so an include under a false #if is judged too.
 */
#include "layering/LayerRules.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace layering {
namespace {

bool startsWith(const std::string& text, const std::string& prefix) {
  // compare clamps the length to the text, so a text shorter than the prefix is unequal and
  // nothing is read past its end.
  return text.compare(0, prefix.size(), prefix) == 0;
}

bool inFolder(const std::string& path, const std::string& folder) {
  // The added slash keeps "ghostly/A.h" out of the folder "ghost".
  return startsWith(path, folder + "/");
}

bool clockReadAllowed(const std::string& folder) {
  return startsWith(folder, "platform/") || folder == "programs" || startsWith(folder, "programs/");
}

}  // namespace

LayerRules LayerRules::fromTable(const std::filesystem::path& table) {
  std::map<std::string, std::set<std::string>> allowed;
  std::ifstream in(table);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string folder;
    if (!(words >> folder)) continue;
    // Creates the entry even when nothing follows the name. A folder may include from itself only
    // if its own line says so.
    auto& reachable = allowed[folder];
    for (std::string dep; words >> dep;) reachable.insert(dep);
  }
  return LayerRules(std::move(allowed));
}

LayerRules::LayerRules(std::map<std::string, std::set<std::string>> allowed)
    : allowed_(std::move(allowed)) {}

std::string LayerRules::folderOf(const std::string& path) const {
  std::string best;
  for (const auto& [folder, reachable] : allowed_) {
    // Folders can nest, so the longest match wins whatever the map's order; an empty result means
    // no folder matched.
    if (inFolder(path, folder) && folder.size() > best.size()) best = folder;
  }
  return best;
}

std::set<std::string> LayerRules::folders() const {
  std::set<std::string> names;
  for (const auto& [folder, reachable] : allowed_) names.insert(folder);
  return names;
}

bool LayerRules::inLeftOutFolder(const std::string& path) const {
  const std::string home = folderOf(path);
  for (const auto& folder : leftOut_) {
    // The left-out folder must be the closer home. With "programs" in the table and
    // "programs/desktop" left out, "programs/desktop/X.h" is skipped; a table folder nested inside
    // a left-out one is still judged.
    if (inFolder(path, folder) && folder.size() > home.size()) return true;
  }
  return false;
}

std::vector<std::string> LayerRules::check(const std::string& file, const std::string& text) const {
  // The backslash before the last quote is needed: a bare quote after the parenthesis would end
  // the raw string early.
  static const std::regex projectInclude(R"(^\s*#\s*include\s*"([^"]+)\")");
  static const std::regex qtInclude(R"(^\s*#\s*include\s*<Q)");
  static const std::regex clockRead(
      R"(\b(steady_clock|system_clock|high_resolution_clock|clock_gettime|gettimeofday|QElapsedTimer|QDateTime::current\w*)\b|\bstd::time\s*\()");
  std::vector<std::string> found;
  const std::string folder = folderOf(file);
  if (folder.empty()) {
    found.push_back(file + ": in no layer folder of the table");
    return found;
  }
  // at() cannot throw here, since folderOf returned a key of this map.
  const auto& reachable = allowed_.at(folder);
  std::istringstream lines(text);
  int number = 0;
  for (std::string line; std::getline(lines, line);) {
    ++number;
    const std::string where = file + ":" + std::to_string(number) + ": ";
    std::smatch match;
    if (std::regex_search(line, match, projectInclude)) {
      const std::string header = match[1];
      const std::string target = folderOf(header);
      // Asked first, because a left-out header would otherwise seem to have no folder or be
      // credited to an enclosing one.
      if (inLeftOutFolder(header)) {
        // Judged by the builds that have the header's layer.
      } else if (target.empty()) {
        found.push_back(where + "includes " + header + ", in no layer folder");
      } else if (!reachable.count(target)) {
        found.push_back(where + folder + " may not include from " + target + " (" + header + ")");
      }
    } else if (std::regex_search(line, qtInclude) && folder != "backends/qt" &&
               !inFolder(folder, "backends/qt")) {
      found.push_back(where + "Qt is included only by backends/qt");
    }
    // Separate from the include branches, so every line is searched for clock reads.
    if (!clockReadAllowed(folder) && std::regex_search(line, clockRead)) {
      found.push_back(where + "reads a clock of its own; time comes from platform::Clock");
    }
  }
  return found;
}

}  // namespace layering
