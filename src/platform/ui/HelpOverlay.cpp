/*
 * Builds the help's text and draws it as a centred panel over a dimmed screen. The lines come from
 * the key table first, then from the controls Tab can reach on the screen given. draw gets its
 * rectangles from layout, which depends only on the number of lines, so the two agree as long as
 * both use the same count.
 */
#include "platform/ui/HelpOverlay.h"

#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/ui/FocusRing.h"
#include "platform/ui/KeyTable.h"
#include "platform/ui/TextFitting.h"
#include "platform/ui/Theme.h"
#include "platform/ui/ViewController.h"

namespace platform {
namespace {

constexpr float kLineHeight = 30;
constexpr float kMargin = 16;

}  // namespace

std::vector<std::string> HelpOverlay::commonLineKeys() {
  std::vector<std::string> lines;
  for (const KeyInfo& key : keyTable()) {
    // Only neighbouring rows are merged: Space and Return both carry help_press and give one line,
    // but rows sharing a key must stay next to each other in the table. Rows with no help line,
    // such as P, are skipped.
    if (!key.helpLine.empty() && (lines.empty() || lines.back() != key.helpLine)) {
      lines.emplace_back(key.helpLine);
    }
  }
  return lines;
}

std::vector<std::string> HelpOverlay::lines(View& screen) {
  const Bundle& bundle = Bundle::main();
  std::vector<std::string> result;
  for (const auto& key : commonLineKeys()) result.push_back(bundle.localizedText(key));
  // Hidden or disabled controls are not among the stops, so their shortcuts are left out.
  for (const auto& control : FocusRing::stops(screen)) {
    if (control->shortcut().empty()) continue;
    result.push_back(format(bundle.localizedText("help_shortcut"),
                            {control->shortcut(), control->accessibleName()}));
  }
  return result;
}

HelpOverlay::Layout HelpOverlay::layout(std::size_t count) {
  Layout layout;
  // The 36 is the title's 28 points plus a gap of 8, and must match the step from the title to the
  // first line below. Ten lines give 32 + 36 + 300 = 368, which leaves kMargin free under the last
  // one.
  const float height = kMargin * 2 + 36 + kLineHeight * static_cast<float>(count);
  layout.panel = Rect(12, (kScreenSize.height - height) / 2, kScreenSize.width - 24, height);
  layout.title = Rect(layout.panel.x() + kMargin, layout.panel.y() + kMargin,
                      layout.panel.width() - 2 * kMargin, 28);
  float y = layout.title.y() + 36;
  for (std::size_t i = 0; i < count; ++i) {
    layout.lines.emplace_back(layout.title.x(), y, layout.title.width(), kLineHeight);
    y += kLineHeight;
  }
  return layout;
}

void HelpOverlay::draw(Canvas& canvas, const std::vector<std::string>& lines) {
  canvas.fillRect(Rect(0, 0, kScreenSize.width, kScreenSize.height), Color::rgb(0, 0, 0, 0.7f));
  const Layout at = layout(lines.size());
  canvas.fillRoundedRect(at.panel, 12, Color::rgb(0.08f, 0.1f, 0.1f, 0.97f));
  canvas.strokeRoundedRect(at.panel, 12, 1.5f, theme::kPanelBorder);
  canvas.drawText(Bundle::main().localizedText("help_title"), at.title, Font{17, true},
                  theme::kAccent, TextAlignment::Center);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // The text is drawn with the fitted font, not the one asked for, since a long translation may
    // have to shrink to stay in its row.
    const auto fitted = fitText(canvas, lines[i], Font{12, false}, at.lines[i].size, 2, 0.8f);
    canvas.drawText(lines[i], at.lines[i], fitted.font, theme::kText, TextAlignment::Left);
  }
}

}  // namespace platform
