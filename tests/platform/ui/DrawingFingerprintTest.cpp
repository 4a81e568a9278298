#include <gtest/gtest.h>

#include <memory>
#include <opencv2/core.hpp>

#include "platform/imaging/Image.h"
#include "platform/ui/DrawingFingerprint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewRenderer.h"
#include "support/SimulatedTime.h"

namespace {

using platform::Rect;

class DrawingFingerprintTest : public testing_support::SimulatedTimeTest {
 protected:
  DrawingFingerprintTest() {
    root_->addSubview(label_);
    root_->addSubview(picture_);
    label_->setText("EMF");
    picture_->setImage(grey(10));
  }

  static std::shared_ptr<const platform::Image> grey(int level) {
    return std::make_shared<const platform::Image>(cv::Mat(4, 4, CV_8UC1, cv::Scalar(level)));
  }

  std::uint64_t look(double time) const {
    platform::DrawingFingerprint print;
    platform::drawViewTree(*root_, print, time);
    return print.value();
  }

  std::shared_ptr<platform::View> root_ = std::make_shared<platform::View>(Rect(0, 0, 100, 100));
  std::shared_ptr<platform::Label> label_ = std::make_shared<platform::Label>(Rect(10, 10, 50, 20));
  std::shared_ptr<platform::ImageView> picture_ =
      std::make_shared<platform::ImageView>(Rect(10, 40, 40, 40));
};

// A screen looks the same until something on it changes: a text, a picture (a new one, even
// with the same pixels), a view's place, or an animation's moment; its fingerprint follows.
TEST_F(DrawingFingerprintTest, ChangesWhenAndOnlyWhenTheScreenLooksDifferent) {
  const auto before = look(now());
  EXPECT_EQ(look(now()), before);
  EXPECT_EQ(look(now() + 5), before);  // nothing animates

  label_->setText("EMF!");
  const auto newText = look(now());
  EXPECT_NE(newText, before);

  picture_->setImage(grey(10));
  const auto newPicture = look(now());
  EXPECT_NE(newPicture, newText);

  picture_->setFrame(Rect(11, 40, 40, 40));
  const auto moved = look(now());
  EXPECT_NE(moved, newPicture);

  picture_->addAnimation("Spin", {"transform.rotation", 0.0, 1.0, 1.0, 1, false, now()});
  EXPECT_NE(look(now() + 0.25), look(now() + 0.5));
  EXPECT_EQ(look(now() + 2), moved);  // over: drawn as before
}

}  // namespace
