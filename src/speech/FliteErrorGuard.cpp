#include "speech/FliteErrorGuard.h"

#include <flite/flite.h>

#include <csetjmp>

namespace speech {

bool FliteErrorGuard::run(void (*call)(void*), void* context) {
  // Nothing with a destructor lives in this frame between setjmp and a possible longjmp.
  std::jmp_buf* const previous = cst_errjmp;
  std::jmp_buf target;
  cst_errjmp = &target;
  if (setjmp(target) != 0) {
    cst_errjmp = previous;
    return false;
  }
  call(context);
  cst_errjmp = previous;
  return true;
}

}  // namespace speech
