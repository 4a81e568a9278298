/*
 * Drives a window by touches and key names and checks what its screens, controls and alerts report
 * back. The screens of a test write their life cycle and control actions into one trace owned by
 * the fixture, so the order can be compared across screens; tests clear it where the loading
 * entries would be in the way. Alerts are looked up in the fake platform's alert center but
 * answered through the window, ahead of the screen behind them. The progress bar and the
 * collection grid are tested alone, without a window.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Accessibility.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/KeyTable.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Storyboard.h"
#include "platform/ui/Window.h"
#include "support/FakePlatform.h"
#include "support/SimulatedTime.h"

namespace {

using platform::Point;
using platform::Rect;

// A screen that records its life cycle and has one button and one slider.
class RecordingScreen : public platform::ViewController {
 public:
  explicit RecordingScreen(std::string name, std::vector<std::string>& trace)
      : name_(std::move(name)), trace_(trace) {}
  void viewDidLoad() override { trace_.push_back(name_ + " didLoad"); }
  void viewWillAppear(bool) override { trace_.push_back(name_ + " willAppear"); }
  void viewDidAppear(bool) override { trace_.push_back(name_ + " didAppear"); }
  void viewWillDisappear(bool) override { trace_.push_back(name_ + " willDisappear"); }
  void viewDidDisappear(bool) override { trace_.push_back(name_ + " didDisappear"); }
  void prepareForSegue(const platform::StoryboardSegue& segue) override {
    trace_.push_back(name_ + " prepare " + segue.identifier);
  }
  std::shared_ptr<platform::Button> button;
  std::shared_ptr<platform::Slider> slider;

 protected:
  // Frames are in the same points the tests tap: the button covers x 10 to 110 and y 100 to 140,
  // the slider x 10 to 232 and y 200 to 240. Moving either one means changing the touch points
  // below.
  void loadScene(platform::View& root) override {
    button = std::make_shared<platform::Button>(Rect(10, 100, 100, 40));
    button->setName("go");
    button->addTouchUpInside([this](platform::Control&) { trace_.push_back(name_ + " tapped"); });
    root.addSubview(button);
    slider = std::make_shared<platform::Slider>(Rect(10, 200, 222, 40));
    slider->addValueChanged([this](platform::Control&) { trace_.push_back(name_ + " slid"); });
    root.addSubview(slider);
  }

 private:
  std::string name_;
  // Held by reference, so it must outlive the screen. WindowTest declares its trace before the
  // storyboard, the navigation and the window, which are therefore destroyed first.
  std::vector<std::string>& trace_;
};

class WindowTest : public testing_support::SimulatedTimeTest {
 protected:
  WindowTest() {
    storyboard.registerScreen("a",
                              [this] { return std::make_shared<RecordingScreen>("a", trace); });
    storyboard.registerScreen("b",
                              [this] { return std::make_shared<RecordingScreen>("b", trace); });
    storyboard.registerSegue("a2b", "b");
    // Comes after the registrations, because it instantiates "a" from the storyboard.
    startOver();
  }
  // A new window on screen "a".
  void startOver() {
    // The trace is not cleared here, so the new screen's loading entries are added to what it
    // already holds.
    navigation = std::make_shared<platform::NavigationController>(storyboard.instantiate("a"));
    window = std::make_shared<platform::Window>(navigation);
    navigation->start();
  }
  // The cast is unchecked: it holds because the storyboard makes nothing but RecordingScreens. Ask
  // again after a push or a pop, as the top screen is then another one.
  RecordingScreen& top() { return static_cast<RecordingScreen&>(*navigation->topViewController()); }
  void tap(Point p) {
    window->touchBegan(p);
    window->touchEnded(p);
  }

  // Declared first among the members, so it is there before the constructor makes the first screen
  // and goes after the window and the screens.
  testing_support::InstalledFakePlatform fake;
  std::vector<std::string> trace;
  platform::Storyboard storyboard;
  std::shared_ptr<platform::NavigationController> navigation;
  std::shared_ptr<platform::Window> window;
};

TEST_F(WindowTest, SeguePushAndBackStepRunTheLifeCycleInOrder) {
  navigation->setNavigationBarHidden(true, false);
  top().performSegue("a2b");
  // The bar has to be shown again before the tap, since its back button is what (20, 20) hits.
  navigation->setNavigationBarHidden(false, false);
  tap({20, 20});  // the bar's back button
  // In both directions the leaving screen's "will" comes before the arriving one's, and its "did"
  // as well. The segue is prepared before "b" loads, and "a" is not loaded a second time on the
  // way back. No simulated time is run, so both transitions must finish inside the calls.
  EXPECT_EQ(trace, (std::vector<std::string>{
                       "a didLoad", "a willAppear", "a didAppear", "a prepare a2b", "b didLoad",
                       "a willDisappear", "b willAppear", "a didDisappear", "b didAppear",
                       "b willDisappear", "a willAppear", "b didDisappear", "a didAppear"}));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_FALSE(window->goBack());  // the root stays
}

TEST_F(WindowTest, TouchesReachButtonsAndSlidersOnlyWhereTheyAre) {
  navigation->setNavigationBarHidden(true, false);
  // Drops the entries of loading and appearing, so that what is left comes from the touches.
  trace.clear();
  tap({50, 120});
  tap({200, 120});  // beside the button
  window->touchBegan({50, 120});
  window->touchMoved({300, 400});
  window->touchEnded({300, 400});  // dragged off: no action
  EXPECT_EQ(trace, (std::vector<std::string>{"a tapped"}));
  // x = 121 is the middle of the slider, 10 + 222 / 2, hence the value 0.5.
  window->touchBegan({10 + 11 + 100, 220});
  window->touchEnded({10 + 11 + 100, 220});
  EXPECT_FLOAT_EQ(top().slider->value(), 0.5f);
  EXPECT_EQ(trace.back(), "a slid");
  top().button->setHidden(true);
  tap({50, 120});
  // Still "a tapped" and "a slid": a hidden button takes no tap even at its old place.
  EXPECT_EQ(trace.size(), 2u);
}

TEST_F(WindowTest, DragsThatStartOnNoControlTurnTheDevice) {
  navigation->setNavigationBarHidden(true, false);
  std::vector<std::pair<float, float>> drags;
  window->setBackgroundDragHandler([&](float dx, float dy) { drags.emplace_back(dx, dy); });
  window->touchBegan({200, 400});
  window->touchMoved({210, 395});
  window->touchMoved({230, 395});
  window->touchEnded({230, 395});
  // Each pair is the step from the touch before, not from the start: (200, 400) to (210, 395)
  // gives (10, -5), then on to (230, 395) gives (20, 0). Lifting the finger at the last point adds
  // no pair.
  EXPECT_EQ(drags, (std::vector<std::pair<float, float>>{{10, -5}, {20, 0}}));
  window->touchBegan({50, 120});  // on the button: a tap, not a drag
  window->touchMoved({60, 125});
  window->touchEnded({60, 125});
  // Where the touch began decides: the move of (10, 5) over the button is not passed to the drag
  // handler.
  EXPECT_EQ(drags.size(), 2u);
}

TEST_F(WindowTest, AlertIsModalAndReportsTheChosenButton) {
  struct Delegate : platform::AlertViewDelegate {
    void alertViewDidDismiss(platform::AlertView&, int index) override { chosen = index; }
    // No button has the index -1, so it stands for "not dismissed yet".
    int chosen = -1;
  };
  auto delegate = std::make_shared<Delegate>();
  auto alert = std::make_shared<platform::AlertView>("Title", "Message", delegate, "Cancel",
                                                     std::vector<std::string>{"One", "Two"});
  alert->show();
  trace.clear();
  tap({50, 120});  // under the alert: nothing
  EXPECT_TRUE(trace.empty());
  EXPECT_EQ(fake->alertCenter().topAlert(), alert);
  // The buttons stack at the foot of the centred panel, the cancel button last: rows of 44
  // points from y = 288 ("One", "Two", then "Cancel").
  tap({160, 398});
  // y = 398 is the middle of the third row, 376 to 420. "Cancel" reports 0 although it is drawn
  // last.
  EXPECT_EQ(delegate->chosen, 0);
  EXPECT_EQ(fake->alertCenter().topAlert(), nullptr);
}

TEST_F(WindowTest, TabWalksTheShownControlsInReadingOrderAndKeysPressThem) {
  navigation->setNavigationBarHidden(true, false);
  auto& screen = *top().view();
  // Above the screen's own button and slider, on the right: first in reading order.
  auto upper = platform::addNamedSubview<platform::Button>(screen, "upper", Rect(200, 60, 80, 30));
  upper->setShortcut("U");
  upper->addTouchUpInside([this](platform::Control&) { trace.push_back("upper tapped"); });
  // At (0, 0) it would be first in the walk if hidden controls counted.
  platform::addNamedSubview<platform::Button>(screen, "hidden", Rect(0, 0, 40, 40))
      ->setHidden(true);
  trace.clear();

  EXPECT_EQ(window->focusedControl(), nullptr);
  EXPECT_FALSE(window->keyPressed("Return"));  // nothing in focus yet
  const std::vector<std::shared_ptr<platform::Control>> order{upper, top().button, top().slider};
  for (const auto& expected : order) {
    EXPECT_TRUE(window->keyPressed("Tab"));
    EXPECT_EQ(window->focusedControl(), expected);
  }
  window->keyPressed("Tab");
  EXPECT_EQ(window->focusedControl(), upper);  // round again
  // From the first control Backtab goes round to the last, the slider.
  window->keyPressed("Backtab");
  EXPECT_EQ(window->focusedControl(), top().slider);
  const float before = top().slider->value();
  // An arrow key moves the slider in focus and fires its value action, the "a slid" expected
  // below.
  EXPECT_TRUE(window->keyPressed("Right"));
  EXPECT_GT(top().slider->value(), before);
  window->keyPressed("Backtab");
  EXPECT_TRUE(window->keyPressed("Return"));
  EXPECT_TRUE(window->keyPressed("Space"));
  // A shortcut works wherever the focus is: here the screen's own button has it, yet "upper" is
  // pressed.
  EXPECT_TRUE(window->keyPressed("U"));
  EXPECT_FALSE(window->keyPressed("Q"));  // no control has it
  // One entry for each of Right, Return, Space and U, in that order; Tab and Backtab leave none.
  EXPECT_EQ(trace, (std::vector<std::string>{"a slid", "a tapped", "a tapped", "upper tapped"}));

  // The help is modal: while it shows, keys do nothing but close it.
  EXPECT_TRUE(window->keyPressed("F1"));
  EXPECT_TRUE(window->isShowingHelp());
  window->keyPressed("U");
  // The same "U" that pressed "upper" before adds no fifth entry now.
  EXPECT_EQ(trace.size(), 4u);
  window->keyPressed("Escape");
  EXPECT_FALSE(window->isShowingHelp());
}

TEST_F(WindowTest, EscapeGoesBackAndAFocusDoesNotOutliveItsScreen) {
  window->keyPressed("Tab");
  ASSERT_NE(window->focusedControl(), nullptr);
  top().performSegue("a2b");
  // The control in focus belongs to "a", which is still on the stack but no longer on top.
  EXPECT_EQ(window->focusedControl(), nullptr);
  // The result tells whether the key did something: true as "b" is popped, false below with only
  // the root left.
  EXPECT_TRUE(window->keyPressed("Escape"));
  EXPECT_EQ(navigation->viewControllers().size(), 1u);
  EXPECT_FALSE(window->keyPressed("Escape"));  // the root has nowhere to go back to
}

// Every key the table gives the app's window acts on a screen pushed over another, with its
// button or its slider in focus (a letter where the button has it as its shortcut).
TEST_F(WindowTest, EveryKeyOfTheAppWindowActs) {
  for (const platform::KeyInfo& key : platform::keyTable()) {
    if (!key.forAppWindow()) continue;
    bool acted = false;
    // Two rounds, because a key may act on one control and not on another; one success is enough.
    for (int tabs : {1, 2}) {
      // A new window for each round: a key may pop the screen or open the help, and the next key
      // would then meet another state.
      startOver();
      top().performSegue("a2b");
      // Set before the key is pressed, so a key with no other meaning still has the button to act
      // on.
      top().button->setShortcut(std::string(key.name));
      for (int i = 0; i < tabs; ++i) window->keyPressed("Tab");
      // keyPressed stands on the left of the "or", so it runs even when an earlier round has
      // already acted.
      acted = window->keyPressed(std::string(key.name)) || acted;
    }
    EXPECT_TRUE(acted) << key.name;
  }
}

TEST_F(WindowTest, KeysAnswerAnAlertReturnTakingItsDefault) {
  struct Delegate : platform::AlertViewDelegate {
    void alertViewDidDismiss(platform::AlertView&, int index) override { chosen = index; }
    int chosen = -1;
  };
  // Buttons on screen: "One" (1), "Two" (2), then "Cancel" (0), the default.
  const struct {
    std::vector<std::string> keys;
    int chosen;
  } cases[] = {{{"Return"}, 0},
               {{"Tab", "Return"}, 1},
               {{"Tab", "Tab", "Space"}, 2},
               {{"Backtab", "Return"}, 2},
               {{"Tab", "Escape"}, 0}};
  for (const auto& c : cases) {
    auto delegate = std::make_shared<Delegate>();
    // The test keeps no pointer to the alert, so showing it must keep it alive until a key
    // dismisses it.
    std::make_shared<platform::AlertView>("Title", "Message", delegate, "Cancel",
                                          std::vector<std::string>{"One", "Two"})
        ->show();
    trace.clear();
    for (const auto& key : c.keys) EXPECT_TRUE(window->keyPressed(key));
    EXPECT_EQ(delegate->chosen, c.chosen) << testing::PrintToString(c.keys);
    EXPECT_EQ(fake->alertCenter().topAlert(), nullptr);
    EXPECT_TRUE(trace.empty());  // nothing behind the alert heard a key
  }
}

// A reader is told unasked of a screen that comes up, an alert and a live text's new words,
// each once; words a live text takes behind an alert are told when it goes.
TEST_F(WindowTest, ReadersAreToldTheNewsOnce) {
  using Strings = std::vector<std::string>;
  auto answer = std::make_shared<platform::Label>(Rect(10, 300, 200, 30));
  answer->setAccessibilityLive(true);
  top().view()->addSubview(answer);
  // One object serves the whole test, since "once" is judged against what its earlier looks have
  // told.
  platform::AccessibleNews news;
  EXPECT_EQ(news.look(*window), Strings{"screen_screen"});  // the bare screen's name key
  EXPECT_EQ(news.look(*window), Strings{});
  answer->setText("YES");
  EXPECT_EQ(news.look(*window), Strings{"YES"});
  EXPECT_EQ(news.look(*window), Strings{});
  auto alert = std::make_shared<platform::AlertView>("Title", "Message",
                                                     std::weak_ptr<platform::AlertViewDelegate>(),
                                                     "OK", std::vector<std::string>{});
  alert->show();
  answer->setText("NO");
  // The label's "NO" is left out while the alert is up.
  EXPECT_EQ(news.look(*window), (Strings{"Title", "Message"}));
  EXPECT_EQ(news.look(*window), Strings{});
  window->keyPressed("Escape");
  // Closing the alert brings out the words held back, without naming the screen again.
  EXPECT_EQ(news.look(*window), Strings{"NO"});
  answer->setHidden(true);
  // Hiding a live text is not news.
  EXPECT_EQ(news.look(*window), Strings{});
}

TEST(ProgressViewTest, ValueIsKeptBetweenZeroAndOne) {
  platform::ProgressView bar;
  // Both calls go past an end of the range, and the exact comparisons hold because the value kept
  // is the bound itself.
  bar.setProgress(1.02f);
  EXPECT_EQ(bar.progress(), 1.0f);
  bar.setProgress(-0.5f);
  EXPECT_EQ(bar.progress(), 0.0f);
}

}  // namespace

namespace {

TEST(CollectionViewTest, LaysOutCellsInRowsAndMapsTapsToItems) {
  platform::CollectionView grid(Rect(0, 0, 200, 200));
  // Three cells of 60 with two gaps of 10 fill the width of 200 exactly, so a row holds three and
  // five items take two rows.
  grid.setItemSize({60, 40});
  grid.setSpacing(10);
  grid.setDataSource({[] { return 5; }, [](int) { return std::make_shared<platform::View>(); }});
  int selected = -1;
  grid.setDidSelectItem([&](int index) { selected = index; });
  grid.reloadData();
  ASSERT_EQ(grid.cells().size(), 5u);
  // Item 2 is the third in its row, at x = 2 * (60 + 10) = 140; item 3 opens the second row, at y
  // = 40 + 10 = 50.
  EXPECT_EQ(grid.cells()[2]->frame(), Rect(140, 0, 60, 40));
  EXPECT_EQ(grid.cells()[3]->frame(), Rect(0, 50, 60, 40));
  // x = 75 lies in column 1 (70 to 130) and y = 60 in row 1 (50 to 90), so the item is 1 * 3 + 1 =
  // 4.
  grid.touchEnded({75, 60}, true);
  EXPECT_EQ(selected, 4);
  // x = 65 falls between column 0, which ends at 60, and column 1, which starts at 70; the earlier
  // selection stays.
  grid.touchEnded({65, 5}, true);  // in the spacing
  EXPECT_EQ(selected, 4);
  grid.reloadData();
  // A second reload replaces the cells; adding to them would leave ten.
  EXPECT_EQ(grid.subviews().size(), 5u);
}

}  // namespace
