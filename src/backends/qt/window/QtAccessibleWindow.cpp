/*
 * Presents the app window's elements to screen readers as children of the desktop window. The
 * element list is rebuilt from the live app window at each question, and the child objects hold
 * just a key by which they find their element again. Actions from a reader go through the window
 * to the app, and a change that succeeds calls back into DesktopWindow, which repaints and runs
 * update(). That compares focus and levels with those last told and sends events for the
 * differences. Notices share one extra child, placed after the elements once there is something to
 * say.
 */
#include "backends/qt/window/QtAccessibleWindow.h"

#include <algorithm>
#include <cmath>

#include "backends/qt/window/DesktopWindow.h"
#include "platform/ui/Control.h"
#include "platform/ui/Window.h"

namespace qtbackend {
namespace {

// An element's identity across redraws: its view when it has one (a label keeps its place
// while its text changes), else what it says.
std::string keyOf(const platform::AccessibleElement& element) {
  // The address tells views apart while they exist, so the key stays the same when name, value or
  // position change.
  if (element.view)
    return "view:" + std::to_string(reinterpret_cast<std::uintptr_t>(element.view.get()));
  // Without a view a changed name makes a new key, and so a new child. Two such elements with
  // equal role and name share a key, and element() finds the first.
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

// These two roles can take focus and offer actions; whether the element is enabled is reported
// separately, in state().
bool isControl(const platform::AccessibleElement& element) {
  return element.role == platform::AccessibleElement::Role::Button ||
         element.role == platform::AccessibleElement::Role::Slider;
}

// Levels go to readers as percentages, as their text says them, to a hundredth: a reader that
// says whole numbers must hear 0.7 as 70, not the 69.99998 its single precision widens to.
constexpr double kPercent = 100;
double percentOf(float level) { return std::round(level * kPercent * 100) / 100; }

// A child of the window without children of its own, whose texts a reader cannot edit.
class QtLeafChild : public QAccessibleInterface {
 public:
  explicit QtLeafChild(QtAccessibleWindow* window) : window_(window) {}

  // There is no QObject behind a child, so Qt cannot make its interface through the factory: the
  // window creates and registers it itself.
  QObject* object() const override { return nullptr; }
  QWindow* window() const override { return window_->window(); }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* parent() const override { return window_; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}

 protected:
  QtAccessibleWindow* window_;
};

// Keeps no copy of its element. Each answer looks the key up anew, so a reader that holds this
// object gets current data, and empty answers once the element has left the screen.
class QtAccessibleElement : public QtLeafChild,
                            public QAccessibleValueInterface,
                            public QAccessibleActionInterface {
 public:
  QtAccessibleElement(QtAccessibleWindow* window, std::string key)
      : QtLeafChild(window), key_(std::move(key)) {}

  void* interface_cast(QAccessible::InterfaceType type) override {
    const auto element = window_->element(key_);
    if (!element) return nullptr;
    // The casts matter: the caller receives a bare void pointer, which has to point at the right
    // base within this object. The value interface is offered just for elements with a level, such
    // as one showing progress.
    if (type == QAccessible::ValueInterface && element->level)
      return static_cast<QAccessibleValueInterface*>(this);
    if (type == QAccessible::ActionInterface && isControl(*element))
      return static_cast<QAccessibleActionInterface*>(this);
    return nullptr;
  }

  QVariant currentValue() const override {
    const auto element = window_->element(key_);
    return element && element->level ? QVariant(percentOf(*element->level)) : QVariant();
  }
  void setCurrentValue(const QVariant& value) override {
    // Back from percent to the app's range: 70 sets a level of 0.7.
    window_->setLevel(key_, static_cast<float>(value.toDouble() / kPercent));
  }
  QVariant maximumValue() const override { return kPercent; }
  QVariant minimumValue() const override { return 0.0; }
  QVariant minimumStepSize() const override {
    const auto element = window_->element(key_);
    const bool slider = element && element->role == platform::AccessibleElement::Role::Slider;
    // Zero stands for no step, as for a progress bar, whose level can be read but not stepped.
    return slider ? platform::Window::kSliderStep * kPercent : 0.0;
  }

  QStringList actionNames() const override {
    const auto element = window_->element(key_);
    if (!element) return {};
    if (element->role == platform::AccessibleElement::Role::Slider)
      return {increaseAction(), decreaseAction()};
    // Other roles get this answer too, but interface_cast hands the action interface to buttons
    // and sliders alone.
    return {pressAction()};
  }
  void doAction(const QString& action) override {
    if (action == pressAction()) window_->press(key_);
    if (action == increaseAction()) window_->step(key_, 1);
    if (action == decreaseAction()) window_->step(key_, -1);
  }
  QStringList keyBindingsForAction(const QString& action) const override {
    const auto element = window_->element(key_);
    auto control = element ? std::dynamic_pointer_cast<platform::Control>(element->view) : nullptr;
    // The shortcut belongs to pressing, so a slider's increase and decrease report no key.
    if (action != pressAction() || !control || control->shortcut().empty()) return {};
    return {QString::fromStdString(control->shortcut())};
  }

  bool isValid() const override { return window_->element(key_).has_value(); }
  QString text(QAccessible::Text t) const override {
    const auto element = window_->element(key_);
    if (!element) return {};
    if (t == QAccessible::Name) return QString::fromStdString(element->name);
    if (t == QAccessible::Value) return QString::fromStdString(element->value);
    return {};
  }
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
      // An element that has gone is reported as invisible, in line with isValid() being false,
      // since the reader may still hold the object.
      state.invisible = true;
      return state;
    }
    const bool control = isControl(*element);
    state.focusable = control;
    state.focused = element->focused;
    state.disabled = !element->enabled;
    state.readOnly = !control;
    return state;
  }

