#include <opencv2/core.hpp>

#include "platform/exec/Clock.h"
#include "platform/exec/SharedSelf.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/Activity.h"
#include "platform/sharing/PhotoAlbum.h"
#include "platform/sharing/ShareSheet.h"
#include "platform/system/DateFormatter.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/ViewSnapshot.h"
#include "sharing/SVShareViewController.h"

namespace {

using platform::Rect;

}  // namespace

void SVShareViewController::shareIt(platform::Control&) {
  auto share = shareButton.lock();
  auto back = backImage.lock();
  auto like = likeButton.lock();
  for (platform::View* v :
       {static_cast<platform::View*>(share.get()), static_cast<platform::View*>(back.get()),
        static_cast<platform::View*>(lblSave.get()), static_cast<platform::View*>(like.get())}) {
    if (v) v->setHidden(true);
  }
  imgPreviewCapture->setImage(image);

  const Rect crop = cropRect();
  std::string error;
  const auto snapshot = platform::ViewSnapshot::render(*view(), &error);

  for (platform::View* v :
       {static_cast<platform::View*>(share.get()), static_cast<platform::View*>(back.get()),
        static_cast<platform::View*>(like.get())}) {
    if (v) v->setHidden(false);
  }
  imgPreviewCapture->setImage(imagePreviewCapture);

  platform::ActivityItems items;
  if (snapshot) {
    items.emplace_back(imageByCropping(*snapshot, crop));
  } else {
    platform::Log::system("WARNING: no snapshot of the screen: " + error);
  }
  items.emplace_back(shareText());
  auto sheet = platform::ShareSheet::create(std::move(items), {}, &error);
  if (!sheet) {
    platform::Log::system("WARNING: the share sheet cannot be shown: " + error);
    return;
  }
  showShareSheetCompletion(sheet);
}

platform::Rect SVShareViewController::cropRect() {
  const Rect bounds = view()->bounds();
  if (ghost) {
    platform::Log::system("Ghost in image");
    return Rect(15, 20, bounds.width() - 30, bounds.height() - 40);
  }
  platform::Log::system("No ghost in image");
  return Rect(10, 10, bounds.width() - 20, bounds.height() - 20);
}

std::string SVShareViewController::shareText() {
  const platform::DateFormatter formatter(localized("partage_initialText_DateFormat"));
  return platform::format(localized("partage_initialText"),
                          {formatter.stringFromDate(platform::Clock::absoluteNow())});
}

std::shared_ptr<const platform::Image> SVShareViewController::imageByCropping(
    const platform::Image& source, const platform::Rect& rect) {
  const cv::Rect wanted(static_cast<int>(rect.x()), static_cast<int>(rect.y()),
                        static_cast<int>(rect.width()), static_cast<int>(rect.height()));
  const cv::Rect area = wanted & cv::Rect(cv::Point(), source.pixels().size());
  if (area.empty()) return std::make_shared<const platform::Image>();
  return std::make_shared<const platform::Image>(source.pixels()(area).clone());
}

void SVShareViewController::showShareSheetCompletion(
    const std::shared_ptr<platform::ShareSheet>& sheet) {
  const auto weak = platform::weakSelf(this);
  std::weak_ptr<platform::ShareSheet> weakSheet = sheet;
  sheet->present(true, [weak, weakSheet] {
    auto presented = weakSheet.lock();
    if (!presented) return;
    presented->setCompletionHandler([weak](const std::optional<std::string>& type, bool completed) {
      logResult(type);
      if (auto self = weak.lock()) self->activityDependantMessages(type, completed);
    });
  });
}

namespace {

// The message that says what an action did: a copy, a viewer or a follow is no picture shared.
std::string messageKey(const std::optional<std::string>& activityType) {
  namespace type = platform::activity_type;
  if (activityType == std::string(type::kSaveToCameraRoll)) return "share_camera";
  if (activityType == std::string(type::kCopyToPasteboard)) return "share_copy";
  if (activityType == std::string(type::kOpenInViewer)) return "share_open";
  return "share_other";
}

// The network a follow-us action was for ("Twitter" of ".likeOnTwitter"), if it was one.
std::optional<std::string> followedNetwork(const std::optional<std::string>& activityType) {
  const std::string follow = ".likeOn";
  const auto at = activityType ? activityType->rfind(follow) : std::string::npos;
  if (at == std::string::npos) return std::nullopt;
  return activityType->substr(at + follow.size());
}

}  // namespace

void SVShareViewController::activityDependantMessages(
    const std::optional<std::string>& activityType, bool completed) {
  std::string key = messageKey(activityType);
  bool authorized = true;
  if (key == "share_camera") {
    auto album = platform::PhotoAlbum::create(nullptr);
    authorized = album && album->authorizationStatus() ==
                              platform::PhotoAlbum::AuthorizationStatus::Authorized;
  }
  if (completed) {
    platform::Log::system("It worked");
  } else {
    platform::Log::system("It didn't work");
    key = platform::format("%@_%@", {key, "fail"});
  }
  if (const auto network = followedNetwork(activityType)) {
    showStatus(
        platform::format(localized(completed ? "share_like_done" : "share_like_fail"), {*network}),
        4.0);
    return;
  }
  if (authorized) {
    showStatus(localized(key), 4.0);
    return;
  }
  std::make_shared<platform::AlertView>(
      localized("share_attention"), localized(platform::format("%@_%@", {key, "not_authorized"})),
      std::weak_ptr<platform::AlertViewDelegate>(), localized("share_close"),
      std::vector<std::string>{})
      ->show();
}
