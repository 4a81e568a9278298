/*
 * Shows one session, replays its sounds, and exports or forgets it. setSession reads the journal
 * into session_ and timeline_ and has to run before the view loads, since viewDidLoad fills the
 * widgets from them. Rows, listen and chosen_ all refer to a line by its index in timeline_. The
 * alerts answer later, through the two delegates made in the constructor.
 */
#include "review/SessionViewController.h"

#include "journal/JournalReport.h"
#include "journal/SessionStore.h"
#include "platform/exec/SharedSelf.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/UrlOpener.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"

namespace review {
namespace {

// Calls its action when the alert's button `index` is chosen.
class AlertAnswer final : public platform::AlertViewDelegate {
 public:
  AlertAnswer(int index, std::function<void()> action)
      : index_(index), action_(std::move(action)) {}
  void alertViewDidDismiss(platform::AlertView&, int buttonIndex) override {
    // Any other button just closes the alert.
    if (buttonIndex == index_) action_();
  }

 private:
  int index_;
  std::function<void()> action_;
};

}  // namespace

SessionViewController::SessionViewController() {
  // Alerts take their delegate as a weak pointer, so these members keep the answers alive. They
  // capture plain this because the controller owns them.
  forgetAnswer_ = std::make_shared<AlertAnswer>(1, [this] { forget(); });
  // The path is worked out when the button is pressed; at construction no session has been set
  // yet.
  openAnswer_ = std::make_shared<AlertAnswer>(
      1, [this] { (void)platform::UrlOpener::openURL("file://" + reportFile().string()); });
}

std::filesystem::path SessionViewController::reportFile() const {
  return session_.folder / "report.html";
}

void SessionViewController::setSession(std::filesystem::path storeRoot,
                                       std::filesystem::path folder) {
  storeRoot_ = std::move(storeRoot);
  // The folder is read before it is moved from, and session_.folder is set after the assignment
  // that replaces the whole session.
  session_ = journal::readSession(folder);
  session_.folder = std::move(folder);
  timeline_ = timelineOf(session_);
  // An old choice would index into the previous timeline.
  chosen_.reset();
}

void SessionViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  const journal::Entry* start = journal::sessionStart(session_);
  // Without a start entry the date text is empty, shownDate gives nothing, and the title falls
  // back to the folder's name.
  const auto date = shownDate(start ? journal::textField(start->fields, "date") : std::string());
  setTitle(date ? date->day + " " + date->time : session_.folder.filename().string());
  std::string header =
      platform::format(text("journal_session_header"),
                       {session_.entries.size(), clockTime(sessionLength(session_))});
  if (!session_.ended) header += " · " + text("journal_interrupted");
  lblHeader->setText(header);
  plot->setData(plotOf(session_));
  const auto weak = platform::weakSelf(this);
  rows_->show(timeline_.size(), [weak](std::size_t index, const platform::Rect& frame) {
    auto self = weak.lock();
    return self ? self->timelineRow(index, frame) : nullptr;
  });
  showListening();
}

void SessionViewController::viewWillDisappear(bool animated) {
  platform::ViewController::viewWillDisappear(animated);
  replay_.stop();
}

std::shared_ptr<platform::View> SessionViewController::timelineRow(std::size_t index,
                                                                   const platform::Rect& frame) {
  const TimelineLine& line = timeline_.at(index);
  RowContent content{clockTime(line.t), line.what, nullptr};
  if (!line.thumbnail.empty()) {
    // A picture that cannot be loaded leaves the row with its text alone.
    if (auto picture = platform::Image::fromFile(line.thumbnail)) {
      content.picture = std::make_shared<const platform::Image>(std::move(*picture));
    }
  }
  // Lines without a recording get an empty action, so a tap has nothing to play.
  if (line.sound.empty()) return makeRow(frame, content, {});
  const auto weak = platform::weakSelf(this);
  return makeRow(frame, content, [weak, index] {
    if (auto self = weak.lock()) self->listen(index);
  });
}

void SessionViewController::listen(std::size_t index) {
  if (index >= timeline_.size() || timeline_[index].sound.empty()) return;
  // The choice comes first, because both showListening and play read chosen_. A rejected index
  // leaves the earlier choice standing.
  chosen_ = index;
  showListening();
  play();
}

void SessionViewController::play() {
  if (!chosen_) return;
  const platform::PlaybackEdits edits{butHalfSpeed->isOn(), butReversed->isOn(), butLouder->isOn()};
  const auto played = replay_.play(timeline_[*chosen_].sound, edits);
  // A failed replay keeps the choice, so the play button stays enabled and the user can try again.
  if (played.failed()) {
    platform::Log::system("journal: " + played.message());
    lblListening->setText(text("journal_sound_missing"));
  }
}

void SessionViewController::showListening() {
  butPlay->setEnabled(chosen_.has_value());
  lblListening->setText(
      chosen_ ? platform::format(text("journal_listening"), {timeline_[*chosen_].what})
              : text("journal_choose_sound"));
}

void SessionViewController::exportReport() {
  // Writing, the message and the opening all take the path from reportFile(), so they name the
  // same file.
  const auto written = journal::writeReport(session_, reportFile());
  if (written.failed()) {
    platform::Log::system("journal: " + written.message());
    std::make_shared<platform::AlertView>(text("journal_export_failed"), written.message(),
                                          std::weak_ptr<platform::AlertViewDelegate>(),
                                          text("alert_ok"), std::vector<std::string>{})
        ->show();
    return;
  }
  std::make_shared<platform::AlertView>(
      text("journal_exported"),
      platform::format(text("journal_exported_where"), {reportFile().string()}), openAnswer_,
      text("alert_ok"), std::vector<std::string>{text("journal_open_report")})
      ->show();
}

void SessionViewController::askToForget() {
  std::make_shared<platform::AlertView>(
      text("journal_forget_title"), text("journal_forget_message"), forgetAnswer_,
      text("journal_forget_keep"), std::vector<std::string>{text("journal_forget_confirm")})
      ->show();
}

void SessionViewController::forget() {
  // Playback ends before the session's folder is removed. If removal fails, the failure is logged
  // and the screen stays open; otherwise it returns to the previous screen.
  replay_.stop();
  const auto forgotten = journal::SessionStore(storeRoot_).forget(session_.folder);
  if (forgotten.failed()) {
    platform::Log::system("journal: " + forgotten.message());
    return;
  }
  if (auto* navigation = navigationController()) navigation->popViewController(true);
}

}  // namespace review
