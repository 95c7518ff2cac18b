#include "net/socket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QUrl>

#include "platform/app_state.h"
#include "quorvant_config.h"

namespace Halvorsk {

namespace {

QList<QSslCertificate>& TrustedCertificates() {
  static QList<QSslCertificate> certificates;
  return certificates;
}

// Qt reports HTTP statuses of 400 and above as errors of the content, protocol or server
// kind although the service did answer; those replies count like any other. Transport
// errors (refused, cut off, TLS, cancelled) ended without a reply, even after a status.
bool IsAnswered(QNetworkReply* reply) {
  if (reply->error() == QNetworkReply::NoError) return true;
  if (!reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid()) return false;
  return reply->error() >= QNetworkReply::ContentAccessDenied &&
         reply->error() != QNetworkReply::ProtocolFailure;
}

}  // namespace

Socket::Socket(QObject* parent)
    : QObject(parent),
      // A child: deleted after ~QObject has cut our connections, so a reply that ends
      // during teardown reaches no handler.
      mManager(new QNetworkAccessManager(this)),
      mApiUrl(QString::fromUtf8(QuorvantConfig::ApiUrl)) {
  // Never follow a redirect off https.
  mManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Socket::~Socket() = default;

void Socket::AddTrustedCertificates(const QList<QSslCertificate>& certificates) {
  for (const QSslCertificate& c : certificates)
    if (!TrustedCertificates().contains(c)) TrustedCertificates().append(c);
}

void Socket::GetAPI(const QString& path, const QByteArray& query) {
  Send("GET", path, query, nullptr);
}

void Socket::PostAPI(const QString& path, const QByteArray& body) {
  Send("POST", path, QByteArray(), &body);
}

void Socket::DeleteAPI(const QString& path, const QByteArray& body) {
  Send("DELETE", path, QByteArray(), &body);
}

void Socket::Send(const QByteArray& method, const QString& path, const QByteArray& query,
                  const QByteArray* body) {
  QString text = mApiUrl + path;
  if (!query.isEmpty()) text += QLatin1Char('?') + QString::fromLatin1(query);
  QUrl url(text, QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) {
    Fail(tr("The data service address is not a valid https address."));
    return;
  }
  if (!QSslSocket::supportsSsl()) {
    Fail(tr("Secure connections are not available on this computer."));
    return;
  }

  QNetworkRequest request(url);
  QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
  ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
  if (!TrustedCertificates().isEmpty()) ssl.addCaCertificates(TrustedCertificates());
  request.setSslConfiguration(ssl);
  // The limit counts time without any data arriving: a long reply that keeps coming is
  // never cut, a silent one is aborted (reported as OperationCanceledError).
  request.setTransferTimeout(mTimeoutMs);
  if (!mJWT.isEmpty()) request.setRawHeader("Authorization", "Bearer " + mJWT.toUtf8());
  if (body)
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));

  QNetworkReply* reply = body ? mManager->sendCustomRequest(request, method, *body)
                              : mManager->sendCustomRequest(request, method);
  if (!reply) {
    Fail(tr("The request could not be started."));
    return;
  }
  connect(reply, &QNetworkReply::finished, this, [this, reply] { Event_PageReceived(reply); });
}

void Socket::Fail(const QString& message) {
  // Like every outcome, the failure arrives after the endpoint method has returned.
  QMetaObject::invokeMethod(
      this, [this, message] { emit Error(this, message); }, Qt::QueuedConnection);
}

bool Socket::MayDeliver() const {
  const Platform::AppState& app = Platform::AppState::Get();
  return app.UpdateWindowOpen || app.FeedbackWindowOpen || mFromMain;
}

void Socket::Event_PageReceived(QNetworkReply* reply) {
  reply->deleteLater();
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    emit Error(this, tr("The data service did not answer in time."));
    return;
  }
  if (!IsAnswered(reply)) {
    emit Error(this, reply->errorString());
    return;
  }
  if (!MayDeliver()) return;

  ApiReply result = ApiReply::FromBody(reply->readAll());
  mJWT = result.Has("token") ? result.LookupText("token", QString()) : QString();
  emit Response(this, result);
}

}  // namespace Halvorsk
