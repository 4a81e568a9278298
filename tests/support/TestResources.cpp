// Linked into every test program. The test programs live in build/tests/, where no resources
// sit beside them, so they are pointed at the build tree's resources the way a user points the
// program elsewhere; a folder the caller gives is kept. Setting it here rather than in ctest's
// environment also serves a test program started by hand.
#include <cstdlib>

namespace {

[[maybe_unused]] const bool kResourcesGiven = [] {
  ::setenv("UMBRASCOPE_RESOURCES", UMBRASCOPE_TEST_RESOURCES, 0);
  return true;
}();

}  // namespace
