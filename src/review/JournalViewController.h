#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "journal/SessionStore.h"
#include "platform/ui/Label.h"
#include "platform/ui/ToggleButton.h"
#include "platform/ui/ViewController.h"
#include "review/JournalRows.h"

namespace review {

// The kept sessions, the newest first, a page at a time; a session opens its timeline. Says
// when the disk bound removed old sessions, and holds the switch for keeping questions.
class JournalViewController : public platform::ViewController {
 public:
  std::string screenName() const override { return "journal"; }
  void viewWillAppear(bool animated) override;

  // The sessions' folder: the user's own unless told another.
  void setStoreRoot(std::filesystem::path root) { storeRoot_ = std::move(root); }
  // Reads the store again and shows it.
  void reload();
  // Opens the timeline of the session shown at `index` of the list.
  void openSession(std::size_t index);

  std::shared_ptr<platform::Label> lblSummary;
  std::shared_ptr<platform::Label> lblRemoved;
  std::shared_ptr<platform::ToggleButton> butKeepQuestions;

 protected:
  void loadScene(platform::View& root) override;

 private:
  std::shared_ptr<platform::View> sessionRow(std::size_t index, const platform::Rect& frame);
  void showRemoved(const journal::SessionStore& store);

  std::filesystem::path storeRoot_ = journal::SessionStore::defaultRoot();
  std::vector<journal::SessionStore::Summary> sessions_;
  std::shared_ptr<PagedRows> rows_;
};

// The size of a folder for a person: "820 KB", "1.2 MB".
std::string shownBytes(std::uintmax_t bytes);

}  // namespace review
