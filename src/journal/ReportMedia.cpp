#include "journal/ReportMedia.h"

#include "platform/sharing/HttpClient.h"

namespace journal {
namespace {

namespace fs = std::filesystem;

// `relative` as a path inside the session folder: relative, without "..", not empty.
std::optional<fs::path> insideSession(const std::string& relative) {
  if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
  const fs::path path = fs::path(relative).lexically_normal();
  if (path.is_absolute() || path.empty()) return std::nullopt;
  for (const auto& part : path)
    if (part == ".." || part == ".") return std::nullopt;
  return path;
}

// A URL path of `path`'s parts, each percent-encoded.
std::string urlPath(const fs::path& path) {
  std::string url;
  for (const auto& part : path)
    url += (url.empty() ? "" : "/") + platform::HttpClient::percentEncode(part.string());
  return url;
}

}  // namespace

ReportMedia::ReportMedia(fs::path sessionFolder, const fs::path& reportFile)
    : sessionFolder_(std::move(sessionFolder)),
      mediaFolder_(reportFile.parent_path() / (reportFile.stem().string() + "_media")),
      mediaName_(reportFile.stem().string() + "_media") {}

std::optional<std::string> ReportMedia::link(const std::string& relative) {
  if (auto known = links_.find(relative); known != links_.end()) return known->second;
  std::optional<std::string>& answer = links_[relative];
  const auto path = insideSession(relative);
  if (!path) return answer;
  const fs::path source = sessionFolder_ / *path;
  std::error_code ec;
  // Links are not followed: they could lead anywhere on the machine.
  const auto status = fs::symlink_status(source, ec);
  if (ec || status.type() != fs::file_type::regular || fs::file_size(source, ec) > kMostBytes || ec)
    return answer;
  const fs::path target = mediaFolder_ / *path;
  fs::create_directories(target.parent_path(), ec);
  if (ec) return answer;
  fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
  if (!ec) answer = urlPath(fs::path(mediaName_) / *path);
  return answer;
}

}  // namespace journal
