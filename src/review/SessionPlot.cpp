/*
 * Reduces a session's journal to plot data and draws it. plotOf walks the entries once, collecting
 * EMF levels and closing sight intervals as it goes; setData keeps the result and asks for a
 * redraw. draw then maps seconds and levels into area(), the box left above the caption strip.
 */
#include "review/SessionPlot.h"

#include <algorithm>
#include <optional>

#include "platform/ui/Theme.h"
#include "review/JournalText.h"

namespace review {
namespace {

using platform::Point;
using platform::Rect;
namespace theme = platform::theme;

constexpr float kCaptionHeight = 16;
constexpr float kInset = 6;

// A missing or non-numeric level counts as 0, and others are clamped, so 1.4 becomes 1 and the
// curve stays inside its box.
double levelOf(const nlohmann::json& fields) {
  auto it = fields.find("level");
  if (it == fields.end() || !it->is_number()) return 0;
  return std::clamp(it->get<double>(), 0.0, 1.0);
}

}  // namespace

PlotData plotOf(const journal::Session& session) {
  PlotData data;
  data.length = sessionLength(session);
  std::optional<double> seenSince;
  // Closes the open sight, if there is one; a second end in a row adds nothing.
  const auto endSight = [&](double t) {
    if (seenSince) data.seen.emplace_back(*seenSince, t);
    seenSince.reset();
  };
  for (const auto& entry : session.entries) {
    if (entry.event == "emf") {
      data.emf.emplace_back(entry.t, levelOf(entry.fields));
    } else if (entry.event == "ghost_seen") {
      // A new ghost ends the sight before it: seen at 10 and 25, left at 40 gives (10, 25) and
      // (25, 40).
      endSight(entry.t);
      seenSince = entry.t;
    } else if (entry.event == "ghost_left" || entry.event == "session_end") {
      endSight(entry.t);
    }
  }
  // Closes a sight still open when the journal breaks off without a session_end.
  endSight(data.length);
  return data;
}

SessionPlotView::SessionPlotView(const Rect& frame) : View(frame) {
  setBackgroundColor(theme::kPanel);
  setCornerRadius(8);
  setAccessibilityLabel(text("journal_plot_name"));
  const float w = frame.width();
  const float h = frame.height();
  caption_ = std::make_shared<platform::Label>(
      Rect(kInset, h - kCaptionHeight - 2, w * 0.7f, kCaptionHeight));
  caption_->setText(text("journal_plot_caption"));
  caption_->setFont(platform::Font{11, false, false});
  caption_->setTextColor(theme::kTextDim);
  caption_->setNumberOfLines(1);
  addSubview(caption_);
  length_ = std::make_shared<platform::Label>(
      Rect(w * 0.7f, h - kCaptionHeight - 2, w * 0.3f - kInset, kCaptionHeight));
  length_->setFont(platform::Font{11, false, true});
  length_->setTextColor(theme::kTextDim);
  length_->setAlignment(platform::TextAlignment::Right);
  length_->setNumberOfLines(1);
  addSubview(length_);
}

void SessionPlotView::setData(PlotData data) {
  data_ = std::move(data);
  length_->setText(clockTime(data_.length));
  setNeedsDisplay();
}

// A view of 292 by 92 leaves a box of 280 by 64.
Rect SessionPlotView::area() const {
  return Rect(kInset, kInset, bounds().width() - 2 * kInset,
              bounds().height() - kCaptionHeight - 2 * kInset);
}

void SessionPlotView::draw(platform::Canvas& canvas) const {
  const Rect box = area();
  // At least one second, so an empty session does not divide by zero.
  const double length = std::max(data_.length, 1.0);
  const float bottom = box.y() + box.height();
  const auto x = [&](double t) { return box.x() + static_cast<float>(t / length) * box.width(); };
  for (const auto& [from, to] : data_.seen) {
    const float left = x(from);
    // A very short sight still gets a visible sliver.
    canvas.fillRect(Rect(left, box.y(), std::max(1.5f, x(to) - left), box.height()),
                    theme::kAccentDim);
  }
  canvas.fillRect(Rect(box.x(), bottom, box.width(), 1), theme::kPanelBorder);
  if (data_.emf.empty()) return;
  std::vector<Point> points;
  points.reserve(data_.emf.size());
  for (const auto& [t, level] : data_.emf) {
    // Y grows downwards: with the bottom at 70 and a height of 64, level 0.5 lands at 38.
    points.push_back({x(t), bottom - static_cast<float>(level) * box.height()});
  }
  canvas.strokePolyline(points, 1.5f, theme::kWarning);
}

}  // namespace review
