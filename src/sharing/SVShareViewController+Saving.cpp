#include "platform/exec/SharedSelf.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/PhotoAlbum.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"
#include "sharing/SVShareViewController.h"

void SVShareViewController::eventSave(platform::Control&) {
  std::string error;
  auto album = platform::PhotoAlbum::create(&error);
  if (!album) {
    imageDidFinishSaving(error, "");
    return;
  }
  const auto weak = platform::weakSelf(this);
  album->saveImage(image ? *image : platform::Image(),
                   [weak, where = album->location()](const std::optional<std::string>& failure) {
                     if (auto self = weak.lock()) self->imageDidFinishSaving(failure, where);
                   });
}

void SVShareViewController::imageDidFinishSaving(const std::optional<std::string>& errorDescription,
                                                 const std::string& where) {
  if (errorDescription) {
    std::make_shared<platform::AlertView>(localized("alert_error"), *errorDescription,
                                          std::weak_ptr<platform::AlertViewDelegate>(),
                                          localized("alert_ok"), std::vector<std::string>{})
        ->show();
  } else {
    // The label may still hold an earlier sheet's result; a save says it saved, and where.
    showStatus(platform::format(localized("share_camera_where"), {where}), 2.0);
  }
  logResult(errorDescription);
}
