#pragma once

#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qtbackend {

// The pictures handed to a viewer, as files in the temporary folder. A viewer reads its file
// whenever it gets to it, so each stays while the program runs and goes when it ends; those a
// program left when it died (their names carry its process id) go with the next picture.
class ViewerFiles {
 public:
  explicit ViewerFiles(std::filesystem::path folder) : folder_(std::move(folder)) {}
  ~ViewerFiles();
  ViewerFiles(const ViewerFiles&) = delete;
  ViewerFiles& operator=(const ViewerFiles&) = delete;

  // The program's own, in the system's temporary folder.
  static ViewerFiles& standard();

  // A new file holding `png`; nothing, with the reason, when it cannot be written.
  std::optional<std::filesystem::path> add(std::string_view png, std::string* error);
  // Takes back a file no viewer opened.
  void remove(const std::filesystem::path& file);

 private:
  void removeThoseOfEndedPrograms() const;

  std::filesystem::path folder_;
  std::mutex mutex_;  // guards files_
  std::vector<std::filesystem::path> files_;
};

}  // namespace qtbackend
