#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class AlertView;

class AlertViewDelegate {
 public:
  virtual ~AlertViewDelegate() = default;
  virtual void alertViewDidDismiss(AlertView& alert, int buttonIndex) = 0;
};

// A modal alert. Button indexes: the cancel button is 0 when there is one, then the other
// buttons in order.
class AlertView : public std::enable_shared_from_this<AlertView> {
 public:
  AlertView(std::optional<std::string> title, std::optional<std::string> message,
            std::weak_ptr<AlertViewDelegate> delegate, std::optional<std::string> cancelButtonTitle,
            std::vector<std::string> otherButtonTitles);

  const std::optional<std::string>& title() const { return title_; }
  const std::optional<std::string>& message() const { return message_; }
  const std::vector<std::string>& buttonTitles() const { return buttons_; }
  bool hasCancelButton() const { return hasCancel_; }

  // Puts the alert on screen (on top of any other).
  void show();
  // Takes it off screen as if button `index` was chosen, and tells the delegate.
  void dismissWithButtonIndex(int index);

 private:
  std::optional<std::string> title_;
  std::optional<std::string> message_;
  std::weak_ptr<AlertViewDelegate> delegate_;
  std::vector<std::string> buttons_;
  bool hasCancel_;
};

// The alerts on screen, newest last. The window draws the top one and sends it the user's
// choice; the headless runner logs each and chooses for the user. On the main thread.
class AlertCenter {
 public:
  // The alerts of the installed platform; holding them keeps that platform alive.
  static std::shared_ptr<AlertCenter> current();

  void present(std::shared_ptr<AlertView> alert);
  void remove(const AlertView& alert);
  std::shared_ptr<AlertView> topAlert() const;
  bool isPresenting(const AlertView& alert) const;

  // Told when an alert is shown and when it is dismissed (with the chosen index).
  struct Observer {
    std::function<void(AlertView&)> shown;
    std::function<void(AlertView&, int)> dismissed;
  };
  void setObserver(Observer observer) { observer_ = std::move(observer); }
  const Observer& observer() const { return observer_; }

 private:
  std::vector<std::shared_ptr<AlertView>> alerts_;
  Observer observer_;
};

}  // namespace platform
