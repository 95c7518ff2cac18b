#include "net/socket.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>
#include <QUrl>

#include <algorithm>
#include <mutex>

#include "net/inflate.h"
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
// errors (refused, cut off, TLS, cancelled) ended without a reply, even after a status, and
// so did an error of the content kind under a status below 400 (a body Qt could not read).
bool IsAnswered(QNetworkReply* reply) {
  if (reply->error() == QNetworkReply::NoError) return true;
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  if (!status.isValid() || status.toInt() < 400) return false;
  return reply->error() >= QNetworkReply::ContentAccessDenied &&
         reply->error() != QNetworkReply::ProtocolFailure;
}

// The encoding the reply's Content-Encoding names.
Encoding EncodingOf(QNetworkReply* reply) {
  const QByteArray name = reply->rawHeader("Content-Encoding").trimmed().toLower();
  if (name.isEmpty() || name == "identity") return Encoding::Identity;
  if (name == "gzip" || name == "x-gzip") return Encoding::Gzip;
  if (name == "deflate") return Encoding::Deflate;
  return Encoding::Unknown;
}

// The one thread that parses replies: replies are handed on in the order they arrived.
QThreadPool& ParsePool() {
  static QThreadPool pool;
  static const bool single = [] {
    pool.setMaxThreadCount(1);
    return true;
  }();
  (void)single;
  return pool;
}

}  // namespace

// What of a reply has arrived: its bytes as they came (compressed or not), read as they
// come to at most its bound.
struct Socket::Arrival {
  qint64 bound = ReplyBound;
  ReplyRowsMaker taker;  // for the rows of a price batch
  QByteArray body;
  Encoding encoding = Encoding::Identity;  // known once the reply has ended
  bool tooLarge = false;  // set before the abort, which Qt tells as a cancel

  // Whether the reply may go on; false once it is past the bound.
  bool Read(QNetworkReply* reply) {
    if (tooLarge) return false;
    if (body.isEmpty() && body.capacity() == 0) {
      // The length the service gives (of the bytes as they arrive, compressed or not)
      // refuses a reply before its body, and makes room for it at once.
      bool known = false;
      const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
      if (known && length > bound) return Refuse();
      if (known && length > 0) body.reserve(length);
    }
    for (qint64 available = reply->bytesAvailable(); available > 0; available = reply->bytesAvailable()) {
      if (body.size() + available > bound) return Refuse();
      const qsizetype at = body.size();
      if (body.capacity() < at + available)
        body.reserve(std::min<qint64>(bound, std::max<qint64>(at + available, 2 * body.capacity())));
      body.resize(at + available);
      const qint64 read = reply->read(body.data() + at, available);
      body.resize(at + std::max<qint64>(read, 0));
      if (read <= 0) break;
    }
    return true;
  }
  bool Refuse() {
    tooLarge = true;
    body = QByteArray();
    return false;
  }
};

// Lets a parse find its socket: empty once the socket is gone. Held while a parse hands its
// result on, so that the socket cannot go at that moment.
struct Socket::Link {
  std::mutex mutex;
  Socket* socket = nullptr;
};

QString Socket::TooLargeMessage(qint64 bound) {
  return tr("The data service's reply was larger than %1 MB; nothing of it was used.").arg(bound >> 20);
}

