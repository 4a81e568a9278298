#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

namespace platform {

// Where user defaults are kept between runs.
class DefaultsStorage {
 public:
  using Value = std::variant<std::string, bool, std::int64_t, double>;
  using Values = std::map<std::string, Value>;

  virtual ~DefaultsStorage() = default;
  virtual Values load() = 0;
  virtual void save(const Values& values) = 0;
};

// A JSON file. Writes replace the file atomically. A file that cannot be parsed is reported
// once, kept beside as "<name>.corrupt" so nothing the user had is destroyed, and read as empty.
class JsonFileDefaultsStorage : public DefaultsStorage {
 public:
  // `unsaved` hears why a save failed, for an owner that counts what it lost.
  explicit JsonFileDefaultsStorage(std::filesystem::path path,
                                   std::function<void(const std::string&)> unsaved = {})
      : path_(std::move(path)), unsaved_(std::move(unsaved)) {}
  Values load() override;
  void save(const Values& values) override;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  std::function<void(const std::string&)> unsaved_;
};

// Moves a settings file that cannot be read beside itself as "<name>.corrupt" (or
// ".corrupt-2", ...) so that nothing the user had is destroyed; answers the new name.
std::filesystem::path setAsideDamagedFile(const std::filesystem::path& file);

// Kept in memory only; for tests.
class MemoryDefaultsStorage : public DefaultsStorage {
 public:
  Values load() override { return values; }
  void save(const Values& v) override { values = v; }
  Values values;
};

// The persistent per-user key-value store. Every change is written through at once.
class UserDefaults {
 public:
  explicit UserDefaults(std::shared_ptr<DefaultsStorage> storage);

  // The platform's defaults; a platform without any keeps them in memory for the process.
  static UserDefaults& standard();

  bool hasKey(const std::string& key) const;
  std::optional<std::string> stringForKey(const std::string& key) const;
  // Absent or of another kind: false / 0 / 0.0, as the platform answers.
  bool boolForKey(const std::string& key) const;
  std::int64_t integerForKey(const std::string& key) const;
  double doubleForKey(const std::string& key) const;

  void setString(const std::string& key, const std::string& value);
  void setBool(const std::string& key, bool value);
  void setInteger(const std::string& key, std::int64_t value);
  void setDouble(const std::string& key, double value);

 private:
  void set(const std::string& key, DefaultsStorage::Value value);

  std::shared_ptr<DefaultsStorage> storage_;
  mutable std::mutex mutex_;  // guards values_ and their writing through to storage_
  DefaultsStorage::Values values_;
};

}  // namespace platform
