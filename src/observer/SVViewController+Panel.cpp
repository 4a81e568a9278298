/*
 * Fills, shows and hides the ghost information panel and picks the direction arrow. Its texts come
 * from localisedDictionary, so loadView must have run before a ghost is presented.
 */
#include "observer/SVViewController.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"

std::string SVViewController::localised(const std::string& key) const {
  auto it = localisedDictionary.find(key);
  return it == localisedDictionary.end() ? std::string() : it->second;
}

void SVViewController::setGhostInformation(const std::shared_ptr<SVGhost>& ghost) {
  imgGInfoBG->setHidden(false);
  butGInfoCom->setHidden(false);
  lblGInfo1->setText(ghost->getLocalizedType());
  lblGInfo1->setHidden(false);
  const std::string unit = localised(ghost->age() < 2 ? "GhostInfo_years" : "GhostInfo_year");
  lblGInfo2->setText(platform::format("%@%d%@", {localised("GhostInfo_age"), ghost->age(), unit}));
  lblGInfo2->setHidden(false);
  // Only shown here: setGhostInformationFreq writes the text. Showing it also lets animatFrequency
  // start updating, since that method returns while this label is hidden.
  lblGInfo3->setHidden(false);
}

void SVViewController::setGhostInformationFreq(const std::shared_ptr<SVGhost>& ghost) {
  // "%0.4f", with the decimal separator of the app's language.
  lblGInfo3->setText(
      platform::format("%@%@", {localised("GhostInfo_frequence"),
                                platform::Bundle::main().localizedDecimal(ghost->frequency(), 4)}));
}

void SVViewController::hideGhostInformation() {
  for (platform::View* v :
       std::initializer_list<platform::View*>{imgGInfoBG.get(), butGInfoCom.get(), lblGInfo1.get(),
                                              lblGInfo2.get(), lblGInfo3.get()}) {
    v->setHidden(true);
  }
}

void SVViewController::applyArrowRule(bool seen, int side) {
  // With no ghost seen, side -1 shows the left arrow, 1 the right one and other values neither. A
  // seen ghost hides both.
  imgLeftArrow->setHidden(seen || side != -1);
  imgRightArrow->setHidden(seen || side != 1);
}
