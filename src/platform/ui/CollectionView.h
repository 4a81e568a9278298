#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

// A grid of cells laid out left to right, top to bottom, from a data source; a tap on a cell
// selects its item.
class CollectionView : public View {
 public:
  struct DataSource {
    std::function<int()> numberOfItems;
    std::function<std::shared_ptr<View>(int index)> cellForItem;
  };

  using View::View;

  void setDataSource(DataSource source) { source_ = std::move(source); }
  void setItemSize(Size size) { itemSize_ = size; }
  void setSpacing(float spacing) { spacing_ = spacing; }
  void setDidSelectItem(std::function<void(int index)> action) { didSelect_ = std::move(action); }

  // Asks the data source for every cell again and lays them out.
  void reloadData();
  const std::vector<std::shared_ptr<View>>& cells() const { return cells_; }
  // What a tap on item `index` does.
  void selectItem(int index);

  bool acceptsTouches() const override { return true; }
  void touchEnded(Point p, bool inside) override;

 private:
  int indexAt(Point p) const;

  DataSource source_;
  Size itemSize_{60, 60};
  float spacing_ = 8;
  std::vector<std::shared_ptr<View>> cells_;
  std::function<void(int)> didSelect_;
};

}  // namespace platform
