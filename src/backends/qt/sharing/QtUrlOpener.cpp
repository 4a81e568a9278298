#include "backends/qt/sharing/QtUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QUrl>

#include "platform/sharing/UrlOpener.h"

namespace qtbackend {

bool QtUrlOpener::openURL(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url));
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  if (!hasHandlerForScheme(parsed.scheme().toStdString())) return false;
  return QDesktopServices::openUrl(parsed);
}

bool QtUrlOpener::hasHandlerForScheme(const std::string& scheme) {
  if (scheme == "http" || scheme == "https" || scheme == "file" || scheme == "mailto") return true;
  // xdg-open would take any address and fail later, out of sight: ask who handles the scheme.
  QProcess query;
  query.start("xdg-mime",
              {"query", "default", QString::fromStdString("x-scheme-handler/" + scheme)});
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

}  // namespace qtbackend
