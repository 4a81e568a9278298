/*
 * Keeps two maps, one from screen identifiers to factories and one from segue identifiers to
 * screen identifiers. performSegue() joins them: it finds the destination's identifier, has
 * instantiate() make the screen and pushes it on the source's stack. Registering an identifier
 * again replaces its entry.
 */
#include "platform/ui/Storyboard.h"

#include "platform/system/Log.h"
#include "platform/ui/NavigationController.h"

namespace platform {

void Storyboard::registerScreen(const std::string& identifier, Factory factory) {
  screens_[identifier] = std::move(factory);
}

void Storyboard::registerSegue(const std::string& identifier,
                               const std::string& destinationIdentifier) {
  // The destination is looked up only when the segue runs, so a segue may be registered before its
  // screen.
  segues_[identifier] = destinationIdentifier;
}

std::vector<std::string> Storyboard::screenIdentifiers() const {
  std::vector<std::string> identifiers;
  for (const auto& [identifier, factory] : screens_) identifiers.push_back(identifier);
  return identifiers;
}

std::vector<std::string> Storyboard::segueIdentifiers() const {
  std::vector<std::string> identifiers;
  for (const auto& [identifier, destination] : segues_) identifiers.push_back(identifier);
  return identifiers;
}

std::shared_ptr<ViewController> Storyboard::instantiate(const std::string& identifier) {
  auto it = screens_.find(identifier);
  if (it == screens_.end()) {
    Log::system("WARNING: no screen with identifier " + identifier);
    return nullptr;
  }
  auto controller = it->second();
  // The screen keeps a plain pointer for its own segues, so the storyboard must outlive it.
  controller->setStoryboard(this);
  return controller;
}

bool Storyboard::performSegue(const std::string& identifier, ViewController& source) {
  auto it = segues_.find(identifier);
  if (it == segues_.end() || !source.navigationController()) return false;
  auto destination = instantiate(it->second);
  if (!destination) return false;
  // The source prepares the screen before the push, because the push runs its appear steps.
  source.prepareForSegue(StoryboardSegue{identifier, &source, destination});
  source.navigationController()->pushViewController(destination, true);
  return true;
}

}  // namespace platform
