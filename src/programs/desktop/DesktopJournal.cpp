/*
 * Opens a session folder and a journal in it at construction, hands the journal to the platform as
 * its event sink, and takes it back at destruction. A null journal_ means that nothing is kept:
 * the destructor and recording() test it and then do nothing. Failures go to the system log and
 * leave the object usable.
 */
#include "programs/desktop/DesktopJournal.h"

#include <chrono>
#include <ctime>

#include "journal/JournalSettings.h"
#include "journal/SessionStore.h"
#include "platform/Platform.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/system/UserDefaults.h"
#include "programs/options/LaunchOptions.h"

namespace desktop {

DesktopJournal::DesktopJournal(const LaunchOptions& options) {
  // Moments are timed on the steady clock, so a change of the system's date cannot shift them; the
  // wall clock only dates the session.
  const auto started = std::chrono::steady_clock::now();
  const double date = static_cast<double>(std::time(nullptr));
  journal::SessionStore store(journal::SessionStore::defaultRoot());
  std::string error;
  const auto folder = store.create(date, &error);
  if (!folder) {
    platform::Log::system("journal: " + error);
    return;
  }
  const auto defaults = platform::Platform::current()->userDefaults();
  journal_ = std::make_shared<journal::SessionJournal>(
      *folder,
      [started] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
      },
      journal::SessionStart{journal::isoDateUtc(date), platform::Bundle::main().language(),
                            options.camera, options.sensors},
      journal::SessionJournal::Options{!defaults || journal::keepQuestions(*defaults)});
  if (!journal_->isOpen()) {
    platform::Log::system("journal: " + journal_->openError());
    journal_.reset();
    return;
  }
  platform::Platform::current()->setEventSink(journal_);
  // The default is widened before the shift, which turns megabytes into bytes: 3 would become
  // 3,145,728.
  const auto bound = defaults ? journal::mostBytes(*defaults)
                              : std::uintmax_t{journal::kDefaultMostMegabytes} << 20;
  for (const auto& removed : store.enforceBound(bound, *folder))
    platform::Log::system("journal: removed the old session " + removed.filename().string());
}

DesktopJournal::~DesktopJournal() {
  if (!journal_) return;
  // Detached before end(), so the platform stops feeding a journal that is closing.
  platform::Platform::current()->setEventSink(nullptr);
  journal_->end();
}

void DesktopJournal::recording(bool started, const std::filesystem::path& file) {
  if (journal_) journal_->recording(started, file.string());
}

}  // namespace desktop
