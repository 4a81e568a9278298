/*
 * Offers what can be done with the shared items and reports the outcome through finish().
 * choices() pairs each possible action with a closure, and present() turns these into buttons and
 * returns without waiting. A click closes the dialog and runs the closure; the built-in actions
 * end in finish() with their type and whether they succeeded, some of them later from a callback.
 * Those closures hold a shared pointer to the sheet, so it must be owned by a shared_ptr before
 * choices() or present() is called.
 */
#include "backends/qt/sharing/QtShareSheet.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "backends/qt/sharing/QtShareWidgets.h"
#include "backends/qt/sharing/ViewerFiles.h"
#include "platform/imaging/Image.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/Composer.h"
#include "platform/sharing/FolderPhotoAlbum.h"
#include "platform/sharing/PhotoAlbum.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/system/Bundle.h"

namespace qtbackend {
namespace {

namespace type = platform::activity_type;

std::string text(const std::string& key) { return platform::Bundle::main().localizedText(key); }

}  // namespace

QtShareSheet::QtShareSheet(platform::ActivityItems items,
                           std::vector<std::shared_ptr<platform::Activity>> activities)
    : ShareSheet(std::move(items), std::move(activities)) {}

std::shared_ptr<const platform::Image> QtShareSheet::firstImage() const {
  for (const auto& item : items()) {
    if (const auto* image = std::get_if<std::shared_ptr<const platform::Image>>(&item)) {
      // A null or empty picture is passed over, so callers may use a non-null result without
      // testing for emptiness.
      if (*image && !(*image)->empty()) return *image;
    }
  }
  return nullptr;
}

std::optional<std::string> QtShareSheet::firstText() const {
  for (const auto& item : items()) {
    // An empty string is still a text: it makes copying and posting available even without a
    // picture.
    if (const auto* text = std::get_if<std::string>(&item)) return *text;
  }
  return std::nullopt;
}

std::vector<QtShareSheet::Choice> QtShareSheet::choices() {
  std::vector<Choice> offered;
  auto self = shared_from_this();
  auto offer = [&](const std::string& activityType, const std::string& title,
                   std::function<void()> run) {
    // Exclusion is tested here for the built-in entries only; the app's own activities skip this
    // helper and come from eligibleActivities().
    if (!isExcluded(activityType)) offered.push_back({activityType, title, std::move(run)});
  };
  // saveToPictures() and openInViewer() dereference firstImage() without a test, so they must be
  // offered only under this condition.
  const bool hasImage = firstImage() != nullptr;
  if (hasImage)
    offer(type::kSaveToCameraRoll, text("sheet_save"), [self] { self->saveToPictures(); });
  if (hasImage || firstText())
    offer(type::kCopyToPasteboard, text("sheet_copy"), [self] { self->copyToClipboard(); });
  if (hasImage) offer(type::kOpenInViewer, text("sheet_open"), [self] { self->openInViewer(); });
  if (hasImage || firstText()) {
    const platform::AccountStore store;
    const struct {
      const char* type;
      const char* network;
      const char* titleKey;
    } posts[] = {{type::kPostToFacebook, platform::social::kFacebook, "sheet_post_facebook"},
                 {type::kPostToTwitter, platform::social::kTwitter, "sheet_post_twitter"},
                 {type::kPostToWeibo, platform::social::kSinaWeibo, "sheet_post_weibo"}};
    for (const auto& p : posts) {
      // A network without an account gets no button, since its composer would have nobody to post
      // as.
      if (store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier(p.network))
              .empty())
        continue;
      // Copied into strings the closure can own, as it runs after this loop and its table are
      // gone.
      const std::string postType = p.type;
      const std::string network = p.network;
      offer(postType, text(p.titleKey),
            [self, postType, network] { self->post(postType, network); });
    }
  }
  for (const auto& activity : eligibleActivities()) {
    offered.push_back({activity->activityType(), activity->activityTitle(),
                       [self, activity] { self->perform(activity); }});
  }
  return offered;
}

