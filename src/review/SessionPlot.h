#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "journal/JournalReader.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace review {

// What a session's plot shows: the EMF level along the session and when a ghost was seen.
struct PlotData {
  double length = 0;                            // seconds
  std::vector<std::pair<double, double>> emf;   // (time, level 0..1)
  std::vector<std::pair<double, double>> seen;  // (from, to): a ghost in sight
};

// A ghost is in sight from its `ghost_seen` until it leaves, the next ghost is seen or the
// session ends.
PlotData plotOf(const journal::Session& session);

// The plot drawn: the level as a line over bands where a ghost was in sight, with a caption
// and the session's length under it.
class SessionPlotView : public platform::View {
 public:
  explicit SessionPlotView(const platform::Rect& frame);

  void setData(PlotData data);
  void draw(platform::Canvas& canvas) const override;

 private:
  // Where the curve goes inside the view.
  platform::Rect area() const;

  PlotData data_;
  std::shared_ptr<platform::Label> caption_;
  std::shared_ptr<platform::Label> length_;
};

}  // namespace review
