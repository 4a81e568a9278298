/*
 * Lays out the session screen and wires its buttons to the controller's actions. loadScene places
 * the header, plot and list, then leaves the playback row and the session buttons to two helpers.
 * Only fixed texts are set here; viewDidLoad fills in what depends on the session.
 */
#include "platform/exec/SharedSelf.h"
#include "platform/ui/Theme.h"
#include "review/SessionViewController.h"

namespace review {
namespace {

using platform::Rect;
namespace theme = platform::theme;

constexpr float kLeft = 14;
constexpr float kWidth = 292;
constexpr float kGap = 6;
constexpr float kRowHeight = 44;

// The type parameter lets plain and toggle buttons share one look while the caller keeps the
// concrete type. titleKey is looked up through text(), so it is a key and not the words shown.
template <typename T>
std::shared_ptr<T> addButton(platform::View& root, const std::string& name, const Rect& frame,
                             const std::string& titleKey) {
  auto button = platform::addNamedSubview<T>(root, name, frame);
  button->setTitle(text(titleKey));
  button->setFont(platform::Font{13, true, false});
  return button;
}

}  // namespace

void SessionViewController::loadScene(platform::View& root) {
  root.setBackgroundColor(theme::kBackground);
  lblHeader =
      platform::addNamedSubview<platform::Label>(root, "lblHeader", Rect(kLeft, 50, kWidth, 18));
  lblHeader->setFont(platform::Font{12, false, false});
  lblHeader->setTextColor(theme::kTextDim);
  lblHeader->setNumberOfLines(1);
  plot = platform::addNamedSubview<SessionPlotView>(root, "plot", Rect(kLeft, 72, kWidth, 92));
  // The list ends at 428, just above lblListening at 432; a taller list would run into it.
  rows_ = PagedRows::add(root, Rect(kLeft, 170, kWidth, 258), kRowHeight,
                         {"butEarlier", "journal_earlier", "butLater", "journal_later"});
  addPlayback(root);
  addSessionButtons(root);
}

void SessionViewController::addPlayback(platform::View& root) {
  lblListening = platform::addNamedSubview<platform::Label>(root, "lblListening",
                                                            Rect(kLeft, 432, kWidth, 20));
  lblListening->setFont(platform::Font{12, false, false});
  lblListening->setTextColor(theme::kText);
  lblListening->setNumberOfLines(1);
  // Four buttons and three gaps fill the width: (292 - 18) / 4 = 68.5, so the columns start at 14,
  // 88.5, 163 and 237.5, and the last ends at 306.
  const float width = (kWidth - 3 * kGap) / 4;
  const auto at = [&](int column) {
    return Rect(kLeft + static_cast<float>(column) * (width + kGap), 456, width, 34);
  };
  butPlay = addButton<platform::Button>(root, "butPlay", at(0), "journal_play");
  // The three switches have no handler: play() reads their state, so a change is heard at the next
  // play.
  butHalfSpeed =
      addButton<platform::ToggleButton>(root, "butHalfSpeed", at(1), "journal_half_speed");
  butReversed = addButton<platform::ToggleButton>(root, "butReversed", at(2), "journal_reversed");
  butLouder = addButton<platform::ToggleButton>(root, "butLouder", at(3), "journal_louder");
  // The controller owns the buttons, so their handlers hold it weakly to avoid a cycle.
  const auto weak = platform::weakSelf(this);
  const auto replay = [weak](platform::Control&) {
    if (auto self = weak.lock()) self->play();
  };
  butPlay->addTouchUpInside(replay);
}

void SessionViewController::addSessionButtons(platform::View& root) {
  const float width = (kWidth - kGap) / 2;
  butExport =
      addButton<platform::Button>(root, "butExport", Rect(kLeft, 500, width, 38), "journal_export");
  butForget = addButton<platform::Button>(
      root, "butForget", Rect(kLeft + width + kGap, 500, width, 38), "journal_forget");
  const auto weak = platform::weakSelf(this);
  butExport->addTouchUpInside([weak](platform::Control&) {
    if (auto self = weak.lock()) self->exportReport();
  });
  // Goes through the question, not straight to forget(), which deletes without asking.
  butForget->addTouchUpInside([weak](platform::Control&) {
    if (auto self = weak.lock()) self->askToForget();
  });
}

}  // namespace review