void QtShareSheet::present(bool, std::function<void()> presented) {
  auto* dialog = new QDialog(QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setStyleSheet(share_widgets::styleSheet());
  dialog->setWindowTitle(QString::fromStdString(text("sheet_title")));
  auto* layout = new QVBoxLayout(dialog);
  auto self = shared_from_this();
  for (auto& choice : choices()) {
    auto* button = new QPushButton(QString::fromStdString(choice.title), dialog);
    // Icons are matched by type against the app's activities; an entry whose type none of them has
    // stays without one.
    for (const auto& activity : applicationActivities()) {
      if (activity->activityType() != choice.type) continue;
      if (auto icon = activity->activityImage())
        button->setIcon(QPixmap::fromImage(share_widgets::toQImage(*icon)));
    }
    QObject::connect(button, &QPushButton::clicked, dialog, [dialog, run = choice.run] {
      // Accepted, not rejected: a choice is no cancel.
      dialog->accept();
      // Runs after the dialog is closed, because a choice may open a window of its own, as post()
      // does with the composer.
      run();
    });
    layout->addWidget(button);
  }
  auto* cancel = new QPushButton(QString::fromStdString(text("sheet_cancel")), dialog);
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  layout->addWidget(cancel);
  QObject::connect(dialog, &QDialog::rejected, dialog,
                   [self] { self->finish(std::nullopt, false); });
  dialog->open();
  // Called as soon as the dialog is opened, before the user has chosen; it may be empty.
  if (presented) presented();
}

void QtShareSheet::saveToPictures() {
  auto self = shared_from_this();
  std::string error;
  auto album = platform::PhotoAlbum::create(&error);
  if (!album) {
    finish(std::string(type::kSaveToCameraRoll), false);
    return;
  }
  // The handler's reference keeps the sheet alive until the album answers; no failure text means
  // the picture was saved.
  album->saveImage(*firstImage(), [self](const std::optional<std::string>& failure) {
    self->finish(std::string(type::kSaveToCameraRoll), !failure);
  });
}

void QtShareSheet::copyToClipboard() {
  // The picture wins: with both a picture and a text, only the picture reaches the clipboard.
  if (auto image = firstImage()) {
    QGuiApplication::clipboard()->setImage(share_widgets::toQImage(*image));
  } else {
    QGuiApplication::clipboard()->setText(QString::fromStdString(firstText().value_or("")));
  }
  finish(std::string(type::kCopyToPasteboard), true);
}

void QtShareSheet::openInViewer() {
  bool opened = false;
  const auto png = platform::FolderPhotoAlbum::encodePNG(*firstImage());
  auto& files = ViewerFiles::standard();
  // A picture that cannot be encoded and a file that cannot be written both leave `file` empty, so
  // the choice is reported as not completed.
  if (const auto file = png ? files.add(*png, nullptr) : std::nullopt) {
    opened = QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(file->string())));
    // After a successful start the file must stay, as the viewer may read it after openUrl() has
    // returned; ViewerFiles deletes it later. When nothing opened it, it goes at once.
    if (!opened) files.remove(*file);
  }
  finish(std::string(type::kOpenInViewer), opened);
}

void QtShareSheet::post(const std::string& postType, const std::string& network) {
  auto composer = platform::Composer::composeViewControllerForServiceType(network, nullptr);
  if (!composer) {
    finish(postType, false);
    return;
  }
  if (auto image = firstImage()) composer->addImage(image);
  composer->setInitialText(firstText().value_or(""));
  auto self = shared_from_this();
  // The sheet finishes only when the composer does, and holds itself alive until then. Any result
  // but Done counts as not completed.
  composer->setCompletionHandler([self, postType](platform::Composer::Result result) {
    self->finish(postType, result == platform::Composer::Result::Done);
  });
  composer->present(true);
}

}  // namespace qtbackend
