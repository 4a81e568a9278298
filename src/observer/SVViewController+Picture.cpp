#include "observer/SVViewController.h"
#include "platform/AppEvents.h"
#include "platform/RunLoop.h"

void SVViewController::takePicture(platform::Control&) { setTakePicture(true); }

void SVViewController::takePic(platform::Control&) { setTakePicture(true); }

void SVViewController::pictureTook(std::shared_ptr<const platform::Image> image) {
  setTakePicture(false);
  if (!platform::RunLoop::isMainThread()) {
    std::weak_ptr<SVViewController> weak = weakSelf();
    platform::RunLoop::performOnMain([weak, image] {
      if (auto screen = weak.lock()) screen->pictureTook(image);
    }, true);
    return;
  }
  if (!image) return;
  platform::AppEvents::record("picture", {{"ghost", ghostInfo() ? nlohmann::json(ghostInfo()->id())
                                                                  : nlohmann::json(nullptr)}});
}
