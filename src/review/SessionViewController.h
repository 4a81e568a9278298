#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "journal/JournalReader.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleButton.h"
#include "platform/ui/ViewController.h"
#include "review/JournalRows.h"
#include "review/JournalText.h"
#include "review/SessionPlot.h"
#include "review/SoundReplay.h"

namespace review {

// One kept session: its EMF level and the ghosts in sight along it, its timeline a page at a
// time, and its words and questions heard again (as recorded, at half speed, reversed,
// louder). The session can be exported as a report, or forgotten.
class SessionViewController : public platform::ViewController {
 public:
  SessionViewController();
  std::string screenName() const override { return "journal_session"; }
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;

  // The session to show, a folder of the store at `storeRoot`.
  void setSession(std::filesystem::path storeRoot, std::filesystem::path folder);

  // Chooses the timeline's line `index` to hear, and plays it.
  void listen(std::size_t index);
  // Plays the chosen line again, with the edits the switches say.
  void play();
  // Writes the session's report beside its journal (report.html and its media), then says
  // where, offering to open it.
  void exportReport();
  // Asks whether to forget the session; forgets it and goes back if the user says so.
  void askToForget();
  void forget();

  const std::vector<TimelineLine>& timeline() const { return timeline_; }
  const SoundReplay& replay() const { return replay_; }

  std::shared_ptr<platform::Label> lblHeader;
  std::shared_ptr<platform::Label> lblListening;
  std::shared_ptr<SessionPlotView> plot;
  std::shared_ptr<platform::Button> butPlay;
  std::shared_ptr<platform::ToggleButton> butHalfSpeed;
  std::shared_ptr<platform::ToggleButton> butReversed;
  std::shared_ptr<platform::ToggleButton> butLouder;
  std::shared_ptr<platform::Button> butExport;
  std::shared_ptr<platform::Button> butForget;

 protected:
  void loadScene(platform::View& root) override;

 private:
  void addPlayback(platform::View& root);
  void addSessionButtons(platform::View& root);
  std::shared_ptr<platform::View> timelineRow(std::size_t index, const platform::Rect& frame);
  void showListening();
  std::filesystem::path reportFile() const;

  std::filesystem::path storeRoot_;
  journal::Session session_;
  std::vector<TimelineLine> timeline_;
  std::optional<std::size_t> chosen_;
  std::shared_ptr<PagedRows> rows_;
  SoundReplay replay_;
  std::shared_ptr<platform::AlertViewDelegate> forgetAnswer_;
  std::shared_ptr<platform::AlertViewDelegate> openAnswer_;
};

}  // namespace review
