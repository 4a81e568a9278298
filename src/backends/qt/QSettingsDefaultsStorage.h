#pragma once

#include <QString>

#include "platform/system/UserDefaults.h"

namespace qtbackend {

// The desktop's user defaults: QSettings in the user's config folder
// (~/.config/Umbrascope/Umbrascope.conf), or in a given file.
class QSettingsDefaultsStorage : public platform::DefaultsStorage {
 public:
  QSettingsDefaultsStorage() = default;
  explicit QSettingsDefaultsStorage(QString file) : file_(std::move(file)) {}

  Values load() override;
  void save(const Values& values) override;

 private:
  QString file_;
};

}  // namespace qtbackend
