/*
 * Shows a dialog for writing a social post and sends it from the chosen account. Creation fails
 * when the service has no account; presenting builds the dialog and returns at once, and the
 * outcome arrives later through signal handlers. Posting starts a request whose handler passes the
 * result to the main run loop, where the composer finishes and the dialog closes.
 */
#include "backends/qt/QtComposer.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "backends/qt/QtShareWidgets.h"
#include "platform/exec/RunLoop.h"
#include "platform/sharing/AccountStore.h"
#include "platform/sharing/SocialPost.h"
#include "platform/system/Log.h"

namespace qtbackend {

std::shared_ptr<platform::Composer> QtComposer::create(const std::string& serviceType,
                                                       std::string* error) {
  const platform::AccountStore store;
  const auto accounts =
      store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier(serviceType));
  if (accounts.empty()) {
    if (error) *error = "no " + serviceType + " account";
    return nullptr;
  }
  // With several accounts for the service, the last in the list is used.
  return std::make_shared<QtComposer>(serviceType, accounts.back());
}

QtComposer::QtComposer(std::string serviceType, platform::SocialAccount account)
    : Composer(std::move(serviceType)), account_(std::move(account)) {}

void QtComposer::present(bool) {
  auto* dialog = new QDialog(QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setStyleSheet(share_widgets::styleSheet());
  dialog->setWindowTitle(QString::fromStdString(serviceType()));
  auto* layout = new QVBoxLayout(dialog);
  auto* caption =
      new QLabel(QString::fromStdString(serviceType() + " — " + account_.username), dialog);
  caption->setObjectName("caption");
  layout->addWidget(caption);
  if (!images().empty()) {
    auto* picture = new QLabel(dialog);
    // Only the first image is previewed, though all are sent. It is fitted into a 240-pixel square
    // with its proportions kept: 480 by 320 becomes 240 by 160.
    picture->setPixmap(QPixmap::fromImage(share_widgets::toQImage(*images().front()))
                           .scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(picture);
  }
  auto* text = new QPlainTextEdit(QString::fromStdString(initialText()), dialog);
  layout->addWidget(text);
  for (const auto& url : urls()) layout->addWidget(new QLabel(QString::fromStdString(url), dialog));
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton("Cancel", dialog);
  auto* post = new QPushButton("Post", dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(post);
  layout->addLayout(buttons);

  // The handlers hold this reference, so the composer outlives its caller's pointer until the
  // dialog is deleted and its connections go.
  auto self = shared_from_this();
  // Escape and the window's close button also reject the dialog, so they report a cancel just as
  // the button does.
  QObject::connect(dialog, &QDialog::rejected, dialog, [self] { self->finish(Result::Cancelled); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(post, &QPushButton::clicked, dialog, [self, dialog, text, post, cancel] {
    // Disabled before the request starts, so a second click cannot send the post twice.
    post->setEnabled(false);
    cancel->setEnabled(false);
    auto request = platform::SocialPost::request(self->serviceType(), self->account_,
                                                 text->toPlainText().toStdString(), self->urls(),
                                                 self->images());
    // Escape can still close and delete the dialog while the request runs; the guarded pointer
    // then turns null.
    QPointer<QDialog> guard(dialog);
    request->performRequestWithHandler([self, guard](
                                           const std::string&,
                                           const std::optional<platform::HttpResponse>& response,
                                           const std::optional<std::string>& error) {
      // Accepted means an answer with a 2xx status: 204 passes, while 302 or no answer at all does
      // not.
      const bool accepted = response && response->statusCode >= 200 && response->statusCode < 300;
      if (!accepted)
        platform::Log::system("WARNING: the post was not accepted: " + error.value_or("no answer"));
      // Widgets may be touched only on the GUI thread, so the closing is handed to the main loop
      // without waiting for it.
      platform::RunLoop::performOnMain(
          [self, guard, accepted] {
            self->finish(accepted ? Result::Done : Result::Cancelled);
            // Closes the dialog after a refused post too; accept() does not emit rejected, so the
            // cancel handler stays quiet.
            if (QDialog* shown = guard.data()) shown->accept();
          },
          platform::RunLoop::Wait::No);
    });
  });
  dialog->open();
}

}  // namespace qtbackend
