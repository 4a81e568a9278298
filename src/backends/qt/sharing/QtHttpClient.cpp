#include "backends/qt/sharing/QtHttpClient.h"

#include <QEventLoop>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

namespace qtbackend {
namespace {

// A request's body that can be read only once. QtNetwork sends a request again, up to three
// more times, when its connection closes before an answer, and a post sent again is published
// again: it cannot rewind this body, so the request fails instead.
class OneReadBody : public QIODevice {
 public:
  explicit OneReadBody(QByteArray bytes) : bytes_(std::move(bytes)) { open(QIODevice::ReadOnly); }

  bool isSequential() const override { return true; }
  bool reset() override { return false; }
  qint64 bytesAvailable() const override {
    return bytes_.size() - taken_ + QIODevice::bytesAvailable();
  }

 protected:
  qint64 readData(char* data, qint64 maxSize) override {
    const qint64 n = std::min(maxSize, bytes_.size() - taken_);
    std::copy_n(bytes_.constData() + taken_, n, data);
    taken_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray bytes_;
  qint64 taken_ = 0;
};

// The answer's body as it comes, and why the exchange was cut short by us, if it was.
struct Transfer {
  QByteArray body;
  std::optional<std::string> cut;
};

// Takes what the reply holds, cutting the exchange (which closes the connection) as soon as
// the answer is known to be too large.
void take(QNetworkReply* reply, Transfer& transfer) {
  const auto cutAsTooLarge = [&] {
    transfer.cut = "refused: an answer larger than " +
                   std::to_string(QtHttpClient::kMaxAnswerBytes >> 20) + " MiB";
    reply->abort();
  };
  const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
  if (length.isValid() && length.toLongLong() > QtHttpClient::kMaxAnswerBytes) {
    cutAsTooLarge();
    return;
  }
  transfer.body += reply->read(QtHttpClient::kMaxAnswerBytes + 1 - transfer.body.size());
  if (transfer.body.size() > QtHttpClient::kMaxAnswerBytes) cutAsTooLarge();
}

// Whether the exchange itself failed, so that a status that came first is no answer: the
// network's and the proxy's errors, a request that would have had to be sent again, a reply
// that broke the protocol. The other errors only tell the answer's HTTP status.
bool exchangeFailed(QNetworkReply::NetworkError error) {
  return (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied) ||
         error == QNetworkReply::ContentReSendError ||
         error == QNetworkReply::ProtocolUnknownError || error == QNetworkReply::ProtocolFailure;
}

QNetworkRequest networkRequestFor(const platform::HttpRequest& request) {
  QNetworkRequest networkRequest(QUrl(QString::fromStdString(request.url)));
  for (const auto& [name, value] : request.headers) {
    networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  // Redirects could lead a token to another host.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
  // Kept from being copied into a buffer QtNetwork could read again; its size must be known.
  networkRequest.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
  networkRequest.setHeader(QNetworkRequest::ContentLengthHeader,
                           static_cast<qint64>(request.body.size()));
  return networkRequest;
}

std::string failureOf(QNetworkReply* reply, const Transfer& transfer) {
  if (transfer.cut) return *transfer.cut;
  if (reply->error() == QNetworkReply::ContentReSendError) {
    return "the connection closed before an answer came";
  }
  return reply->errorString().toStdString();
}

platform::HttpResponse responseOf(QNetworkReply* reply, const Transfer& transfer) {
  platform::HttpResponse response;
  response.url = reply->url().toString().toStdString();
  if (transfer.cut || exchangeFailed(reply->error())) {
    response.error = failureOf(reply, transfer);
    return response;
  }
  response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.body = transfer.body.toStdString();
  if (reply->error() != QNetworkReply::NoError) response.error = failureOf(reply, transfer);
  return response;
}

// "30 s", "0.25 s".
std::string inSeconds(std::chrono::milliseconds duration) {
  std::ostringstream text;
  text << std::chrono::duration<double>(duration).count() << " s";
  return text.str();
}

}  // namespace

platform::HttpResponse QtHttpClient::send(const platform::HttpRequest& request) {
  if (!isAllowedURL(request.url)) {
    platform::HttpResponse refused;
    refused.url = request.url;
    refused.error = "refused: plain HTTP is only sent to this machine";
    return refused;
  }
  // Declared first, as the manager's replies read it until they go with the manager.
  OneReadBody body(QByteArray::fromStdString(request.body));
  QNetworkAccessManager manager;
  QNetworkReply* reply = manager.sendCustomRequest(
      networkRequestFor(request), QByteArray::fromStdString(request.method), &body);
  Transfer transfer;
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(reply, &QNetworkReply::metaDataChanged, reply,
                   [reply, &transfer] { take(reply, transfer); });
  QObject::connect(reply, &QNetworkReply::readyRead, reply,
                   [reply, &transfer] { take(reply, transfer); });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timeout, &QTimer::timeout, reply, [this, reply, &transfer] {
    transfer.cut = "no whole answer within " + inSeconds(timeout_);
    reply->abort();
  });
  timeout.start(timeout_);
  if (!reply->isFinished()) loop.exec();
  if (!transfer.cut) take(reply, transfer);
  return responseOf(reply, transfer);
}

}  // namespace qtbackend
