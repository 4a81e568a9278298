/*
 * Builds the observer's view tree in code, at fixed coordinates on a screen 320 points wide, and
 * connects its buttons. loadScene runs the builders one after another; views that later code
 * moves, hides or animates are stored in members, while captions and decoration are left to the
 * tree alone. connectButtons has to follow addGhostPanel and addConsole, because it dereferences
 * the buttons they make.
 */
#include <array>

#include "observer/SVInstrumentArt.h"
#include "observer/SVViewController.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Theme.h"

// The observer's scene: the live picture fills the upper three quarters of the screen (the
// camera's 3:4 portrait picture), the instruments float over it, and a dark console below
// holds the EMF bars and the buttons.

namespace {

using platform::Rect;
namespace theme = platform::theme;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

// Adds a picture that takes no touches itself. `picture` may be null for a view that gets its
// image later, as imgPreviewCapture does.
std::shared_ptr<platform::ImageView> addPicture(platform::View& root, const std::string& name,
                                                const Rect& frame,
                                                SVInstrumentArt::Picture picture) {
  auto view = platform::addNamedSubview<platform::ImageView>(root, name, frame);
  view->setImage(std::move(picture));
  view->setUserInteractionEnabled(false);
  return view;
}

std::shared_ptr<platform::Label> addLabel(platform::View& root, const std::string& name,
                                          const Rect& frame, float size,
                                          const platform::Color& color,
                                          platform::TextAlignment alignment) {
  auto label = platform::addNamedSubview<platform::Label>(root, name, frame);
  // A plain starting font: callers wanting another style call setFont again on the returned label.
  label->setFont(platform::Font{size, false, false});
  label->setTextColor(color);
  label->setAlignment(alignment);
  return label;
}

// A picture button has no title: its name and key are said by the screen reader, the tooltip
// and the help.
std::shared_ptr<platform::Button> addIconButton(platform::View& root, const std::string& name,
                                                const Rect& frame, SVInstrumentArt::Picture icon,
                                                const std::string& nameKey,
                                                const std::string& shortcut) {
  auto button = platform::addNamedSubview<platform::Button>(root, name, frame);
  button->setBackgroundImage(std::move(icon));
  button->setBordered(false);
  button->setAccessibilityLabel(text(nameKey));
  button->setShortcut(shortcut);
  return button;
}

}  // namespace

void SVViewController::loadScene(platform::View& root) {
  const auto& art = SVInstrumentArt::shared();
  root.setBackgroundColor(theme::kBackground);
  // In the order they lie over each other.
  addLivePicture(root, art);
  addInstruments(root, art);
  addGhostPanel(root, art);
  addSpokenWords(root);
  addConsole(root, art);
  connectButtons();
}

void SVViewController::addLivePicture(platform::View& root, const SVInstrumentArt& art) {
  imgView =
      platform::addNamedSubview<CIImageView>(root, "imgView", Rect(0, 0, 320, kPictureHeight));
  imgView->setBackgroundColor(platform::Color::rgb(0.02f, 0.02f, 0.02f));
  // The viewfinder is inset by 10 points on each side: 300 wide from x 10, it ends at 310 of 320.
  addPicture(root, "viewfinder", Rect(10, 10, 300, kPictureHeight - 20), art.frame);
  imgPreviewCapture = addPicture(root, "imgPreviewCapture", Rect(0, 0, 1, 1), nullptr);
  imgPreviewCapture->setHidden(true);
}

