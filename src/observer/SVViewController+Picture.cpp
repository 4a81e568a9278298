/*
 * Takes a picture from the button press to the share screen. The two actions only raise the
 * take-picture flag; pictureTook, handed the finished picture, lowers it, moves to the main
 * thread, lays the overlay over the picture and pushes the share controller.
 */
#include <opencv2/imgproc.hpp>

#include "observer/SVViewController.h"
#include "platform/exec/RunLoop.h"
#include "platform/exec/SharedSelf.h"
#include "platform/imaging/ImageFilters.h"
#include "platform/system/AppEvents.h"
#include "platform/system/Bundle.h"
#include "platform/system/Log.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Storyboard.h"
#include "sharing/SVShareViewController.h"

namespace {

// The overlay is drawn for the observer's picture size; other camera sizes get it stretched.
std::shared_ptr<const platform::Image> loadOverlay(cv::Size pictureSize) {
  auto path = platform::Bundle::main().pathForResource("images/REF_SHARING_IMAGE", "png");
  std::string refused;
  auto loaded = path ? platform::Image::fromFile(*path, &refused) : std::nullopt;
  // `refused` is still empty when the file was not found at all, and the warning then ends without
  // a reason in brackets.
  if (!loaded) {
    platform::Log::system("WARNING: sharing overlay missing, pictures are shared without it" +
                          (refused.empty() ? "" : " (" + refused + ")"));
    return nullptr;
  }
  if (loaded->pixels().size() == pictureSize)
    return std::make_shared<const platform::Image>(*loaded);
  cv::Mat resized;
  cv::resize(loaded->pixels(), resized, pictureSize, 0, 0, cv::INTER_AREA);
  return std::make_shared<const platform::Image>(resized);
}

}  // namespace

void SVViewController::takePicture(platform::Control&) { setTakePicture(true); }

void SVViewController::takePic(platform::Control&) { setTakePicture(true); }

void SVViewController::pictureTook(const std::shared_ptr<const platform::Image>& image) {
  // Lowered before any check, so the request is over even when no share screen can be shown.
  setTakePicture(false);
  if (!platform::RunLoop::isMainThread()) {
    // The frame path waits here until the share screen is on screen.
    const auto weak = platform::weakSelf(this);
    platform::RunLoop::performOnMain(
        [weak, image] {
          // Calls the same method again, this time past the thread check; the captured `image`
          // keeps the picture alive until then.
          if (auto screen = weak.lock()) screen->pictureTook(image);
        },
        platform::RunLoop::Wait::UntilDone);
    return;
  }
  if (!image || !storyboard() || !navigationController()) return;
  auto share = std::dynamic_pointer_cast<SVShareViewController>(storyboard()->instantiate("share"));
  if (!share) return;
  share->imagePreviewCapture = image;
  // A failed load leaves `overlay` null: this picture is shared bare and the next one tries the
  // file again.
  if (!overlay) overlay = loadOverlay(image->pixels().size());
  share->image = overlay ? std::make_shared<const platform::Image>(
                               platform::ImageFilters::sourceAtopCompositing(*overlay, *image))
                         : image;
  // Null when the latest frame saw no ghost; the event then carries a null id.
  share->ghost = ghostInfo();
  platform::AppEvents::record(
      "picture",
      {{"ghost", share->ghost ? nlohmann::json(share->ghost->id()) : nlohmann::json(nullptr)}},
      share->image);
  navigationController()->pushViewController(share, true);
}
