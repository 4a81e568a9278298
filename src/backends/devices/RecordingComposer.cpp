/*
 * Turns presenting a post into one recorded event followed by a cancelled result, which goes
 * through the main run loop rather than being reported from inside present().
 */
#include "backends/devices/RecordingComposer.h"

#include "platform/exec/RunLoop.h"
#include "platform/system/AppEvents.h"

namespace devices {

RecordingComposer::RecordingComposer(std::string serviceType) : Composer(std::move(serviceType)) {}

void RecordingComposer::present(bool) {
  platform::AppEvents::record("share", {{"kind", "post"},
                                        {"service", serviceType()},
                                        {"text", initialText()},
                                        {"urls", urls()},
                                        {"images", images().size()}});
  // The captured pointer keeps the composer alive until then; shared_from_this() needs a
  // shared_ptr to own it already.
  platform::RunLoop::performOnMain([self = shared_from_this()] { self->finish(Result::Cancelled); },
                                   platform::RunLoop::Wait::No);
}

}  // namespace devices
