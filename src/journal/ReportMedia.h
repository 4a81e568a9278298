#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace journal {

// The sounds and pictures a report shows, copied from the session folder into the report's
// own media folder. Only files inside the session folder are taken: a journal's paths come
// from a file anyone may have written.
class ReportMedia {
 public:
  ReportMedia(std::filesystem::path sessionFolder, const std::filesystem::path& reportFile);

  // The address, from the report, of the session's file `relative`, copied on first use;
  // nothing when it is not a file of the session or cannot be copied.
  std::optional<std::string> link(const std::string& relative);

  // The largest media file a report takes.
  static constexpr std::uintmax_t kMostBytes = std::uintmax_t{256} << 20;

 private:
  std::filesystem::path sessionFolder_;
  std::filesystem::path mediaFolder_;  // beside the report
  std::string mediaName_;              // its name, as the report links it
  std::map<std::string, std::optional<std::string>> links_;
};

}  // namespace journal
