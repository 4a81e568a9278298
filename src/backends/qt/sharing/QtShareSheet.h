#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sharing/ShareSheet.h"

class QImage;

namespace qtbackend {

// The share sheet of the desktop: a dialog in the app's style listing what can be done with
// the items — save to the Pictures folder, copy to the clipboard, open in the default viewer,
// post to the networks the user has accounts of — and the app's eligible activities. Closing
// it without a choice reports no type and not completed.
class QtShareSheet : public platform::ShareSheet,
                     public std::enable_shared_from_this<QtShareSheet> {
 public:
  QtShareSheet(platform::ActivityItems items,
               std::vector<std::shared_ptr<platform::Activity>> activities);
  void present(bool animated, std::function<void()> presented) override;

  struct Choice {
    std::string type;
    std::string title;
    std::function<void()> run;
  };
  // What the dialog offers for the items, in order.
  std::vector<Choice> choices();

 private:
  std::shared_ptr<const platform::Image> firstImage() const;
  std::optional<std::string> firstText() const;
  void saveToPictures();
  void copyToClipboard();
  void openInViewer();
  void post(const std::string& type, const std::string& network);
};

}  // namespace qtbackend
