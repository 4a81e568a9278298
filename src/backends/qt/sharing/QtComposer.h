#pragma once

#include <memory>
#include <string>

#include "platform/sharing/Composer.h"
#include "platform/sharing/SocialAccount.h"

namespace qtbackend {

// The post composer of the desktop: a dialog with the picture, an editable text and the
// links; "Post" sends it with the user's account and tells Done once the network accepted
// it, Cancelled otherwise.
class QtComposer : public platform::Composer, public std::enable_shared_from_this<QtComposer> {
 public:
  // A composer for the service when the user has an account of it, else nullptr and why.
  static std::shared_ptr<platform::Composer> create(const std::string& serviceType,
                                                    std::string* error);

  QtComposer(std::string serviceType, platform::SocialAccount account);
  void present(bool animated) override;

 private:
  platform::SocialAccount account_;
};

}  // namespace qtbackend
