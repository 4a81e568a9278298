#include "backends/qt/window/QtAccessibleWindow.h"

#include "backends/qt/window/DesktopWindow.h"

namespace qtbackend {
namespace {

// An element's identity across redraws: its view when it has one (a label keeps its place
// while its text changes), else what it says.
std::string keyOf(const platform::AccessibleElement& element) {
  if (element.view)
    return "view:" + std::to_string(reinterpret_cast<std::uintptr_t>(element.view.get()));
  return "text:" + std::to_string(static_cast<int>(element.role)) + ":" + element.name;
}

QAccessible::Role qtRole(platform::AccessibleElement::Role role) {
  using Role = platform::AccessibleElement::Role;
  switch (role) {
    case Role::Button:
      return QAccessible::Button;
    case Role::Slider:
      return QAccessible::Slider;
    case Role::ProgressBar:
      return QAccessible::ProgressBar;
    case Role::Picture:
      return QAccessible::Graphic;
    case Role::Text:
      break;
  }
  return QAccessible::StaticText;
}

class QtAccessibleElement : public QAccessibleInterface {
 public:
  QtAccessibleElement(const QtAccessibleWindow* window, std::string key)
      : window_(window), key_(std::move(key)) {}

  bool isValid() const override { return window_->element(key_).has_value(); }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return const_cast<QtAccessibleWindow*>(window_); }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QString text(QAccessible::Text t) const override {
    const auto element = window_->element(key_);
    if (!element) return {};
    if (t == QAccessible::Name) return QString::fromStdString(element->name);
    if (t == QAccessible::Value) return QString::fromStdString(element->value);
    return {};
  }
  void setText(QAccessible::Text, const QString&) override {}
  QRect rect() const override {
    const auto element = window_->element(key_);
    return element ? window_->globalRect(element->frame) : QRect();
  }
  QAccessible::Role role() const override {
    const auto element = window_->element(key_);
    return element ? qtRole(element->role) : QAccessible::NoRole;
  }
  QAccessible::State state() const override {
    QAccessible::State state;
    const auto element = window_->element(key_);
    if (!element) {
      state.invisible = true;
      return state;
    }
    const bool control = element->role == platform::AccessibleElement::Role::Button ||
                         element->role == platform::AccessibleElement::Role::Slider;
    state.focusable = control;
    state.focused = element->focused;
    state.disabled = !element->enabled;
    state.readOnly = !control;
    return state;
  }

 private:
  const QtAccessibleWindow* window_;
  std::string key_;
};

QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* window = qobject_cast<DesktopWindow*>(object)) return new QtAccessibleWindow(window);
  return nullptr;
}

}  // namespace

QtAccessibleWindow::QtAccessibleWindow(DesktopWindow* window)
    : QAccessibleWidget(window, QAccessible::Window) {}

QtAccessibleWindow::~QtAccessibleWindow() {
  for (auto& [key, child] : children_) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
  }
}

void QtAccessibleWindow::install() {
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

DesktopWindow* QtAccessibleWindow::desktop() const { return static_cast<DesktopWindow*>(widget()); }

std::vector<platform::AccessibleElement> QtAccessibleWindow::elements() const {
  return platform::accessibleElements(desktop()->appWindow());
}

std::optional<platform::AccessibleElement> QtAccessibleWindow::element(
    const std::string& key) const {
  for (auto& element : elements()) {
    if (keyOf(element) == key) return element;
  }
  return std::nullopt;
}

QRect QtAccessibleWindow::globalRect(const platform::Rect& frame) const {
  return desktop()->globalRect(frame);
}

int QtAccessibleWindow::childCount() const { return static_cast<int>(elements().size()); }

QAccessibleInterface* QtAccessibleWindow::child(int index) const {
  const auto all = elements();
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  const std::string key = keyOf(all[static_cast<std::size_t>(index)]);
  auto& child = children_[key];
  if (!child) {
    child = new QtAccessibleElement(this, key);
    QAccessible::registerAccessibleInterface(child);
  }
  return child;
}

int QtAccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
  const auto all = elements();
  for (std::size_t i = 0; i < all.size(); ++i) {
    auto it = children_.find(keyOf(all[i]));
    if (it != children_.end() && it->second == child) return static_cast<int>(i);
  }
  return -1;
}

QAccessibleInterface* QtAccessibleWindow::childAt(int x, int y) const {
  const int n = childCount();
  for (int i = n - 1; i >= 0; --i) {
    auto* c = child(i);
    if (c && c->rect().contains(x, y)) return c;
  }
  return nullptr;
}

QAccessibleInterface* QtAccessibleWindow::focusChild() const {
  const auto all = elements();
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].focused) return child(static_cast<int>(i));
  }
  return nullptr;
}

QString QtAccessibleWindow::text(QAccessible::Text t) const {
  if (t == QAccessible::Name) return widget()->windowTitle();
  return QAccessibleWidget::text(t);
}

}  // namespace qtbackend