void SVViewController::addInstruments(platform::View& root, const SVInstrumentArt& art) {
  imgRadar = addPicture(root, "imgRadar", Rect(14, 14, 96, 96), art.radarDisc);
  // Centred on the radar: 56 + 6 and 14 + 48 both give 62, across and down. This dot stays hidden
  // as a pattern: manageVie copies its frame and both images into a new dot for each ghost born.
  imgGhostPoint = addPicture(root, "imgGhostPoint", Rect(56, 56, 12, 12), art.radarDot);
  imgGhostPoint->setHighlightedImage(art.radarDotHighlighted);
  imgGhostPoint->setHidden(true);

  addPicture(root, "gauge", Rect(196, 16, 112, 65), art.gauge);
  // Needle and gauge share the middle x 252 (246 + 6 and 196 + 56), so moving one means moving the
  // other.
  imgAiguille = addPicture(root, "imgAiguille", Rect(246, 25, 12, 100), art.needle);
  imgAutoAdjust = addPicture(root, "imgAutoAdjust", Rect(147, 18, 26, 26), art.autoAdjust);
  addLabel(root, "autoAdjustCaption", Rect(120, 46, 80, 14), 9, theme::kWarning,
           platform::TextAlignment::Center)
      ->setText(text("observer_autoAdjust"));

  // The arrows mirror each other, 8 points from either edge: the right one ends at 272 + 40 = 312
  // of 320.
  imgLeftArrow = addPicture(root, "imgLeftArrow", Rect(8, 180, 40, 70), art.leftArrow);
  imgRightArrow = addPicture(root, "imgRightArrow", Rect(272, 180, 40, 70), art.rightArrow);
  // Both start hidden, as no ghost has been placed yet; manageGhostPosition applies the arrow rule
  // on its timer.
  imgLeftArrow->setHidden(true);
  imgRightArrow->setHidden(true);
  imgRadar->setAccessibilityLabel(text("observer_radar"));
  // Where to turn to meet the ghost, said as the arrow comes up.
  for (const auto& [arrow, nameKey] : {std::pair{imgLeftArrow, "observer_ghost_left"},
                                       std::pair{imgRightArrow, "observer_ghost_right"}}) {
    arrow->setAccessibilityLabel(text(nameKey));
    arrow->setAccessibilityLive(true);
  }
}

// The three text lines follow each other without a gap (302, 326, 348, ending at 370) inside the
// panel, which runs from 296 to 380.
void SVViewController::addGhostPanel(platform::View& root, const SVInstrumentArt& art) {
  imgGInfoBG = addPicture(root, "imgGInfoBG", Rect(50, 296, 220, 84), art.panel);
  lblGInfo1 = addLabel(root, "lblGInfo1", Rect(64, 302, 170, 24), 17, theme::kAccent,
                       platform::TextAlignment::Left);
  // Replaces the plain font that addLabel has just set.
  lblGInfo1->setFont(platform::Font{17, true, false});
  lblGInfo1->setNumberOfLines(1);
  lblGInfo2 = addLabel(root, "lblGInfo2", Rect(64, 326, 190, 22), 13, theme::kText,
                       platform::TextAlignment::Left);
  lblGInfo3 = addLabel(root, "lblGInfo3", Rect(64, 348, 190, 22), 13, theme::kText,
                       platform::TextAlignment::Left);
  lblGInfo3->setFont(platform::Font{13, false, true});
  butGInfoCom = addIconButton(root, "butGInfoCom", Rect(236, 302, 28, 28), art.infoBadge,
                              "observer_help_name", "F1");
  // Kept last, when the panel's views have all been made. animatFrequency later takes a hidden
  // lblGInfo3 to mean that there is no frequency to update.
  hideGhostInformation();
}

// Two lines inside the viewfinder's corners, over the picture.
void SVViewController::addSpokenWords(platform::View& root) {
  // Its top 10 points, 370 to 380, overlap the ghost panel; being added later, the words lie over
  // it.
  lblText = addLabel(root, "lblText", Rect(34, 370, 252, 46), 18, theme::kWarning,
                     platform::TextAlignment::Center);
  lblText->setFont(platform::Font{18, true, false});
  lblText->setNumberOfLines(2);
  lblText->setOutlined(true);
}

