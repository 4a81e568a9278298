#pragma once

#include <QAccessibleWidget>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Accessibility.h"

namespace qtbackend {

class DesktopWindow;

// The painted window as Qt's accessibility sees it: the window widget, with one child per
// control and text of the app's screen (or of its alert or help), in reading order, and last,
// once something was announced, a notification child that holds the latest announcement.
// Children are made on first demand and kept while the window lives; one whose thing has left
// the screen answers that it is no longer valid.
//
// Painted screens tell the toolkit nothing, so update() compares the window with its last
// look and sends what a reader listens to: the focus moving to a child, a value changing, and
// as announcements the news of the app's window (AccessibleNews).
class QtAccessibleWindow : public QAccessibleWidget {
 public:
  explicit QtAccessibleWindow(DesktopWindow* window);
  ~QtAccessibleWindow() override;

  // Makes Qt ask this class for every DesktopWindow.
  static void install();
  // The one for `window`, made when a screen reader listens; none otherwise.
  static QtAccessibleWindow* listenedTo(DesktopWindow* window);
  // Where the events go instead of the toolkit's accessibility (which drops them while no
  // reader listens): a test's listener; none to put the toolkit back.
  using Listener = void (*)(QAccessibleEvent* event);
  static void setListener(Listener listener);

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

  // Sends what changed since the last call.
  void update();
  // Says `text` unasked, as the notification child's name shown anew.
  void announce(const QString& text);
  const QString& announcement() const { return announcement_; }

  // The current element a child stands for; none when it has left the screen.
  std::optional<platform::AccessibleElement> element(const std::string& key) const;
  QRect globalRect(const platform::Rect& frame) const;
  // A child's action or new level, done as the keys do it, then seen on screen and told.
  bool press(const std::string& key);
  bool step(const std::string& key, int steps);
  bool setLevel(const std::string& key, float level);

 private:
  DesktopWindow* desktop() const;
  std::vector<platform::AccessibleElement> elements() const;
  QAccessibleInterface* childFor(const std::string& key) const;
  static void tell(QAccessibleEvent& event);
  void tellFocus(const std::vector<platform::AccessibleElement>& all);
  void tellLevels(const std::vector<platform::AccessibleElement>& all);

  mutable std::map<std::string, QAccessibleInterface*> children_;
  QAccessibleInterface* announcer_;
  QString announcement_;
  platform::AccessibleNews news_;
  std::string focused_;                  // the key of the focused child at the last look
  std::map<std::string, float> levels_;  // the levels at the last look, by key
};

}  // namespace qtbackend
