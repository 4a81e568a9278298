#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Image;

// The platform's post composer for one social network: the user sees the prepared post (text,
// picture, links), may edit the text, and posts it or cancels.
class Composer {
 public:
  enum class Result { Cancelled, Done };
  using Completion = std::function<void(Result result)>;

  // nullptr, with the reason in `error`, when the platform offers no composer for the service
  // (none at all, or no account of that network).
  [[nodiscard]] static std::shared_ptr<Composer> composeViewControllerForServiceType(
      const std::string& serviceType, std::string* error);

  virtual ~Composer() = default;
  Composer(const Composer&) = delete;
  Composer& operator=(const Composer&) = delete;

  const std::string& serviceType() const { return serviceType_; }
  // False (and nothing attached) for an empty picture.
  bool addImage(std::shared_ptr<const Image> image);
  void setInitialText(std::string text) { text_ = std::move(text); }
  void addURL(std::string url) { urls_.push_back(std::move(url)); }
  void setCompletionHandler(Completion completion) { completion_ = std::move(completion); }
  virtual void present(bool animated) = 0;

  const std::vector<std::shared_ptr<const Image>>& images() const { return images_; }
  const std::string& initialText() const { return text_; }
  const std::vector<std::string>& urls() const { return urls_; }

 protected:
  explicit Composer(std::string serviceType) : serviceType_(std::move(serviceType)) {}
  // Tells the completion handler, once.
  void finish(Result result);

 private:
  std::string serviceType_;
  std::vector<std::shared_ptr<const Image>> images_;
  std::string text_;
  std::vector<std::string> urls_;
  Completion completion_;
};

}  // namespace platform
