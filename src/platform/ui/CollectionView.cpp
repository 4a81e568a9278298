/*
 * Lays out a data source's cells as a grid and turns a tap into an item index. reloadData rebuilds
 * the cells, and a touch ending inside goes through indexAt to selectItem. A new source, item
 * size, spacing or frame takes effect only at the next reloadData.
 */
#include "platform/ui/CollectionView.h"

#include <algorithm>

namespace platform {

void CollectionView::reloadData() {
  for (auto& cell : cells_) cell->removeFromSuperview();
  cells_.clear();
  const int count = source_.numberOfItems ? source_.numberOfItems() : 0;
  // The last column needs no gap after it, so one spacing is added to the width: 196 points hold
  // (196 + 8) / 68 = 3 default cells.
  const int columns =
      std::max(1, static_cast<int>((frame().width() + spacing_) / (itemSize_.width + spacing_)));
  for (int i = 0; i < count; ++i) {
    auto cell = source_.cellForItem ? source_.cellForItem(i) : nullptr;
    // An empty view stands in, so positions in cells_ stay equal to item indexes.
    if (!cell) cell = std::make_shared<View>();
    const int column = i % columns;
    const int row = i / columns;
    const float x = static_cast<float>(column) * (itemSize_.width + spacing_);
    const float y = static_cast<float>(row) * (itemSize_.height + spacing_);
    cell->setFrame(Rect(x, y, itemSize_.width, itemSize_.height));
    // Cells draw but do not take touches: the collection maps a tap to its item.
    cell->setUserInteractionEnabled(false);
    addSubview(cell);
    cells_.push_back(std::move(cell));
  }
}

int CollectionView::indexAt(Point p) const {
  for (std::size_t i = 0; i < cells_.size(); ++i) {
    if (cells_[i]->frame().contains(p)) return static_cast<int>(i);
  }
  // A tap in a gap gives -1, which selectItem ignores.
  return -1;
}

void CollectionView::selectItem(int index) {
  if (didSelect_ && index >= 0 && index < static_cast<int>(cells_.size())) didSelect_(index);
}

void CollectionView::touchEnded(Point p, bool inside) {
  if (inside) selectItem(indexAt(p));
}

}  // namespace platform
