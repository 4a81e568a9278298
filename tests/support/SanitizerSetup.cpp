// Linked into every test program: settings that only sanitizer builds need.
#include <opencv2/core/utility.hpp>

namespace {

#if defined(__SANITIZE_THREAD__)
// OpenCV's parallel loops run on TBB, whose own synchronisation ThreadSanitizer cannot see: it
// would report a loop body's reads against the next frame's writes. The ThreadSanitizer runs
// are for the app's own threads, so OpenCV runs its loops on the calling thread there.
[[maybe_unused]] const bool kOpenCvOnTheCallingThread = [] {
  cv::setNumThreads(1);
  return true;
}();
#endif

}  // namespace