// The console under the picture.
void SVViewController::addConsole(platform::View& root, const SVInstrumentArt& art) {
  // Reaches from the picture's foot to the screen's foot, so the two meet whatever kPictureHeight
  // is. The bars, captions and buttons are added to the root, not to this view: their coordinates
  // are the screen's, and they have to be added after it to be seen.
  auto console = platform::addNamedSubview<platform::View>(
      root, "console",
      Rect(0, kPictureHeight, platform::kScreenSize.width,
           platform::kScreenSize.height - kPictureHeight));
  console->setBackgroundColor(platform::Color::rgb(0.04f, 0.06f, 0.05f));
  platform::addNamedSubview<platform::View>(root, "consoleEdge", Rect(0, kPictureHeight, 320, 1))
      ->setBackgroundColor(theme::kAccentDim);
  addLabel(root, "emfCaption", Rect(12, 549, 70, 14), 10, theme::kTextDim,
           platform::TextAlignment::Left)
      ->setText(text("observer_emf"));
  // Holds the addresses of the members, so that the loop fills the members themselves; an array of
  // copied pointers would leave them null.
  const std::array bars{&imgEMF1, &imgEMF2, &imgEMF3, &imgEMF4, &imgEMF5, &imgEMF6};
  // Left edges run from 14 to 74 in steps of 12, which leaves 3 points between bars. The height of
  // 40 matters beyond the first look, since animatEMF works out each new height from the current
  // one: at intensity 1 the first tick turns 40 into 30 to 49.
  for (std::size_t i = 0; i < bars.size(); ++i) {
    *bars[i] = addPicture(root, "imgEMF" + std::to_string(i + 1),
                          Rect(14 + 12.0f * static_cast<float>(i), 507, 9, 40), art.emfBar);
  }
  // An unpainted view laid over the six bars, so that a screen reader meets one level instead of
  // six pictures.
  emfMeter_ = platform::addNamedSubview<platform::View>(root, "emfMeter", Rect(12, 505, 72, 58));
  emfMeter_->setAccessibilityLabel(text("observer_emf_level"));
  emfMeter_->setUserInteractionEnabled(false);
  // Needs the six bars and emfMeter_ to exist. Six visible bars of 40 points give 240 / 348 =
  // 0.69, announced as 0.7.
  showEMFLevel();

  // Centred on the screen (128 + 32 = 160) and level with the two smaller buttons: 458 + 32 and
  // 466 + 24 are both 490.
  butCamera = addIconButton(root, "butCamera", Rect(128, 458, 64, 64), art.cameraButton,
                            "observer_camera_name", "P");
  addLabel(root, "cameraCaption", Rect(110, 524, 100, 16), 11, theme::kTextDim,
           platform::TextAlignment::Center)
      ->setText(text("observer_capture"));
  butSpiritism = addIconButton(root, "butSpiritism", Rect(206, 466, 48, 48), art.spiritismButton,
                               "observer_spiritism_name", "A");
  butSettings = addIconButton(root, "butSettings", Rect(262, 466, 48, 48), art.settingsButton,
                              "observer_settings_name", "G");
}

void SVViewController::connectButtons() {
  // The buttons are owned by this screen and keep their handlers, so the handlers hold it weakly;
  // a press that comes after the screen is gone does nothing.
  const auto weak = platform::weakSelf(this);
  butCamera->addTouchUpInside([weak](platform::Control& sender) {
    if (auto screen = weak.lock()) screen->takePicture(sender);
  });
  butSettings->addTouchUpInside([weak](platform::Control&) {
    // prepareForSegue compares this identifier to give the settings screen its `parent`; change
    // both together.
    if (auto screen = weak.lock()) screen->performSegue("cam2set");
  });
  butSpiritism->addTouchUpInside([weak](platform::Control&) {
    // prepareForSegue has no case for this identifier, so the destination is handed nothing from
    // here.
    if (auto screen = weak.lock()) screen->performSegue("cam2spirit");
  });
  butGInfoCom->addTouchUpInside([weak](platform::Control&) {
    auto screen = weak.lock();
    // Help is shown by the navigation controller; without one the press has no effect.
    if (screen && screen->navigationController())
      screen->navigationController()->setHelpShown(true);
  });
}
