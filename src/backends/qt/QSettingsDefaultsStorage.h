#pragma once

#include <QString>

#include "platform/system/UserDefaults.h"

namespace qtbackend {

// The desktop's user defaults: an INI file through QSettings. A damaged file is set aside as
// "<name>.corrupt" and the defaults start empty.
class QSettingsDefaultsStorage : public platform::DefaultsStorage {
 public:
  explicit QSettingsDefaultsStorage(QString file) : file_(std::move(file)) {}

  Values load() override;
  void save(const Values& values) override;

 private:
  QString file_;
};

}  // namespace qtbackend
