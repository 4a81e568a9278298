/*
 * Forwards both time queries to the executor current at the call.
 */
#include "platform/exec/Clock.h"

#include "platform/exec/Executor.h"

namespace platform {

double Clock::now() { return Executor::current().now(); }
double Clock::absoluteNow() { return Executor::current().absoluteNow(); }

}  // namespace platform
