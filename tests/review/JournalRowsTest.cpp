#include <gtest/gtest.h>

#include "platform/ui/Label.h"
#include "review/JournalRows.h"
#include "review/JournalText.h"
#include "support/FakePlatform.h"

namespace {

using platform::Rect;
using review::PagedRows;

TEST(JournalTextTest, SessionTimesReadAsAClockDoes) {
  const struct {
    double seconds;
    const char* shown;
  } cases[] = {{0, "0:00"},     {9.9, "0:09"},     {65, "1:05"},
               {3599, "59:59"}, {3725, "1:02:05"}, {-3, "0:00"}};
  for (const auto& c : cases) EXPECT_EQ(review::clockTime(c.seconds), c.shown) << c.seconds;
}

// The texts of the rows `root` shows, top to bottom.
std::vector<std::string> shownRows(platform::View& root) {
  std::vector<std::string> texts;
  for (const auto& row : root.subviews().front()->subviews()) {
    texts.push_back(*std::static_pointer_cast<platform::Label>(row->subviews()[1])->text());
  }
  return texts;
}

TEST(PagedRowsTest, PagesTurnBothWaysAndTheirButtonsShowWhileThereIsAPage) {
  testing_support::InstalledFakePlatform fake;
  platform::View root(Rect(0, 0, 320, 568));
  // Room for three rows of 50 above the buttons.
  auto paged = PagedRows::add(root, Rect(0, 0, 300, 190), 50, {"up", "k1", "down", "k2"});
  ASSERT_EQ(paged->perPage(), 3u);
  const auto maker = [](std::size_t index, const Rect& frame) {
    return review::makeRow(frame, {"", std::to_string(index), nullptr}, {});
  };
  const auto earlier = root.findByName("up");
  const auto later = root.findByName("down");
  paged->show(7, maker);
  EXPECT_EQ(shownRows(root), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(earlier->isHidden());
  EXPECT_FALSE(later->isHidden());
  std::static_pointer_cast<platform::Button>(later)->tap();
  paged->turn(true);
  EXPECT_EQ(shownRows(root), std::vector<std::string>{"6"});
  EXPECT_TRUE(later->isHidden());
  paged->turn(true);  // no page beyond the last
  EXPECT_EQ(paged->firstShown(), 6u);
  // Fewer rows than the page began at: back to the last page there is.
  paged->show(4, maker);
  EXPECT_EQ(shownRows(root), std::vector<std::string>{"3"});
  std::static_pointer_cast<platform::Button>(earlier)->tap();
  EXPECT_EQ(shownRows(root), (std::vector<std::string>{"0", "1", "2"}));
  EXPECT_TRUE(earlier->isHidden());
  paged->show(0, maker);
  EXPECT_TRUE(shownRows(root).empty());
  EXPECT_TRUE(earlier->isHidden() && later->isHidden());
}

// A row that plays is one button named as a whole; a row that does not is read as its texts.
TEST(PagedRowsTest, APressedRowIsOneNamedButton) {
  testing_support::InstalledFakePlatform fake;
  int pressed = 0;
  auto button = std::dynamic_pointer_cast<platform::Button>(
      review::makeRow(Rect(0, 0, 300, 40), {"0:52", "Word", nullptr}, [&] { ++pressed; }));
  ASSERT_TRUE(button);
  EXPECT_EQ(button->accessibleName(), "0:52, Word");
  for (const auto& text : button->subviews()) EXPECT_EQ(text->accessibleName(), "");
  button->tap();
  EXPECT_EQ(pressed, 1);
  auto plain = review::makeRow(Rect(0, 0, 300, 40), {"0:41", "Seen", nullptr}, {});
  EXPECT_FALSE(std::dynamic_pointer_cast<platform::Control>(plain));
  EXPECT_EQ(plain->subviews()[1]->accessibleName(), "Seen");
}

}  // namespace
