#pragma once

#include <memory>
#include <string>

#include "platform/sharing/Composer.h"
#include "platform/sharing/SocialAccount.h"

class QDialog;

namespace qtbackend {

struct ComposerDialog;

// The post composer of the desktop: a dialog with the picture, an editable text and the
// links; "Post" sends it with the user's account and tells Done once the network accepted
// it, Cancelled otherwise.
class QtComposer : public platform::Composer, public std::enable_shared_from_this<QtComposer> {
 public:
  // A composer for the service when the user has an account of it, else nullptr and why.
  [[nodiscard]] static std::shared_ptr<platform::Composer> create(const std::string& serviceType,
                                                                  std::string* error);

  QtComposer(std::string serviceType, platform::SocialAccount account);
  void present(bool animated) override;

 private:
  void connectButtons(const ComposerDialog& shown);
  // Sends the post as the user left it; the buttons wait for the network's answer.
  void send(const ComposerDialog& shown);
  // On main, the network's answer: done once it accepted the post, and the dialog closed; a
  // refusal said in the dialog, which lets the user try again or cancel; cancelled when the
  // dialog was closed meanwhile.
  void answered(QDialog* stillShown, const ComposerDialog& shown, bool accepted,
                const std::string& why);

  platform::SocialAccount account_;
};

}  // namespace qtbackend
