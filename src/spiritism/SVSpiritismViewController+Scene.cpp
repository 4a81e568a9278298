#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/ui/Theme.h"
#include "spiritism/SVSpiritismArt.h"
#include "spiritism/SVSpiritismViewController.h"

// The spiritism scene, under the navigation bar: the answer panel with the NO-to-YES scale at
// the top, the level graph in the middle, and the record button at the heart of the board's
// alphabet below.

namespace {

using platform::Color;
using platform::Rect;

const Color kFrameGold = Color::rgb(0.55f, 0.43f, 0.24f);
const Color kPanelDark = Color::rgb(0.06f, 0.04f, 0.07f);
const Color kCandleText = Color::rgb(1.0f, 0.87f, 0.62f);
const Color kDimText = Color::rgb(0.68f, 0.6f, 0.5f);

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

std::shared_ptr<platform::Label> addLabel(platform::View& parent, const std::string& name,
                                          const Rect& frame, platform::Font font,
                                          const Color& color) {
  auto label = platform::addNamedSubview<platform::Label>(parent, name, frame);
  label->setFont(font);
  label->setTextColor(color);
  label->setAlignment(platform::TextAlignment::Center);
  return label;
}

// A dark panel in a thin gold frame.
std::shared_ptr<platform::View> addFramedPanel(platform::View& parent, const std::string& name,
                                               const Rect& frame, float radius) {
  // The border goes in first and is one point larger on each side, so the panel covers all but a
  // thin rim: the 296 by 132 result panel at (12, 54) gets a 298 by 134 border at (11, 53). The
  // two are siblings, so moving the returned panel leaves its border where it was.
  auto border = platform::addNamedSubview<platform::View>(
      parent, name + "Frame",
      Rect(frame.x() - 1, frame.y() - 1, frame.width() + 2, frame.height() + 2));
  border->setBackgroundColor(kFrameGold);
  border->setCornerRadius(radius + 1);
  auto panel = platform::addNamedSubview<platform::View>(parent, name, frame);
  panel->setBackgroundColor(kPanelDark);
  panel->setCornerRadius(radius);
  return panel;
}

}  // namespace

void SVSpiritismViewController::loadScene(platform::View& root) {
  const auto& art = SVSpiritismArt::shared();
  setTitle(text("spiritism_title"));
  root.setBackgroundColor(platform::theme::kBackground);
  auto board = platform::addNamedSubview<platform::ImageView>(
      root, "board", Rect(0, 0, platform::kScreenSize.width, platform::kScreenSize.height));
  board->setImage(art.board);
  board->setUserInteractionEnabled(false);

  // The answer, its percentage and the scale with its cursor.
  viewResult = addFramedPanel(root, "viewResult", Rect(12, 54, 296, 132), 10);
  viewResult->setHidden(true);
  lblAccurency =
      addLabel(*viewResult, "lblAccurency", Rect(8, 6, 280, 40), {28, true, false}, kCandleText);
  // "No question detected" and the missing microphone's hint take two smaller lines.
  lblAccurency->setMinimumScaleFactor(0.5f);
  lblPercent =
      addLabel(*viewResult, "lblPercent", Rect(0, 44, 296, 20), {14, false, false}, kDimText);
  // The answer is said as it comes, wherever the reader's focus is.
  lblAccurency->setAccessibilityLive(true);
  lblPercent->setAccessibilityLive(true);
  addLabel(*viewResult, "noCaption", Rect(2, 83, 36, 22), {13, true, false},
           Color::rgb(0.9f, 0.35f, 0.3f))
      ->setText(text("spiritism_scale_no"));
  imgSlide = platform::addNamedSubview<platform::ImageView>(*viewResult, "imgSlide",
                                                            Rect(38, 76, 220, 36));
  imgSlide->setImage(art.slideScale);
  addLabel(*viewResult, "yesCaption", Rect(258, 83, 36, 22), {13, true, false},
           Color::rgb(0.4f, 0.9f, 0.55f))
      ->setText(text("spiritism_scale_yes"));
  imgSlideCursor = platform::addNamedSubview<platform::ImageView>(*viewResult, "imgSlideCursor",
                                                                  Rect(0, 0, 22, 46));
  imgSlideCursor->setImage(art.slideCursor);
  imgSlideCursor->setCenter({imgSlide->frame().midX(), imgSlide->frame().midY()});

  // The level curve and, after the recording, the two walks over it.
  const Rect graphFrame(10, 196, 300, 196);
  addFramedPanel(root, "graphPanel", graphFrame, 8);
  graph = platform::addNamedSubview<KRGraphView>(root, "graph", graphFrame);
  graph->awakeFromNib();

  const Rect recFrame(116, 420, 88, 88);
  butRec = platform::addNamedSubview<platform::Button>(root, "butRec", recFrame);
  butRec->setBackgroundImage(art.recordButton);
  butRec->setBordered(false);
  butRec->setAccessibilityLabel(text("spiritism_record_name"));
  butRec->setShortcut("R");
  viewRecMask = platform::addNamedSubview<platform::View>(root, "viewRecMask", recFrame);
  viewRecMask->setCornerRadius(6);
  viewRecMask->setUserInteractionEnabled(false);
  viewRecMask->setHidden(true);
  addLabel(root, "recCaption", Rect(30, 516, 260, 18), {11, false, false}, kDimText)
      ->setText(text("spiritism_prompt"));

  const auto weak = platform::weakSelf(this);
  butRec->addTouchUpInside([weak](platform::Control& sender) {
    if (auto screen = weak.lock()) screen->pressRec(sender);
  });
}
