#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace journal {

// One line of a session's journal: when (seconds since the session started), what, and the
// event's own fields (paths in them relative to the session folder).
struct Entry {
  double t = 0;
  std::string event;
  nlohmann::json fields;
};

// A text field of an entry, or "" when it is missing or not text: journals are read as found.
inline std::string textField(const nlohmann::json& fields, const char* key) {
  auto it = fields.find(key);
  return it != fields.end() && it->is_string() ? it->get<std::string>() : std::string();
}

}  // namespace journal
