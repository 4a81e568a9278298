/*
 * Builds the rows of the journal's screens and shows a long list of them one page at a time. A
 * PagedRows keeps the index of its first row and a maker callback; showing a list or turning a
 * page changes that state, and layout() then throws the visible rows away and makes them again.
 * Rows therefore exist only for the current page, and anything a row must remember has to live
 * with the maker's owner.
 */
#include "review/JournalRows.h"

#include <algorithm>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Theme.h"
#include "review/JournalText.h"

namespace review {
namespace {

using platform::Rect;
namespace theme = platform::theme;

constexpr float kLeadWidth = 58;
constexpr float kPictureWidth = 44;
constexpr float kGap = 6;
constexpr float kPagingHeight = 32;

// A text of a row that is a button: the button says it, so the screen reader hears it once.
class RowLabel final : public platform::Label {
 public:
  // When silent, the name is empty and the label is still drawn as usual.
  RowLabel(const Rect& frame, bool silent) : Label(frame), silent_(silent) {}
  std::string accessibleName() const override {
    return silent_ ? std::string() : Label::accessibleName();
  }

 private:
  bool silent_;
};

void addTexts(platform::View& row, const RowContent& content, bool silent) {
  const float h = row.bounds().height();
  // The picture's width and one more gap are taken off only when there is a picture. A row 300
  // wide leaves the text 180 with one, from 58 to 238 with the picture at 250, and 230 without.
  const float textWidth =
      row.bounds().width() - kLeadWidth - 2 * kGap - (content.picture ? kPictureWidth + kGap : 0);
  auto lead = std::make_shared<RowLabel>(Rect(kGap, 0, kLeadWidth - kGap, h), silent);
  lead->setText(content.lead);
  lead->setFont(platform::Font{12, false, true});
  lead->setTextColor(theme::kTextDim);
  lead->setNumberOfLines(2);
  row.addSubview(lead);
  auto what = std::make_shared<RowLabel>(Rect(kLeadWidth, 0, textWidth, h), silent);
  what->setText(content.text);
  what->setFont(platform::Font{13, false, false});
  what->setTextColor(theme::kText);
  what->setNumberOfLines(2);
  row.addSubview(what);
  if (content.picture) {
    auto picture = std::make_shared<platform::ImageView>(
        Rect(row.bounds().width() - kPictureWidth - kGap, 3, kPictureWidth, h - 6));
    picture->setImage(content.picture);
    row.addSubview(picture);
  }
}

}  // namespace

std::shared_ptr<platform::View> makeRow(const Rect& frame, const RowContent& content,
                                        std::function<void()> pressed) {
  if (!pressed) {
    auto row = std::make_shared<platform::View>(frame);
    row->setBackgroundColor(theme::kPanel);
    row->setCornerRadius(8);
    addTexts(*row, content, false);
    return row;
  }
  auto row = std::make_shared<platform::Button>(frame);
  // The button's label joins both texts, which is why addTexts is then told to keep its labels
  // silent.
  row->setAccessibilityLabel(content.lead + ", " + content.text);
  row->addTouchUpInside([pressed = std::move(pressed)](platform::Control&) { pressed(); });
  addTexts(*row, content, true);
  return row;
}

std::shared_ptr<PagedRows> PagedRows::add(platform::View& root, const Rect& area, float rowHeight,
                                          const Paging& paging) {
  auto paged = std::shared_ptr<PagedRows>(new PagedRows());
  paged->rowHeight_ = rowHeight;
  // The paging strip is set aside even while both buttons are hidden, so rows do not move when one
  // appears.
  const float rowsHeight = area.height() - kPagingHeight - kGap;
  // Only whole rows count: an area 400 high leaves 362 for rows, and at 60 each that is 6. At
  // least one row is kept, since a page of none would show nothing and could not be turned.
  paged->perPage_ = std::max<std::size_t>(1, static_cast<std::size_t>(rowsHeight / rowHeight));
  paged->rows_ =
      std::make_shared<platform::View>(Rect(area.x(), area.y(), area.width(), rowsHeight));
  root.addSubview(paged->rows_);
  const float half = (area.width() - kGap) / 2;
  const float y = area.y() + area.height() - kPagingHeight;
  paged->earlier_ = platform::addNamedSubview<platform::Button>(
      root, paging.earlierName, Rect(area.x(), y, half, kPagingHeight));
  paged->later_ = platform::addNamedSubview<platform::Button>(
      root, paging.laterName, Rect(area.x() + half + kGap, y, half, kPagingHeight));
  // The buttons are held by this object, so a strong pointer in their callbacks would be a cycle
  // that never frees it. The caller must keep the returned pointer: once it is gone, the buttons
  // do nothing.
  const std::weak_ptr<PagedRows> weak = paged;
  for (const auto& [button, title, forward] :
       {std::tuple{paged->earlier_, paging.earlierTitle, false},
        std::tuple{paged->later_, paging.laterTitle, true}}) {
    button->setTitle(text(title));
    button->setFont(platform::Font{14, true, false});
    button->addTouchUpInside([weak, forward = forward](platform::Control&) {
      if (auto self = weak.lock()) self->turn(forward);
    });
  }
  paged->layout();
  return paged;
}

// If the list shrank, steps back by whole pages until the first row exists: with 6 a page, first
// row 12 and 12 rows left, it goes to 6. An empty list ends at 0.
void PagedRows::show(std::size_t count, RowMaker maker) {
  count_ = count;
  maker_ = std::move(maker);
  while (first_ > 0 && first_ >= count_) first_ -= std::min(first_, perPage_);
  layout();
}

// Moves by whole pages, so first_ stays a multiple of perPage_; at either end it stays where it
// is.
void PagedRows::turn(bool forward) {
  if (forward && first_ + perPage_ < count_) first_ += perPage_;
  if (!forward && first_ > 0) first_ -= std::min(first_, perPage_);
  layout();
}

void PagedRows::layout() {
  while (!rows_->subviews().empty()) rows_->subviews().back()->removeFromSuperview();
  const std::size_t end = std::min(count_, first_ + perPage_);
  // Before the first show() there is no maker and no row is made. A maker may also answer null,
  // which leaves that row's place empty, as the position comes from the index. Each row is a gap
  // shorter than rowHeight_, which makes the space between rows.
  for (std::size_t i = first_; i < end && maker_; ++i) {
    const float y = static_cast<float>(i - first_) * rowHeight_;
    if (auto row = maker_(i, Rect(0, y, rows_->bounds().width(), rowHeight_ - kGap))) {
      rows_->addSubview(row);
    }
  }
  earlier_->setHidden(first_ == 0);
  later_->setHidden(end >= count_);
}

}  // namespace review
