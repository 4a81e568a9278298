/*
 * Writes the prepared post to the event log when presented, then hands a cancelled result to the
 * main run loop instead of reporting it within present(). The log is held by reference and must
 * outlive the composer.
 */
#include "backends/headless/RecordingComposer.h"

#include "backends/headless/EventLog.h"
#include "platform/RunLoop.h"

namespace headless {

RecordingComposer::RecordingComposer(EventLog& events, std::string serviceType)
    : Composer(std::move(serviceType)), events_(events) {}

void RecordingComposer::present(bool) {
  events_.write("share", {{"kind", "post"},
                          {"service", serviceType()},
                          {"text", initialText()},
                          {"urls", urls()},
                          {"images", images().size()}});
  // The captured pointer keeps the composer alive until the result is delivered.
  platform::RunLoop::performOnMain([self = shared_from_this()] { self->finish(Result::Cancelled); },
                                   false);
}

}  // namespace headless
