#include "platform/ui/ViewRenderer.h"

namespace platform {
namespace {

// What is painted over a view's background right after it with opaque pixels: its content and
// its subviews that cover their frames (the live picture and the console under it, say, which
// leave nothing of the screen's background to be seen).
std::vector<Rect> coveredAtOnce(const View& view, double time) {
  std::vector<Rect> covered;
  if (view.drawsOpaquely()) covered.push_back(view.bounds());
  for (const auto& sub : view.subviews()) {
    if (sub->coversFrame(time)) covered.push_back(sub->frame());
  }
  return covered;
}

}  // namespace

void drawViewTree(const View& view, Canvas& canvas, double time) {
  if (view.isHidden() || view.alpha() <= 0) return;
  const Rect frame = view.frame();
  canvas.save();
  canvas.translate(frame.x(), frame.y());
  const float rotation = view.presentedRotation(time);
  const float scale = view.presentedScale(time);
  if (rotation != 0 || scale != 1) {
    // Layer transforms turn and scale about the view's centre.
    canvas.translate(frame.width() / 2, frame.height() / 2);
    if (rotation != 0) canvas.rotate(rotation);
    if (scale != 1) canvas.scale(scale, scale);
    canvas.translate(-frame.width() / 2, -frame.height() / 2);
  }
  if (view.alpha() < 1) canvas.multiplyOpacity(view.alpha());
  const Color& background = view.backgroundColor();
  if (background.alpha > 0) {
    if (view.cornerRadius() > 0) {
      canvas.fillRoundedRect(view.bounds(), view.cornerRadius(), background);
    } else {
      canvas.fillRectUnder(view.bounds(), background, coveredAtOnce(view, time));
    }
  }
  if (view.clipsToBounds()) canvas.clipTo(view.bounds());
  view.draw(canvas);
  for (const auto& sub : view.subviews()) drawViewTree(*sub, canvas, time);
  canvas.restore();
}

}  // namespace platform
