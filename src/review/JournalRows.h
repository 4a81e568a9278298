#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

namespace platform {
class Image;
}

namespace review {

// What one row of the journal's screens shows: a short lead (a time, a date) and a text
// beside it, and a picture at its right end when there is one.
struct RowContent {
  std::string lead;
  std::string text;
  std::shared_ptr<const platform::Image> picture;
};

// A row in `frame`. With `pressed` it is a button, named as a whole for screen readers (its
// texts then say nothing of their own); without, its texts are read as they stand.
std::shared_ptr<platform::View> makeRow(const platform::Rect& frame, const RowContent& content,
                                        std::function<void()> pressed);

// The rows of a list a page at a time, in an area of the screen, with a button under them to
// each neighbouring page, shown while there is one.
class PagedRows : public std::enable_shared_from_this<PagedRows> {
 public:
  using RowMaker = std::function<std::shared_ptr<platform::View>(std::size_t index,
                                                                 const platform::Rect& frame)>;
  struct Paging {
    std::string earlierName;  // the buttons' outlet names and the locale keys of their titles
    std::string earlierTitle;
    std::string laterName;
    std::string laterTitle;
  };

  // Rows of `rowHeight` in the top of `area`, the page buttons along its bottom.
  static std::shared_ptr<PagedRows> add(platform::View& root, const platform::Rect& area,
                                        float rowHeight, const Paging& paging);

  // Shows `count` rows made by `maker`, staying on the page shown while it still has rows.
  void show(std::size_t count, RowMaker maker);
  // To the next page (forward) or the one before, if there is one.
  void turn(bool forward);
  std::size_t firstShown() const { return first_; }
  std::size_t perPage() const { return perPage_; }

 private:
  PagedRows() = default;
  void layout();

  std::shared_ptr<platform::View> rows_;
  std::shared_ptr<platform::Button> earlier_;
  std::shared_ptr<platform::Button> later_;
  float rowHeight_ = 0;
  std::size_t perPage_ = 1;
  std::size_t first_ = 0;
  std::size_t count_ = 0;
  RowMaker maker_;
};

}  // namespace review
