#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/SVApplication.h"
#include "ghost/SVGhost.h"
#include "observer/ReviewRequest.h"
#include "observer/SVViewController.h"
#include "platform/exec/SimulatedExecutor.h"
#include "platform/imaging/Image.h"
#include "platform/system/Bundle.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "review/JournalViewController.h"
#include "review/SessionViewController.h"
#include "sharing/SVShareViewController.h"
#include "support/JournalFixture.h"

namespace testing_support {

// Takes a new app on virtual time through every screen, in the bundle's language, and shows
// `visit` the window at each stop (named): the splash with its three steps, the observer with
// the ghost panel and a written word, the keyboard help, the settings, the spiritism screen,
// the share screen with a status, the follow-us panel, an alert, the review prompt, and the
// journal: its kept sessions, then one of them with a word chosen to hear again. Runs on
// a platform without an album, accounts or microphone, so that the screens say so.
inline void tourTheScreens(platform::SimulatedExecutor& time,
                           const std::function<void(const std::string&, SVApplication&)>& visit) {
  const double start = time.now();
  SVApplication app;
  app.launch();
  time.runUntil(start + 6.3);
  visit("splash", app);

  time.runUntil(start + 7.5);
  auto observer = std::dynamic_pointer_cast<SVViewController>(app.navigation().topViewController());
  if (!observer) return;
  const auto ghost = std::make_shared<SVGhost>();
  observer->setGhostInformation(ghost);
  observer->setGhostInformationFreq(ghost);
  observer->_manageSound(platform::Bundle::main().localizedString("1", "", "Friendly"));
  time.runFor(3.1);
  visit("observer", app);
  app.window()->keyPressed("F1");
  visit("help", app);
  app.window()->keyPressed("Escape");

  for (const char* segue : {"cam2set", "cam2spirit"}) {
    app.storyboard().performSegue(segue, *observer);
    time.runFor(0.5);
    visit(app.navigation().topViewController()->screenName(), app);
    app.window()->goBack();
  }

  auto share =
      std::static_pointer_cast<SVShareViewController>(app.storyboard().instantiate("share"));
  share->imagePreviewCapture = std::make_shared<const platform::Image>(
      cv::Mat(cv::Size(32, 32), CV_8UC4, cv::Scalar::all(90)));
  share->image = share->imagePreviewCapture;
  app.navigation().pushViewController(share, false);
  time.runFor(0.5);
  std::static_pointer_cast<platform::Button>(share->view()->findByName("butFacebook"))->tap();
  visit("share", app);
  share->_pressLike(*share->butSave);
  time.runFor(0.5);
  visit("follow", app);
  share->butSave->tap();
  visit("alert", app);
  app.window()->keyPressed("Escape");
  ReviewRequestShowAlert();
  visit("review", app);
  app.window()->keyPressed("Escape");

  const JournalFixture kept;
  auto journal = std::static_pointer_cast<review::JournalViewController>(
      app.storyboard().instantiate("journal"));
  journal->setStoreRoot(kept.root());
  app.navigation().pushViewController(journal, false);
  time.runFor(0.5);
  visit("journal", app);
  journal->openSession(0);
  time.runFor(0.5);
  auto session =
      std::static_pointer_cast<review::SessionViewController>(app.navigation().topViewController());
  session->butHalfSpeed->tap();
  for (std::size_t i = 0; i < session->timeline().size(); ++i) {
    if (session->timeline()[i].sound == kept.wordSound()) session->listen(i);
  }
  visit("journal_session", app);
}

}  // namespace testing_support
