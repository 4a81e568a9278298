/*
 * Builds the list of kept sessions and keeps it in step with the disk. loadScene creates the
 * widgets; each appearance runs reload, which reads the store into sessions_ and hands PagedRows a
 * callback that builds rows through sessionRow. A tapped row passes its index to openSession,
 * which pushes a screen for that session's folder. Rows know their session only by its index in
 * sessions_, so the list and the rows must be renewed together, as reload does.
 */
#include "review/JournalViewController.h"

#include <algorithm>
#include <cmath>

#include "journal/JournalSettings.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Theme.h"
#include "review/JournalText.h"
#include "review/SessionViewController.h"

namespace review {
namespace {

using platform::Rect;
namespace theme = platform::theme;

constexpr float kRowHeight = 54;

std::shared_ptr<platform::Label> addText(platform::View& root, const std::string& name,
                                         const Rect& frame, float size,
                                         const platform::Color& color) {
  auto label = platform::addNamedSubview<platform::Label>(root, name, frame);
  label->setFont(platform::Font{size, false, false});
  label->setTextColor(color);
  label->setNumberOfLines(2);
  return label;
}

}  // namespace

// Units are decimal: 819,200 bytes are 819.2 thousands, rounded up to 820 KB, while 1,234,567
// bytes pass the limit and show as 1.2 MB. Zero bytes show as 1 KB.
std::string shownBytes(std::uintmax_t bytes) {
  const auto& bundle = platform::Bundle::main();
  const double kilo = static_cast<double>(bytes) / 1000.0;
  if (kilo < 1000) {
    // A few bytes are still some room taken: never "0 KB".
    return platform::format(text("journal_bytes_kb"),
                            {bundle.localizedDecimal(std::max(1.0, std::ceil(kilo)), 0)});
  }
  return platform::format(text("journal_bytes_mb"), {bundle.localizedDecimal(kilo / 1000, 1)});
}

void JournalViewController::loadScene(platform::View& root) {
  setTitle(text("journal_title"));
  root.setBackgroundColor(theme::kBackground);
  lblSummary = addText(root, "lblSummary", Rect(14, 52, 292, 22), 14, theme::kText);
  lblRemoved = addText(root, "lblRemoved", Rect(14, 76, 292, 34), 12, theme::kWarning);
  rows_ = PagedRows::add(root, Rect(14, 114, 292, 386), kRowHeight,
                         {"butNewer", "journal_newer", "butOlder", "journal_older"});
  butKeepQuestions = platform::addNamedSubview<platform::ToggleButton>(root, "butKeepQuestions",
                                                                       Rect(14, 512, 292, 40));
  butKeepQuestions->setTitle(text("journal_keep_questions"));
  butKeepQuestions->setFont(platform::Font{14, true, false});
  // The switch starts from the stored setting and each tap writes the new state at once, so there
  // is no separate save step.
  butKeepQuestions->setOn(journal::keepQuestions(platform::UserDefaults::standard()));
  butKeepQuestions->addTouchUpInside([](platform::Control& sender) {
    platform::UserDefaults::standard().setBool(journal::kKeepQuestionsKey,
                                               static_cast<platform::ToggleButton&>(sender).isOn());
  });
}

void JournalViewController::viewWillAppear(bool animated) {
  platform::ViewController::viewWillAppear(animated);
  // Reading again at each appearance drops a session that was forgotten on the screen pushed from
  // here.
  reload();
}

void JournalViewController::reload() {
  // Called for its effect: the labels and rows_ exist only once loadScene has run, and reload may
  // be called before the screen is shown.
  view();
  const journal::SessionStore store(storeRoot_);
  sessions_ = store.list();
  std::uintmax_t bytes = 0;
  for (const auto& session : sessions_) bytes += session.bytes;
  if (sessions_.empty()) {
    lblSummary->setText(text("journal_empty"));
  } else {
    // The two texts take different arguments: the one for a single session gets only the size, the
    // other the count and then the size.
    lblSummary->setText(
        sessions_.size() == 1
            ? platform::format(text("journal_summary_one"), {shownBytes(bytes)})
            : platform::format(text("journal_summary"), {sessions_.size(), shownBytes(bytes)}));
  }
  showRemoved(store);
  const auto weak = platform::weakSelf(this);
  // The callback holds the controller weakly, since the controller owns rows_ and a strong hold
  // would keep both alive.
  rows_->show(sessions_.size(), [weak](std::size_t index, const Rect& frame) {
    auto self = weak.lock();
    return self ? self->sessionRow(index, frame) : nullptr;
  });
}

void JournalViewController::showRemoved(const journal::SessionStore& store) {
  const auto removed = store.lastRemoved();
  std::uintmax_t bytes = 0;
  for (const auto& removal : removed) bytes += removal.bytes;
  lblRemoved->setHidden(removed.empty());
  lblRemoved->setText(
      platform::format(text("journal_removed"), {removed.size(), shownBytes(bytes)}));
}

// A start date that cannot be parsed leaves the time empty and puts the folder's name where the
// day would be. An index outside sessions_ throws.
std::shared_ptr<platform::View> JournalViewController::sessionRow(std::size_t index,
                                                                  const Rect& frame) {
  const auto& session = sessions_.at(index);
  const auto date = shownDate(session.startDate);
  std::string what = platform::format(text("journal_session_row"),
                                      {date ? date->day : session.folder.filename().string(),
                                       session.entries, shownBytes(session.bytes)});
  if (!session.ended) what += " · " + text("journal_interrupted");
  const auto weak = platform::weakSelf(this);
  return makeRow(frame, {date ? date->time : std::string(), what, nullptr}, [weak, index] {
    if (auto self = weak.lock()) self->openSession(index);
  });
}

void JournalViewController::openSession(std::size_t index) {
  // An index past the list, or a controller without storyboard or navigation, makes this a silent
  // no-op.
  if (index >= sessions_.size() || !storyboard() || !navigationController()) return;
  auto screen = std::dynamic_pointer_cast<SessionViewController>(
      storyboard()->instantiate("journal_session"));
  if (!screen) return;
  // The session must be set before the push, because the pushed screen fills its widgets from it
  // when its view loads.
  screen->setSession(storeRoot_, sessions_[index].folder);
  navigationController()->pushViewController(screen, true);
}

}  // namespace review
