#include "backends/qt/sharing/QtUrlOpener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "platform/sharing/UrlOpener.h"

namespace qtbackend {

bool QtUrlOpener::openURL(const std::string& url) {
  const QUrl parsed(QString::fromStdString(url));
  if (!parsed.isValid() || parsed.scheme().isEmpty()) return false;
  if (!hasHandlerForScheme(parsed.scheme().toStdString())) return false;
  return QDesktopServices::openUrl(parsed);
}

namespace {

// The program xdg-mime names as the handler of `scheme`'s addresses, if any.
bool xdgHandlerFor(const std::string& scheme) {
  QProcess query;
  query.start("xdg-mime",
              {"query", "default", QString::fromStdString("x-scheme-handler/" + scheme)});
  if (!query.waitForStarted(3000)) return false;
  if (!query.waitForFinished(3000)) {
    query.kill();
    query.waitForFinished(1000);
    return false;
  }
  return query.exitCode() == 0 && !query.readAllStandardOutput().trimmed().isEmpty();
}

// xdg-open starts whatever it finds and answers success even when no browser can run: a web
// address is opened only where one of the browsers it would try is there.
bool hasBrowser(const std::string& scheme) {
  if (!qEnvironmentVariableIsEmpty("BROWSER") || xdgHandlerFor(scheme)) return true;
  for (const char* browser :
       {"x-www-browser", "www-browser", "sensible-browser", "firefox", "chromium",
        "chromium-browser", "google-chrome", "epiphany", "konqueror", "falkon", "lynx", "w3m"}) {
    if (!QStandardPaths::findExecutable(browser).isEmpty()) return true;
  }
  return false;
}

}  // namespace

bool QtUrlOpener::hasHandlerForScheme(const std::string& scheme) {
  if (scheme == "file" || scheme == "mailto") return true;
  if (scheme == "http" || scheme == "https") return hasBrowser(scheme);
  // xdg-open would take any address and fail later, out of sight: ask who handles the scheme.
  return xdgHandlerFor(scheme);
}

}  // namespace qtbackend
