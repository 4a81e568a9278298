/*
 * Paints a view and then its subviews by walking down the tree. Each call moves the canvas to its
 * view's corner between save() and restore(), so subviews inherit the position, transform, opacity
 * and clip, while siblings do not.
 */
#include "platform/ui/ViewRenderer.h"

namespace platform {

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
  // Set before anything is painted, so it covers the background too; 0.5 inside 0.5 shows as 0.25.
  if (view.alpha() < 1) canvas.multiplyOpacity(view.alpha());
  const Color& background = view.backgroundColor();
  if (background.alpha > 0) {
    if (view.cornerRadius() > 0) {
      canvas.fillRoundedRect(view.bounds(), view.cornerRadius(), background);
    } else {
      canvas.fillRect(view.bounds(), background);
    }
  }
  if (view.clipsToBounds()) canvas.clipTo(view.bounds());
  view.draw(canvas);
  for (const auto& sub : view.subviews()) drawViewTree(*sub, canvas, time);
  canvas.restore();
}

}  // namespace platform