Socket::Socket(QObject* parent)
    : QObject(parent),
      // A child: deleted after ~QObject has cut our connections, so a reply that ends
      // during teardown reaches no handler.
      mManager(new QNetworkAccessManager(this)),
      mApiUrl(QString::fromUtf8(QuorvantConfig::ApiUrl)),
      mLink(std::make_shared<Link>()) {
  mLink->socket = this;
  // Never follow a redirect off https.
  mManager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

Socket::~Socket() {
  // A parse under way drops its result; one handing it on right now finishes first, and
  // ~QObject then removes what it posted.
  const std::lock_guard<std::mutex> lock(mLink->mutex);
  mLink->socket = nullptr;
}

void Socket::AddTrustedCertificates(const QList<QSslCertificate>& certificates) {
  for (const QSslCertificate& c : certificates)
    if (!TrustedCertificates().contains(c)) TrustedCertificates().append(c);
}

void Socket::GetAPI(const QString& path, const QByteArray& query) {
  Send("GET", path, query, nullptr);
}

void Socket::PostAPI(const QString& path, const QByteArray& body, ReplyKind kind) {
  Send("POST", path, QByteArray(), &body, kind);
}

void Socket::DeleteAPI(const QString& path, const QByteArray& body) {
  Send("DELETE", path, QByteArray(), &body);
}

void Socket::Send(const QByteArray& method, const QString& path, const QByteArray& query,
                  const QByteArray* body, ReplyKind kind) {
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
  // Set here, so that Qt offers none of its own encodings and inflates nothing: every body
  // comes to the bounded read as it was sent.
  request.setRawHeader("Accept-Encoding", AcceptedEncodings);
  if (body)
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));

  QNetworkReply* reply = body ? mManager->sendCustomRequest(request, method, *body)
                              : mManager->sendCustomRequest(request, method);
  if (!reply) {
    Fail(tr("The request could not be started."));
    return;
  }
  auto arrival = std::make_shared<Arrival>();
  if (kind == ReplyKind::PriceRows) {
    arrival->bound = PriceReplyBound;
    arrival->taker = mPriceRowTaker;
  }
  // Read as it arrives, so that Qt keeps no copy; one past its bound is aborted here, the
  // Error told once the abort has finished it.
  const auto read = [reply, arrival] {
    if (!arrival->Read(reply) && reply->isRunning()) reply->abort();
  };
  connect(reply, &QNetworkReply::metaDataChanged, this, read);
  connect(reply, &QNetworkReply::readyRead, this, read);
  connect(reply, &QNetworkReply::finished, this, [this, reply, arrival] { Event_PageReceived(reply, *arrival); });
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

void Socket::Event_PageReceived(QNetworkReply* reply, Arrival& arrival) {
  reply->deleteLater();
  arrival.Read(reply);  // what came with the end
  if (arrival.tooLarge) {
    // Told after the abort has ended, as every outcome of this socket is.
    Fail(TooLargeMessage(arrival.bound));
    return;
  }
  if (reply->error() == QNetworkReply::OperationCanceledError) {
    emit Error(this, tr("The data service did not answer in time."));
    return;
  }
  if (!IsAnswered(reply)) {
    emit Error(this, reply->errorString());
    return;
  }
  // Qt tells a body cut short as a transport error; this holds whatever the protocol.
  bool known = false;
  const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
  if (known && length != arrival.body.size()) {
    emit Error(this, tr("The data service's reply did not arrive whole."));
    return;
  }
  arrival.encoding = EncodingOf(reply);
  if (arrival.encoding == Encoding::Unknown) {
    emit Error(this, tr("The data service's reply came in an encoding this program cannot read."));
    return;
  }
  const bool deliver = MayDeliver();
  if (!deliver && arrival.encoding == Encoding::Identity) return;
  Parse(arrival, deliver);
}

void Socket::Parse(Arrival& arrival, bool deliver) {
  ParsePool().start([link = mLink, body = std::move(arrival.body), taker = std::move(arrival.taker), bound = arrival.bound,
                     encoding = arrival.encoding, deliver]() mutable {
    // Told back on the socket's thread, unless the socket is gone.
    const auto tell = [&link](auto outcome) {
      const std::lock_guard<std::mutex> lock(link->mutex);
      if (link->socket)
        QMetaObject::invokeMethod(
            link->socket, [socket = link->socket, outcome] { outcome(socket); }, Qt::QueuedConnection);
    };
    if (encoding != Encoding::Identity) {
      QByteArray inflated;
      const Inflated result = Inflate(encoding, body, bound, inflated);
      body = QByteArray();  // the compressed bytes go before the parse
      if (result != Inflated::Whole) {
        const QString message = result == Inflated::TooLarge
                                    ? TooLargeMessage(bound)
                                    : tr("The data service's reply arrived damaged; nothing of it was used.");
        tell([message](Socket* socket) { emit socket->Error(socket, message); });
        return;
      }
      body = std::move(inflated);
    }
    if (!deliver) return;
    ApiReply reply = taker ? ApiReply::FromBody(body, taker()) : ApiReply::FromBody(body);
    body = QByteArray();  // the bytes go before the rows are written
    tell([reply](Socket* socket) { socket->Deliver(reply); });
  });
}

void Socket::Deliver(const ApiReply& reply) {
  // The gate again: a window that closed during the parse takes nothing, its token untaken.
  if (!MayDeliver()) return;
  mJWT = reply.Has("token") ? reply.LookupText("token", QString()) : QString();
  emit Response(this, reply);
}

}  // namespace Halvorsk
