/*
 * Reads the settings file into a map of typed values and writes such a map back whole. A file that
 * cannot be parsed is moved aside, while one that fails otherwise stays where it is; both are
 * logged and give an empty map. Each call opens its own QSettings, so only the path is kept
 * between calls.
 */
#include "backends/qt/QSettingsDefaultsStorage.h"

#include <QSettings>
#include <memory>

#include "platform/system/Log.h"

namespace qtbackend {
namespace {

std::unique_ptr<QSettings> open(const QString& file) {
  return std::make_unique<QSettings>(file, QSettings::IniFormat);
}

}  // namespace

platform::DefaultsStorage::Values QSettingsDefaultsStorage::load() {
  Values values;
  auto settings = open(file_);
  if (settings->status() == QSettings::FormatError) {
    // Closes the settings before the file is moved, so that this object no longer deals with the
    // path.
    settings.reset();
    const auto aside = platform::setAsideDamagedFile(file_.toStdString());
    platform::Log::system("WARNING: user defaults reset, the settings file is damaged: " +
                          file_.toStdString() + " (kept as " + aside.filename().string() + ")");
    return values;
  }
  if (settings->status() != QSettings::NoError) {
    platform::Log::system("WARNING: user defaults reset, the settings file is unreadable: " +
                          file_.toStdString());
    return values;
  }
  for (const QString& key : settings->allKeys()) {
    const QVariant value = settings->value(key);
    switch (value.typeId()) {
      case QMetaType::Bool:
        values.emplace(key.toStdString(), value.toBool());
        break;
      case QMetaType::Int:
      case QMetaType::LongLong:
        values.emplace(key.toStdString(), static_cast<std::int64_t>(value.toLongLong()));
        break;
      case QMetaType::Double:
        values.emplace(key.toStdString(), value.toDouble());
        break;
      default:
        // The INI format keeps numbers and booleans as plain text, so a 5 saved earlier and read
        // from the file arrives here as the string "5".
        values.emplace(key.toStdString(), value.toString().toStdString());
        break;
    }
  }
  return values;
}

void QSettingsDefaultsStorage::save(const Values& values) {
  auto settings = open(file_);
  // Keys missing from `values` would otherwise survive in the file.
  settings->clear();
  for (const auto& [key, value] : values) {
    std::visit(
        [&, &k = key](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::string>) {
            settings->setValue(QString::fromStdString(k), QString::fromStdString(v));
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            // std::int64_t is `long` on some platforms, a type QVariant has no constructor of its
            // own for.
            settings->setValue(QString::fromStdString(k), static_cast<qlonglong>(v));
          } else {
            settings->setValue(QString::fromStdString(k), v);
          }
        },
        value);
  }
  // Writes now rather than when the object is destroyed, so that status() below can tell of a
  // failed write.
  settings->sync();
  if (settings->status() != QSettings::NoError) {
    platform::Log::system("ERROR: user defaults not saved, " + settings->fileName().toStdString());
  }
}

}  // namespace qtbackend