 private:
  std::string key_;
};

// The latest announcement, where notices are drawn: a reader says a notification as it is
// shown.
class QtAnnouncement : public QtLeafChild {
 public:
  using QtLeafChild::QtLeafChild;

  // Valid even before the first announcement; until then the window simply leaves it out of its
  // children.
  bool isValid() const override { return true; }
  QString text(QAccessible::Text t) const override {
    return t == QAccessible::Name ? window_->announcement() : QString();
  }
  QRect rect() const override {
    // The same box in points as drawNotice uses for the notice, so the two have to be changed
    // together. A box that grew for long text is reported at its first height.
    return window_->globalRect(platform::Rect(8, 8, platform::kScreenSize.width - 16, 44));
  }
  QAccessible::Role role() const override { return QAccessible::Notification; }
  QAccessible::State state() const override {
    QAccessible::State state;
    state.readOnly = true;
    return state;
  }
};

// While set, it receives the events in place of Qt, and listenedTo counts it as a reader even if
// Qt sees none.
QtAccessibleWindow::Listener gListener = nullptr;

QAccessibleInterface* factory(const QString&, QObject* object) {
  if (auto* window = qobject_cast<DesktopWindow*>(object)) return new QtAccessibleWindow(window);
  // Null tells Qt that this factory has nothing for the object, so other widgets keep their usual
  // interfaces.
  return nullptr;
}

}  // namespace

QtAccessibleWindow::QtAccessibleWindow(DesktopWindow* window)
    : QAccessibleWidget(window, QAccessible::Window), announcer_(new QtAnnouncement(this)) {
  // Registering gives the announcer an id and puts it in Qt's keeping, which is why the destructor
  // deletes it through Qt and not with delete.
  QAccessible::registerAccessibleInterface(announcer_);
}

QtAccessibleWindow::~QtAccessibleWindow() {
  // Children are removed by id so that Qt's table of interfaces keeps no entry for an object that
  // no longer exists.
  for (auto& [key, child] : children_) {
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(child));
  }
  QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(announcer_));
}

void QtAccessibleWindow::install() {
  // A local static runs the lambda once, however many windows are made, so the factory is not
  // installed twice.
  static const bool installed = [] {
    QAccessible::installFactory(factory);
    return true;
  }();
  (void)installed;
}

void QtAccessibleWindow::setListener(Listener listener) { gListener = listener; }

// The events are locals of the callers, so a listener may use the pointer during the call but must
// not keep it.
void QtAccessibleWindow::tell(QAccessibleEvent& event) {
  if (gListener) {
    gListener(&event);
  } else {
    QAccessible::updateAccessibility(&event);
  }
}

QtAccessibleWindow* QtAccessibleWindow::listenedTo(DesktopWindow* window) {
  // The early way out spares the element list and the comparisons at every frame's tick when
  // nobody listens.
  if (!QAccessible::isActive() && !gListener) return nullptr;
  return dynamic_cast<QtAccessibleWindow*>(QAccessible::queryAccessibleInterface(window));
}

// The cast holds because the factory creates this interface for a DesktopWindow and nothing else.
DesktopWindow* QtAccessibleWindow::desktop() const { return static_cast<DesktopWindow*>(widget()); }

// Read from the app window at each call, so an index is good only until the window next changes;
// keys are what may be kept.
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

int QtAccessibleWindow::childCount() const {
  // With five elements the indices 0 to 4 are theirs, the announcement is 5 and the count is 6.
  // child() and indexOfChild() follow the same order.
  return static_cast<int>(elements().size()) + (announcement_.isEmpty() ? 0 : 1);
}

QAccessibleInterface* QtAccessibleWindow::childFor(const std::string& key) const {
  // Creates the entry on first use and hands back the same object from then on. Entries stay until
  // the window's interface is destroyed, even when their element has gone, because a reader may
  // still hold the pointer.
  auto& child = children_[key];
  if (!child) {
    child = new QtAccessibleElement(const_cast<QtAccessibleWindow*>(this), key);
    QAccessible::registerAccessibleInterface(child);
  }
  return child;
}

