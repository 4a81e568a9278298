#pragma once

#include <string>

#include "platform/ui/AlertView.h"

// The rate-this-app prompt: counts runs in the user defaults and, when due, asks once at a
// ghost's death.
bool ReviewRequestShouldAsk();
bool ReviewRequestCountSession();
void ReviewRequestShowAlert();

// Where the user reviews this app: the page the user defaults or the bundle's information
// name as ReviewRequestPageURL, else the store page made from the ReviewRequestStoreHost and
// ReviewRequestStoreId settings.
std::string ReviewRequestStoreURL();

class ReviewRequestDelegate : public platform::AlertViewDelegate {
 public:
  void alertViewDidDismiss(platform::AlertView& alert, int buttonIndex) override;

  // The prompt shown last, while it is on screen.
  std::weak_ptr<platform::AlertView> shown;
};
