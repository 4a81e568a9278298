#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ViewController.h"

namespace platform {

struct StoryboardSegue {
  std::string identifier;
  ViewController* source = nullptr;
  std::shared_ptr<ViewController> destination;
};

// The registry of screens: instantiation by identifier ("cam", "share") and segues
// ("cam2set", "cam2spirit"), which create the destination, let the source prepare it and push
// it onto the source's navigation stack.
class Storyboard {
 public:
  using Factory = std::function<std::shared_ptr<ViewController>()>;

  void registerScreen(const std::string& identifier, Factory factory);
  void registerSegue(const std::string& identifier, const std::string& destinationIdentifier);

  std::vector<std::string> screenIdentifiers() const;
  std::vector<std::string> segueIdentifiers() const;

  // A new screen, or nullptr for an unknown identifier.
  std::shared_ptr<ViewController> instantiate(const std::string& identifier);
  // False for an unknown segue or a source without a navigation stack.
  bool performSegue(const std::string& identifier, ViewController& source);

 private:
  std::map<std::string, Factory> screens_;
  std::map<std::string, std::string> segues_;
};

}  // namespace platform
