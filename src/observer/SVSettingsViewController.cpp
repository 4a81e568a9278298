/*
 * Builds the settings screen's two captioned sliders and passes their values to and from the
 * observer screen held in `parent`. loadScene makes the sliders and gives them their ranges,
 * viewDidLoad moves them to the observer's current values, and each slider's action writes to the
 * observer and then stores the result. `parent` has to be set before the view loads, as
 * SVViewController::prepareForSegue does: viewDidLoad reads it only once.
 */
#include "observer/SVSettingsViewController.h"

#include "observer/ObserverSettings.h"
#include "observer/SVViewController.h"
#include "platform/exec/SharedSelf.h"
#include "platform/system/Bundle.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"

namespace {

using platform::Rect;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

void addCaption(platform::View& root, const Rect& frame, const std::string& value, float size,
                const platform::Color& color) {
  auto label = std::make_shared<platform::Label>(frame);
  label->setText(value);
  label->setFont(platform::Font{size, false, false});
  label->setTextColor(color);
  root.addSubview(label);
}

}  // namespace

void SVSettingsViewController::loadScene(platform::View& root) {
  namespace theme = platform::theme;
  setTitle(text("settings_title"));
  root.setBackgroundColor(theme::kBackground);
  addCaption(root, Rect(24, 80, 272, 24), text("settings_intensity"), 16, theme::kText);
  slideIntensity = std::make_shared<platform::Slider>(Rect(24, 110, 272, 40));
  slideIntensity->setName("slideIntensity");
  slideIntensity->setRange(observer::kIntensitySetting.low, observer::kIntensitySetting.high);
  slideIntensity->setAccessibilityLabel(text("settings_intensity"));
  root.addSubview(slideIntensity);
  addCaption(root, Rect(24, 180, 272, 24), text("settings_frequency"), 16, theme::kText);
  slideFrequency = std::make_shared<platform::Slider>(Rect(24, 210, 272, 40));
  slideFrequency->setName("slideFrequency");
  slideFrequency->setRange(observer::kFrequencySetting.low, observer::kFrequencySetting.high);
  slideFrequency->setAccessibilityLabel(text("settings_frequency"));
  root.addSubview(slideFrequency);
  addCaption(root, Rect(24, 270, 272, 60), text("settings_hint"), 12, theme::kTextDim);
  // The controller owns the sliders and the sliders keep these handlers, so a shared pointer
  // captured here would keep all of them alive in a ring.
  const auto weak = platform::weakSelf(this);
  slideIntensity->addValueChanged([weak](platform::Control& sender) {
    if (auto self = weak.lock()) self->setIntensity(sender);
  });
  slideFrequency->addValueChanged([weak](platform::Control& sender) {
    if (auto self = weak.lock()) self->setFrequency(sender);
  });
}

void SVSettingsViewController::viewDidLoad() {
  platform::ViewController::viewDidLoad();
  // Without an observer screen the sliders stay where they started, and moving them changes and
  // stores nothing.
  if (!parent) return;
  slideIntensity->setValue(static_cast<float>(parent->intensity()));
  slideFrequency->setValue(static_cast<float>(parent->frequency()));
}

void SVSettingsViewController::setIntensity(platform::Control& sender) {
  if (!parent) return;
  // The cast is unchecked, so this action may be attached to a Slider only.
  parent->setIntensity(static_cast<double>(static_cast<platform::Slider&>(sender).value()));
  // Stores the value read back from the observer rather than the slider's, so what is kept is what
  // the observer holds after its setter has run.
  observer::storeValue(observer::kIntensitySetting, parent->intensity());
}

void SVSettingsViewController::setFrequency(platform::Control& sender) {
  if (!parent) return;
  // This is an upper bound, not a ghost's own frequency: at 0.5, manageVie starts a new ghost
  // somewhere from 0 to 0.5.
  parent->setFrequency(static_cast<double>(static_cast<platform::Slider&>(sender).value()));
  observer::storeValue(observer::kFrequencySetting, parent->frequency());
}
