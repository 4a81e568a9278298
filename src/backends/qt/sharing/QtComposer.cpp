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

std::shared_ptr<platform::Composer> QtComposer::create(const std::string& serviceType,
                                                       std::string* error) {
  const platform::AccountStore store;
  const auto accounts =
      store.accountsWithAccountType(store.accountTypeWithAccountTypeIdentifier(serviceType));
  if (accounts.empty()) {
    if (error) *error = "no " + serviceType + " account";
    return nullptr;
  }
  return std::make_shared<QtComposer>(serviceType, accounts.back());
}

QtComposer::QtComposer(std::string serviceType, platform::SocialAccount account)
    : Composer(std::move(serviceType)), account_(std::move(account)) {}

void QtComposer::present(bool) {
  auto* dialog = new QDialog(QApplication::activeWindow());
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  dialog->setStyleSheet(share_widgets::styleSheet());
  // "Post on Facebook", in the user's language, above the account it posts with.
  const std::string title = platform::Bundle::main().localizedText(
      serviceType() == platform::social::kSinaWeibo ? "share_weibo_name"
                                                    : "share_" + serviceType() + "_name");
  dialog->setWindowTitle(QString::fromStdString(title));
  auto* layout = new QVBoxLayout(dialog);
  auto* caption = new QLabel(QString::fromStdString(title + " — " + account_.username), dialog);
  caption->setObjectName("caption");
  layout->addWidget(caption);
  if (!images().empty()) {
    auto* picture = new QLabel(dialog);
    picture->setPixmap(QPixmap::fromImage(share_widgets::toQImage(*images().front()))
                           .scaled(240, 240, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    layout->addWidget(picture);
  }
  auto* text = new QPlainTextEdit(QString::fromStdString(initialText()), dialog);
  layout->addWidget(text);
  for (const auto& url : urls()) layout->addWidget(new QLabel(QString::fromStdString(url), dialog));
  auto* buttons = new QHBoxLayout;
  const auto& bundle = platform::Bundle::main();
  auto* cancel =
      new QPushButton(QString::fromStdString(bundle.localizedText("composer_cancel")), dialog);
  auto* post =
      new QPushButton(QString::fromStdString(bundle.localizedText("composer_post")), dialog);
  buttons->addWidget(cancel);
  buttons->addWidget(post);
  // Where a refused post says why; the text stays for the user to try again or cancel.
  auto* failure = new QLabel(dialog);
  failure->setWordWrap(true);
  failure->hide();
  layout->addWidget(failure);
  layout->addLayout(buttons);

  auto self = shared_from_this();
  QObject::connect(dialog, &QDialog::rejected, dialog, [self] { self->finish(Result::Cancelled); });
  QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
  QObject::connect(
      post, &QPushButton::clicked, dialog, [self, dialog, text, post, cancel, failure] {
        post->setEnabled(false);
        cancel->setEnabled(false);
        auto request = platform::SocialPost::request(self->serviceType(), self->account_,
                                                     text->toPlainText().toStdString(),
                                                     self->urls(), self->images());
        QPointer<QDialog> guard(dialog);
        request->performRequestWithHandler(
            [self, guard, post, cancel, failure](
                const std::string&, const std::optional<platform::HttpResponse>& response,
                const std::optional<std::string>& error) {
              const bool accepted =
                  response && response->statusCode >= 200 && response->statusCode < 300;
              if (!accepted)
                platform::Log::system("WARNING: the post was not accepted: " +
                                      error.value_or("no answer"));
              const std::string why =
                  error.value_or(response ? "HTTP " + std::to_string(response->statusCode)
                                          : std::string("no answer"));
              platform::RunLoop::performOnMain(
                  [self, guard, accepted, why, post, cancel, failure] {
                    QDialog* shown = guard.data();
                    if (accepted || !shown) {
                      self->finish(accepted ? Result::Done : Result::Cancelled);
                      if (shown) shown->accept();
                      return;
                    }
                    failure->setText(QString::fromStdString(platform::format(
                        platform::Bundle::main().localizedText("share_post_fail"), {why})));
                    failure->show();
                    post->setEnabled(true);
                    cancel->setEnabled(true);
                  },
                  platform::RunLoop::Wait::No);
            });
      });
  dialog->open();
}

}  // namespace qtbackend
