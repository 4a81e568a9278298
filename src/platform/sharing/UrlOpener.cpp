#include "platform/sharing/UrlOpener.h"

#include <mutex>

#include "platform/system/Log.h"

namespace platform {
namespace {

std::mutex gMutex;
UrlOpener::Handler gHandler;

}  // namespace

bool UrlOpener::openURL(const std::string& url) {
  Handler handler;
  {
    std::lock_guard lock(gMutex);
    handler = gHandler;
  }
  if (handler) return handler(url);
  Log::system("WARNING: nothing can open " + url);
  return false;
}

void UrlOpener::setHandler(Handler handler) {
  std::lock_guard lock(gMutex);
  gHandler = std::move(handler);
}

}  // namespace platform
