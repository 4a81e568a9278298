#include "backends/qt/sharing/QtHttpClient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace qtbackend {

platform::HttpResponse QtHttpClient::send(const platform::HttpRequest& request) {
  platform::HttpResponse response;
  response.url = request.url;
  if (!isAllowedURL(request.url)) {
    response.error = "refused: plain HTTP is only sent to this machine";
    return response;
  }
  QNetworkAccessManager manager;
  QNetworkRequest networkRequest(QUrl(QString::fromStdString(request.url)));
  for (const auto& [name, value] : request.headers) {
    networkRequest.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
  }
  // Redirects could lead a token to another host.
  networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                              QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply* reply =
      manager.sendCustomRequest(networkRequest, QByteArray::fromStdString(request.method),
                                QByteArray::fromStdString(request.body));
  QEventLoop loop;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  QObject::connect(&timeout, &QTimer::timeout, reply, &QNetworkReply::abort);
  timeout.start(kTimeoutMilliseconds);
  if (!reply->isFinished()) loop.exec();

  response.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  response.url = reply->url().toString().toStdString();
  response.body = reply->readAll().toStdString();
  if (reply->error() != QNetworkReply::NoError) response.error = reply->errorString().toStdString();
  reply->deleteLater();
  return response;
}

}  // namespace qtbackend
