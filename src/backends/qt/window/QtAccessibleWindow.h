#pragma once

#include <QAccessibleWidget>
#include <map>
#include <string>

#include "platform/ui/Accessibility.h"

namespace qtbackend {

class DesktopWindow;

// The painted window as Qt's accessibility sees it: the window widget, with one child per
// control and text of the app's screen (or of its alert or help), in reading order. Children
// are made on first demand and kept while the window lives; one whose thing has left the
// screen answers that it is no longer valid.
class QtAccessibleWindow : public QAccessibleWidget {
 public:
  explicit QtAccessibleWindow(DesktopWindow* window);
  ~QtAccessibleWindow() override;

  // Makes Qt ask this class for every DesktopWindow.
  static void install();

  int childCount() const override;
  QAccessibleInterface* child(int index) const override;
  int indexOfChild(const QAccessibleInterface* child) const override;
  QAccessibleInterface* childAt(int x, int y) const override;
  QAccessibleInterface* focusChild() const override;
  QString text(QAccessible::Text t) const override;

  // The current element a child stands for; none when it has left the screen.
  std::optional<platform::AccessibleElement> element(const std::string& key) const;
  QRect globalRect(const platform::Rect& frame) const;

 private:
  DesktopWindow* desktop() const;
  std::vector<platform::AccessibleElement> elements() const;

  mutable std::map<std::string, QAccessibleInterface*> children_;
};

}  // namespace qtbackend
