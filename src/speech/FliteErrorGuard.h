#pragma once

namespace speech {

// flite answers an internal error (a bad feature value, a voice it cannot use) by ending the
// process unless an error jump is armed. Every flite call that can reach that path goes
// through here, with the speech lock held, because the jump target is one process-wide
// variable.
class FliteErrorGuard {
 public:
  // Runs call(context). False when flite gave up with an error; whatever it had allocated for
  // that call is then lost. The call's own frames are left by a long jump, so it must not own
  // objects with destructors.
  static bool run(void (*call)(void*), void* context);
};

}  // namespace speech
