/*
 * Hands an address to the current platform and, when that refuses with a reason, logs the reason.
 */
#include "platform/sharing/UrlOpener.h"

#include "platform/Platform.h"
#include "platform/system/Log.h"

namespace platform {

bool UrlOpener::openURL(const std::string& url) {
  std::string why;
  if (Platform::current()->openURL(url, &why)) return true;
  if (!why.empty()) Log::system("WARNING: " + why);
  return false;
}

}  // namespace platform