QAccessibleInterface* QtAccessibleWindow::child(int index) const {
  const auto all = elements();
  if (index == static_cast<int>(all.size()) && !announcement_.isEmpty()) return announcer_;
  if (index < 0 || index >= static_cast<int>(all.size())) return nullptr;
  return childFor(keyOf(all[static_cast<std::size_t>(index)]));
}

int QtAccessibleWindow::indexOfChild(const QAccessibleInterface* child) const {
  const auto all = elements();
  if (child == announcer_) return announcement_.isEmpty() ? -1 : static_cast<int>(all.size());
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Looked up with find, so a search creates no children. The pointer asked about is merely
    // compared, not followed.
    auto it = children_.find(keyOf(all[i]));
    if (it != children_.end() && it->second == child) return static_cast<int>(i);
  }
  return -1;
}

QAccessibleInterface* QtAccessibleWindow::childAt(int x, int y) const {
  const auto all = elements();
  // Goes backwards, so where rectangles overlap the element later in the list is the one found.
  for (auto i = static_cast<int>(all.size()) - 1; i >= 0; --i) {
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

void QtAccessibleWindow::update() {
  // One list serves both comparisons, so focus and levels are judged on the same state of the
  // window.
  const auto all = elements();
  tellFocus(all);
  tellLevels(all);
  QStringList news;
  for (const auto& line : news_.look(desktop()->appWindow())) news << QString::fromStdString(line);
  // Joined into one text because there is room for a single announcement: telling "Saved" and
  // "Ready" one by one would leave just the second to be read, so it becomes "Saved. Ready".
  if (!news.isEmpty()) announce(news.join(QStringLiteral(". ")));
}

void QtAccessibleWindow::tellFocus(const std::vector<platform::AccessibleElement>& all) {
  const auto focused =
      std::find_if(all.begin(), all.end(), [](const auto& e) { return e.focused; });
  const std::string key = focused == all.end() ? std::string() : keyOf(*focused);
  if (key == focused_) return;
  // Stored even when nothing has focus, so an element that loses focus and gets it back is told
  // again.
  focused_ = key;
  if (key.empty()) return;
  QAccessibleEvent event(childFor(key), QAccessible::Focus);
  tell(event);
}

void QtAccessibleWindow::tellLevels(const std::vector<platform::AccessibleElement>& all) {
  std::map<std::string, float> levels;
  for (const auto& element : all) {
    if (!element.level) continue;
    const std::string key = keyOf(element);
    levels[key] = *element.level;
    const auto before = levels_.find(key);
    // A level seen for the first time is just noted; a reader learns it on reaching the element.
    // After that an exact comparison is enough, since an unchanged level is the same number.
    if (before == levels_.end() || before->second == *element.level) continue;
    QAccessibleValueChangeEvent event(childFor(key), percentOf(*element.level));
    tell(event);
  }
  // Replacing the map drops elements that have left the screen, so one that returns starts afresh
  // without a change being told.
  levels_ = std::move(levels);
}

void QtAccessibleWindow::announce(const QString& text) {
  if (text.isEmpty()) return;
  const bool first = announcement_.isEmpty();
  // Set before the events go out, because a reader may answer them at once by asking for the text
  // or the number of children. Since an empty text is refused above, the announcement remains a
  // child from its first use on.
  announcement_ = text;
  if (first) {
    QAccessibleEvent created(announcer_, QAccessible::ObjectCreated);
    tell(created);
  }
  // Sent for a repeated text as well, so the same notice shown twice is told twice.
  QAccessibleEvent named(announcer_, QAccessible::NameChanged);
  tell(named);
  QAccessibleEvent shown(announcer_, QAccessible::ObjectShow);
  tell(shown);
}

bool QtAccessibleWindow::press(const std::string& key) {
  const auto found = element(key);
  if (!found || !platform::pressElement(desktop()->appWindow(), *found)) return false;
  // Repaints and runs update() before this returns, so the focus, level and news events caused by
  // the press go out while the reader's request is still being served.
  desktop()->appWindowChanged();
  return true;
}

bool QtAccessibleWindow::step(const std::string& key, int steps) {
  const auto found = element(key);
  // `steps` carries the direction, 1 or -1 from doAction. An element that has gone or does not
  // accept the step gives false and causes no repaint.
  if (!found || !platform::stepElement(*found, steps)) return false;
  desktop()->appWindowChanged();
  return true;
}

bool QtAccessibleWindow::setLevel(const std::string& key, float level) {
  const auto found = element(key);
  // The level is handed on as the reader gave it, without a limit applied here; the repaint and
  // the value event follow only if it is accepted.
  if (!found || !platform::setElementLevel(*found, level)) return false;
  desktop()->appWindowChanged();
  return true;
}

}  // namespace qtbackend
