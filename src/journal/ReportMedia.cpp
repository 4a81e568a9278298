/*
 * Copies a session's media beside the report and answers the address to link each by. link() looks
 * up earlier answers first, then checks the path, the file's type and its size, copies the file
 * and remembers the outcome, failures included, so a path is tried once.
 */
#include "journal/ReportMedia.h"

#include <cctype>

namespace journal {
namespace {

namespace fs = std::filesystem;

// `relative` as a path inside the session folder: relative, without "..", not empty.
std::optional<fs::path> insideSession(const std::string& relative) {
  // System calls end a path at a NUL byte, so the text checked and the file opened could differ.
  if (relative.empty() || relative.find('\0') != std::string::npos) return std::nullopt;
  // Normalised before the check: "a/../b.wav" becomes "b.wav" and passes, while "../b.wav" keeps
  // its ".." and is refused.
  const fs::path path = fs::path(relative).lexically_normal();
  if (path.is_absolute() || path.empty()) return std::nullopt;
  for (const auto& part : path)
    if (part == ".." || part == ".") return std::nullopt;
  return path;
}

// A URL path: every byte that is not plainly safe written as %XX.
std::string percentEncoded(const std::string& path) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string encoded;
  for (const unsigned char c : path) {
    // A space becomes %20, and é, two bytes in UTF-8, becomes %C3%A9.
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.') {
      encoded += static_cast<char>(c);
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 15];
    }
  }
  return encoded;
}

}  // namespace

ReportMedia::ReportMedia(fs::path sessionFolder, const fs::path& reportFile)
    : sessionFolder_(std::move(sessionFolder)),
      mediaFolder_(reportFile.parent_path() / (reportFile.stem().string() + "_media")),
      mediaName_(reportFile.stem().string() + "_media") {}

std::optional<std::string> ReportMedia::link(const std::string& relative) {
  if (auto known = links_.find(relative); known != links_.end()) return known->second;
  // A reference into the map: the early returns leave it empty, and the address set at the end is
  // remembered through it.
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
  if (!ec) answer = percentEncoded(mediaName_ + "/" + path->generic_string());
  return answer;
}

}  // namespace journal
