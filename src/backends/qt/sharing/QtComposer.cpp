/*
 * Shows a window-modal dialog for one post and carries its outcome to finish(). present() builds
 * the dialog, connects its buttons and returns at once; from then on the handlers' shared pointers
 * keep the composer alive, so it must itself be owned by a shared_ptr. A click on the post button
 * goes through send() to the network request, whose answer is brought back to the main thread.
 * There answered() either ends the composer or leaves the dialog open for another try.
 */
#include "backends/qt/sharing/QtComposer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "backends/qt/sharing/QtShareWidgets.h"
#include "platform/exec/RunLoop.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/SocialNetwork.h"
#include "platform/sharing/SocialPost.h"
#include "platform/system/Bundle.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"

namespace qtbackend {

// The composer's dialog, and the parts of it that posting works on.
struct ComposerDialog {
  // Plain pointers: the dialog is the parent of the other widgets, so all of them dangle once it
  // is deleted.
  QDialog* dialog;
  QPlainTextEdit* text;
  QPushButton* cancel;
  QPushButton* post;
  QLabel* failure;  // where a refused post says why
};

namespace {

QString localized(const std::string& key) {
  return QString::fromStdString(platform::Bundle::main().localizedText(key));
}

// The post as the composer prepared it, under "Post on Facebook" (in the user's language) and
// the account it posts with.
ComposerDialog buildDialog(const platform::Composer& composer, const std::string& username) {
  auto* dialog = new QDialog(QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setStyleSheet(share_widgets::styleSheet());
  // Weibo has a text key of its own; another service's key is built from its type, so a type "x"
  // looks up "share_x_name".
  const std::string title =
      platform::Bundle::main().localizedText(composer.serviceType() == platform::social::kSinaWeibo
                                                 ? "share_weibo_name"
                                                 : "share_" + composer.serviceType() + "_name");
  dialog->setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(dialog);
  auto* caption = new QLabel(QString::fromStdString(title + " — " + username), dialog);
  caption->setObjectName("caption");
  layout->addWidget(caption);
  if (!composer.images().empty()) {
    auto* picture = new QLabel(dialog);
    // Fits the first picture into a square of 240 without distorting it: 1200 x 800 becomes 240 x
    // 160. The request still gets all the images, not only the one seen here.
    picture->setPixmap(QPixmap::fromImage(share_widgets::toQImage(*composer.images().front()))
                           .scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(picture);
  }
  auto* text = new QPlainTextEdit(QString::fromStdString(composer.initialText()), dialog);
  layout->addWidget(text);
  for (const auto& url : composer.urls())
    layout->addWidget(new QLabel(QString::fromStdString(url), dialog));
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(localized("composer_cancel"), dialog);
  auto* post = new QPushButton(localized("composer_post"), dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(post);
  // The text stays for the user to try again or cancel.
  auto* failure = new QLabel(dialog);
  failure->setWordWrap(true);
  // Takes no room in the layout until answered() has a refusal to show.
  failure->hide();
  layout->addWidget(failure);
  layout->addLayout(buttons);
  return {dialog, text, cancel, post, failure};
}

}  // namespace

std::shared_ptr<platform::Composer> QtComposer::create(const std::string& serviceType,
                                                       std::string* error) {
  const platform::AccountStore store;
  const auto accounts =
      store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier(serviceType));
  if (accounts.empty()) {
    if (error) *error = "no " + serviceType + " account";
    return nullptr;
  }
  // With several accounts of the service, the last in the store's list posts.
  return std::make_shared<QtComposer>(serviceType, accounts.back());
}

QtComposer::QtComposer(std::string serviceType, platform::SocialAccount account)
    : Composer(std::move(serviceType)), account_(std::move(account)) {}

void QtComposer::present(bool) {
  const ComposerDialog shown = buildDialog(*this, account_.username);
  connectButtons(shown);
  shown.dialog->open();
}

void QtComposer::connectButtons(const ComposerDialog& shown) {
  auto self = shared_from_this();
  // The dialog is the connection's context, so the connection, and the reference to the composer
  // it holds, go when the dialog is deleted.
  QObject::connect(shown.dialog, &QDialog::rejected, shown.dialog,
                   [self] { self->finish(Result::Cancelled); });
  QObject::connect(shown.cancel, &QPushButton::clicked, shown.dialog, &QDialog::reject);
  // The struct is copied into the handler because the caller's one is a local of present(), gone
  // before a click can come.
  QObject::connect(shown.post, &QPushButton::clicked, shown.dialog,
                   [self, shown] { self->send(shown); });
}

void QtComposer::send(const ComposerDialog& shown) {
  // Without this a second click would send the same post again while the first is on its way. The
  // window itself can still be closed meanwhile, which is why the dialog is watched below.
  shown.post->setEnabled(false);
  shown.cancel->setEnabled(false);
  auto request = platform::SocialPost::request(
      serviceType(), account_, shown.text->toPlainText().toStdString(), urls(), images());
  QPointer<QDialog> guard(shown.dialog);
  request->performRequestWithHandler([self = shared_from_this(), guard, shown](
                                         const std::string&,
                                         const std::optional<platform::HttpResponse>& response,
                                         const std::optional<std::string>& error) {
    // Only 200 to 299 counts as accepted: a redirect such as 302, or no response at all, is a
    // refusal.
    const bool accepted = response && response->statusCode >= 200 && response->statusCode < 300;
    if (!accepted)
      platform::Log::system("WARNING: the post was not accepted: " + error.value_or("no answer"));
    // The reason shown to the user is the error text if there is one, else the status, as in "HTTP
    // 500", else "no answer".
    const std::string why = error.value_or(response ? "HTTP " + std::to_string(response->statusCode)
                                                    : std::string("no answer"));
    // Widgets may be touched only on the main thread, whichever thread the handler runs on. The
    // guard is read inside the posted call, not before it, so a dialog deleted in between is seen
    // as null.
    platform::RunLoop::performOnMain(
        [self, guard, shown, accepted, why] { self->answered(guard.data(), shown, accepted, why); },
        platform::RunLoop::Wait::No);
  });
}

void QtComposer::answered(QDialog* stillShown, const ComposerDialog& shown, bool accepted,
                          const std::string& why) {
  // With a null stillShown the pointers in `shown` dangle, so this branch must return before
  // anything below uses them.
  if (accepted || !stillShown) {
    finish(accepted ? Result::Done : Result::Cancelled);
    // accept() does not emit rejected, so the handler that reports Cancelled stays silent after a
    // Done.
    if (stillShown) stillShown->accept();
    return;
  }
  shown.failure->setText(QString::fromStdString(
      platform::format(platform::Bundle::main().localizedText("share_post_fail"), {why})));
  shown.failure->show();
  shown.post->setEnabled(true);
  shown.cancel->setEnabled(true);
}

}  // namespace qtbackend
