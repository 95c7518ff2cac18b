/*
 * Runs an HTTPS server that records each request it handles and answers it from its own data or as
 * a test has scripted. A request goes through handleRequest, which records it, notes its
 * connection, moves the server clock and takes the first script that fits. That script may replace
 * the answer, break it off, or only change how it is written; without one, Serve makes the answer.
 * Sockets are kept as guarded pointers, since a client may be gone before a timer or a write
 * signal fires. Requests and scripts share one event loop with the test, so a waiting test must
 * keep that loop running.
 */
#include "support/fake_service.h"

#include <QFile>
#include <QHttpServerRequest>
#include <QPointer>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <zlib.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>

#include "net/socket.h"

namespace TestSupport {

namespace {

QByteArray ReadCertFile(const QString& name) {
  QFile file(QStringLiteral(QUORVANT_TEST_CERTS_DIR "/") + name);
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("missing test certificate file " + name.toStdString());
  return file.readAll();
}

// application/x-www-form-urlencoded, as a web server decodes it: "+" is a space.
FormFields DecodeForm(const QByteArray& text) {
  FormFields fields;
  // Splitting an empty text would give one empty part, and so a field with no name.
  if (text.isEmpty()) return fields;
  for (const QByteArray& part : text.split('&')) {
    // Only the first "=" separates: "a=b=c" gives the name "a" and the value "b=c", and a part
    // without "=" is a name with an empty value.
    qsizetype eq = part.indexOf('=');
    QByteArray name = eq < 0 ? part : part.left(eq);
    QByteArray value = eq < 0 ? QByteArray() : part.mid(eq + 1);
    auto decode = [](QByteArray s) {
      // The plus signs must go before the percent codes are decoded, or an encoded plus would
      // become a space too: "a+b%2Bc" gives "a b+c".
      return QString::fromUtf8(QByteArray::fromPercentEncoding(s.replace('+', ' ')));
    };
    fields.append({decode(name), decode(value)});
  }
  return fields;
}

QByteArray MethodText(QHttpServerRequest::Method method) {
  switch (method) {
    case QHttpServerRequest::Method::Get:
      return "GET";
    case QHttpServerRequest::Method::Post:
      return "POST";
    case QHttpServerRequest::Method::Delete:
      return "DELETE";
    case QHttpServerRequest::Method::Put:
      return "PUT";
    case QHttpServerRequest::Method::Head:
      return "HEAD";
    case QHttpServerRequest::Method::Patch:
      return "PATCH";
    default:
      return "OTHER";
  }
}

// Both Url() and the endpoint of a recorded request are formed with this, so its closing slash
// keeps endpoints free of a leading one.
const QString BasePath = QStringLiteral("/api/");

}  // namespace

// The first header of that name wins. A header sent empty looks the same as an absent one here;
// HasHeader tells them apart.
QByteArray RecordedRequest::Header(const QByteArray& name) const {
  for (const auto& [key, value] : headers)
    if (key.compare(name, Qt::CaseInsensitive) == 0) return value;
  return QByteArray();
}

bool RecordedRequest::HasHeader(const QByteArray& name) const {
  for (const auto& header : headers)
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString RecordedRequest::Field(const QString& name) const {
  // The form is searched before the query, so a name found in both gives the body's value.
  for (const FormFields* fields : {&form, &query})
    for (const auto& [key, value] : *fields)
      if (key == name) return value;
  return QString();
}

Json RecordedRequest::JsonField(const QString& name) const {
  // The last argument turns exceptions off. An absent field is read as empty text, which is no
  // JSON, and gives a discarded value as well.
  return Json::parse(Field(name).toStdString(), nullptr, false);
}

QSslConfiguration FakeService::Configuration(Certificate certificate) const {
  const QString stem = certificate == Certificate::Trusted ? "service" : "stranger";
  QSslCertificate cert(ReadCertFile(stem + ".crt"));
  QSslKey key(ReadCertFile(stem + ".key"), QSsl::Rsa);
  // Qt reports unreadable PEM text as a null object and not as an error, so without this check the
  // failure would show only later, in a handshake.
  if (cert.isNull() || key.isNull()) throw std::runtime_error("unreadable test certificate");
  QSslConfiguration configuration;
  configuration.setLocalCertificate(cert);
  configuration.setPrivateKey(key);
  return configuration;
}

FakeService::FakeService(Certificate certificate, quint16 port) {
  // Must come before listen(), which makes its server with the configuration set by then. With
  // port 0 the system picks a free one, and listen() returns the port it got, or 0 on failure.
  sslSetup(Configuration(certificate));
  mPort = listen(QHostAddress::LocalHost, port);
  if (mPort == 0) throw std::runtime_error("the fake data service could not listen");
  // Adds the service's own certificate whichever one is presented, so a service made with the
  // other one shows a certificate that this call has not made trusted.
  TrustServiceCertificate();
}

FakeService::~FakeService() = default;

QByteArray FakeService::Pack(const QByteArray& body, Packing packing) {
  if (packing == Packing::None) return body;
  // zlib chooses the wrapping by this number: 16 added to the window size of 15 gives gzip, 15
  // alone the zlib wrapping, and a negative size bare deflate data.
  const int windowBits = packing == Packing::Gzip ? 15 + 16 : packing == Packing::Deflate ? 15 : -15;
  z_stream stream{};
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("zlib could not start");
  // deflateBound gives the most bytes the result can take, so a single deflate call with Z_FINISH
  // is enough and anything but Z_STREAM_END is a failure.
  QByteArray out(qsizetype(deflateBound(&stream, uLong(body.size()))), Qt::Uninitialized);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.constData()));
  stream.avail_in = uInt(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = uInt(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  // What is left in avail_out was not written: a buffer of 100 bytes with 60 left is cut to 40.
  out.resize(out.size() - qsizetype(stream.avail_out));
  deflateEnd(&stream);
  if (rc != Z_STREAM_END) throw std::runtime_error("zlib could not compress");
  return out;
}

QByteArray FakeService::EncodingName(Packing packing) {
  switch (packing) {
    case Packing::None:
      return QByteArray();
    case Packing::Gzip:
      return "gzip";
    case Packing::Deflate:
    case Packing::RawDeflate:
      return "deflate";
  }
  return QByteArray();
}

void FakeService::SetCertificate(Certificate certificate) {
  // Made before anything is changed, so that a missing or unreadable certificate file throws with
  // the old certificate still in place.
  const QSslConfiguration configuration = Configuration(certificate);
  sslSetup(configuration);
  // The servers are made by listen() with the configuration of that moment.
  for (QTcpServer* server : servers())
    if (auto* ssl = qobject_cast<QSslServer*>(server)) ssl->setSslConfiguration(configuration);
  CutConnections();
}

void FakeService::CutConnections() {
  // A pointer is null once its socket has been deleted. abort() discards unsent bytes, where a
  // normal close would first send them.
  for (const QPointer<QTcpSocket>& connection : mConnections)
    if (connection) connection->abort();
  mConnections.clear();
}

QString FakeService::Url() const {
  return QStringLiteral("https://127.0.0.1:%1").arg(mPort) + BasePath;
}

QSslCertificate FakeService::ServiceCertificate() {
  return QSslCertificate(ReadCertFile(QStringLiteral("service.crt")));
}

void FakeService::TrustServiceCertificate() {
  Halvorsk::Socket::AddTrustedCertificates({ServiceCertificate()});
}

void FakeService::AddUser(const QString& username, const QString& password) {
  mPasswords[username] = password;
  // The lookup itself creates the user's empty list. Adding the same user again replaces the
  // password and keeps the watchlists.
  mWatchlists[username];
}

std::vector<FakeWatchlist>& FakeService::Watchlists(const QString& username) {
  return mWatchlists[username];
}

// The clock moves first, so the change is later than the time it showed before: at 1000 the change
// is stored as 1001.
void FakeService::MarkWatchlistsChanged(const QString& username) { mLastChange[username] = ++mServerTime; }

const RecordedRequest& FakeService::Last() const {
  // Lets an empty record be returned by reference. A reference to a real record holds only until
  // the next request is recorded or the records are cleared.
  static const RecordedRequest none;
  return mRequests.empty() ? none : mRequests.back();
}

int FakeService::Count(const QString& endpoint) const {
  int n = 0;
  for (const RecordedRequest& r : mRequests) n += r.endpoint == endpoint;
  return n;
}

bool FakeService::WaitForRequests(size_t count, int timeoutMs) const {
  // Counts all records since the last ClearRequests(), not those arriving from now on, and returns
  // false when the time runs out.
  return QTest::qWaitFor([&] { return mRequests.size() >= count; }, timeoutMs);
}

FakeService::Script FakeService::Scripted(const QString& endpoint, ScriptKind kind, int times) {
  Script script;
  script.endpoint = endpoint;
  script.kind = kind;
  script.remaining = times;
  return script;
}

void FakeService::AddScript(Script script) { mScripts.push_back(std::move(script)); }

void FakeService::Refuse(const QString& endpoint, const QString& message, int64_t errorCode,
                         int httpStatus, int times) {
  Script script = Scripted(endpoint, ScriptKind::Envelope, times);
  // The status is kept in the script's answer although the body comes from the envelope;
  // handleRequest passes both to Envelope().
  script.answer.status = httpStatus;
  script.envelope = {{"success", false}, {"message", message.toStdString()}, {"error_code", errorCode}};
  script.addServerTime = true;
  AddScript(script);
}

void FakeService::RespondJson(const QString& endpoint, const Json& object, int httpStatus,
                              int times) {
  Script script = Scripted(endpoint, ScriptKind::Envelope, times);
  script.answer.status = httpStatus;
  script.envelope = object;
  AddScript(script);
}

void FakeService::RespondRaw(const QString& endpoint, int httpStatus, const QByteArray& body,
                             const QByteArray& contentType, int times, const QByteArray& contentEncoding) {
  Script script = Scripted(endpoint, ScriptKind::Answer, times);
  script.answer = {httpStatus, contentType, body, contentEncoding};
  AddScript(script);
}

void FakeService::Drop(const QString& endpoint, int times) { AddScript(Scripted(endpoint, ScriptKind::Drop, times)); }

void FakeService::Hang(const QString& endpoint, int times) { AddScript(Scripted(endpoint, ScriptKind::Hang, times)); }

void FakeService::Delay(const QString& endpoint, int ms, int times) {
  // Carries no answer of its own: the request is served as usual and only the writing waits.
  Script script = Scripted(endpoint, ScriptKind::Delay, times);
  script.delayMs = ms;
  AddScript(script);
}

void FakeService::Trickle(const QString& endpoint, int pieces, int intervalMs, int stopAfter) {
  Script script = Scripted(endpoint, ScriptKind::Trickle, 1);
  script.delayMs = intervalMs;
  script.pieces = pieces;
  script.stopAfter = stopAfter;
  AddScript(script);
}

void FakeService::Stream(const QString& endpoint, Piece piece, std::optional<qint64> contentLength, int httpStatus,
                         const QByteArray& contentEncoding) {
  Script script = Scripted(endpoint, ScriptKind::Stream, 1);
  script.answer.status = httpStatus;
  script.answer.contentEncoding = contentEncoding;
  script.piece = std::move(piece);
  script.contentLength = contentLength;
  AddScript(script);
}

std::optional<FakeService::Script> FakeService::TakeScript(const QString& endpoint) {
  // Scripts are tried in the order they were added, so one that stays, such as one with times -1,
  // hides later ones for the same endpoint.
  for (auto it = mScripts.begin(); it != mScripts.end(); ++it) {
    if (!it->endpoint.isEmpty() && it->endpoint != endpoint) continue;
    // Copied first, as erasing ends the life of the element. A count of 2 goes to 1 and stays, 1
    // goes to 0 and is erased, and -1 is not counted down, so that script stays until
    // ClearScripts().
    Script script = *it;
    if (it->remaining > 0 && --it->remaining == 0) mScripts.erase(it);
    return script;
  }
  return std::nullopt;
}

bool FakeService::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) {
  RecordedRequest r;
  r.method = MethodText(request.method());
  r.path = request.url().path();
  // "/api/users/signin" becomes "users/signin"; a path outside the base is kept whole.
  r.endpoint = r.path.startsWith(BasePath) ? r.path.mid(BasePath.size()) : r.path;
  r.rawQuery = request.url().query(QUrl::FullyEncoded).toLatin1();
  r.query = DecodeForm(r.rawQuery);
  r.body = request.body();
  r.form = DecodeForm(r.body);
  r.headers = request.headers();
  // Recorded before any script acts, so that dropped and unanswered requests count too.
  mRequests.push_back(r);
  // A kept-alive connection brings many requests but is listed once.
  if (std::find(mConnections.begin(), mConnections.end(), socket) == mConnections.end())
    mConnections.emplace_back(socket);
  ++mServerTime;  // one tick per request: changes and replies of one request share it

  std::optional<Script> script = TakeScript(r.endpoint);
  if (script && script->kind == ScriptKind::Stream) {
    WriteStreamed(socket, *script);
    return true;
  }
  if (script && script->kind == ScriptKind::Drop) {
    socket->abort();
    return true;
  }
  // Returning true without writing marks the request as handled, so the client is left waiting on
  // an open connection.
  if (script && script->kind == ScriptKind::Hang) return true;
  Answer answer;
  if (script && script->kind == ScriptKind::Answer)
    answer = script->answer;
  else if (script && script->kind == ScriptKind::Envelope)
    answer = Envelope(r, script->envelope, script->answer.status, script->addServerTime);
  else
    answer = Serve(r);
  if (script && script->kind == ScriptKind::Trickle) {
    WriteInPieces(socket, answer, *script);
  } else if (script && script->kind == ScriptKind::Delay) {
    // The answer is copied into the timer. With the service as context the timer is dropped when
    // the service is destroyed, and the guard covers a client that has left.
    QTimer::singleShot(script->delayMs, this, [guard = QPointer<QTcpSocket>(socket), answer] {
      if (guard) Write(guard, answer);
    });
  } else {
    Write(socket, answer);
  }
  return true;
}

void FakeService::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) {
  Write(socket, {404, "text/plain", "not found", {}});
}

QByteArray FakeService::Head(const Answer& answer) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.status) + " Status\r\n";
  head += "Content-Type: " + answer.contentType + "\r\n";
  if (!answer.contentEncoding.isEmpty()) head += "Content-Encoding: " + answer.contentEncoding + "\r\n";
  head += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
  head += "Connection: keep-alive\r\n\r\n";
  return head;
}

void FakeService::Write(QTcpSocket* socket, const Answer& answer) { socket->write(Head(answer) + answer.body); }

void FakeService::WriteStreamed(QTcpSocket* socket, const Script& script) {
  QByteArray head = "HTTP/1.1 " + QByteArray::number(script.answer.status) + " Status\r\n";
  head += "Content-Type: " + script.answer.contentType + "\r\n";
  if (!script.answer.contentEncoding.isEmpty()) head += "Content-Encoding: " + script.answer.contentEncoding + "\r\n";
  head += script.contentLength ? "Content-Length: " + QByteArray::number(*script.contentLength) + "\r\n"
                               : QByteArray("Transfer-Encoding: chunked\r\n");
  head += "Connection: keep-alive\r\n\r\n";
  socket->write(head);
  // The next pieces go whenever the connection holds less than 256 kB.
  constexpr qint64 kHeld = 256 << 10;
  // Shared by pointer because the function below is copied into each signal connection, and all
  // copies must go on from the same piece and see the same end.
  struct State {
    int64_t next = 0;
    bool ended = false;
  };
  auto state = std::make_shared<State>();
  const bool chunked = !script.contentLength;
  // An encrypted connection counts what it has encrypted and not sent as well.
  const auto held = [](QTcpSocket* s) {
    const auto* ssl = qobject_cast<QSslSocket*>(s);
    return s->bytesToWrite() + (ssl ? ssl->encryptedBytesToWrite() : 0);
  };
  auto more = [guard = QPointer<QTcpSocket>(socket), piece = script.piece, state, chunked, held] {
    // An empty piece ends the body. Chunked, it writes "0" and two line ends, which is the closing
    // chunk; a piece of 26 bytes goes under the size "1a". With a given length, the end writes
    // nothing.
    while (guard && !state->ended && held(guard) < kHeld) {
      const QByteArray bytes = piece(state->next++);
      state->ended = bytes.isEmpty();
      if (chunked) guard->write(QByteArray::number(bytes.size(), 16) + "\r\n" + bytes + "\r\n");
      else if (!bytes.isEmpty()) guard->write(bytes);
    }
  };
  // Both signals are needed, as the held count includes bytes in either buffer. The handlers
  // outlast the answer on a kept-alive connection, but do nothing once it has ended.
  QObject::connect(socket, &QIODevice::bytesWritten, socket, more);
  if (auto* ssl = qobject_cast<QSslSocket*>(socket)) QObject::connect(ssl, &QSslSocket::encryptedBytesWritten, ssl, more);
  more();
}

void FakeService::WriteInPieces(QTcpSocket* socket, const Answer& answer, const Script& script) {
  socket->write(Head(answer));
  socket->flush();
  const int count = script.stopAfter < 0 ? script.pieces : std::min(script.pieces, script.stopAfter);
  // Rounded up, so that the pieces cover the whole body: 10 bytes in 3 pieces go as 4, 4 and 2.
  // With stopAfter 2 only 8 of the 10 announced bytes are sent, and the client waits for the rest.
  const qsizetype size = (answer.body.size() + script.pieces - 1) / std::max(1, script.pieces);
  // Each piece schedules the next, so that they go out in order however late a timer fires.
  auto next = std::make_shared<std::function<void(int)>>();
  *next = [this, guard = QPointer<QTcpSocket>(socket), body = answer.body, size, count, interval = script.delayMs,
           weak = std::weak_ptr<std::function<void(int)>>(next)](int i) {
    if (!guard || i >= count) return;
    guard->write(body.mid(i * size, size));
    // Pushes the piece out now, so that pieces do not gather in the buffer and arrive together.
    guard->flush();
    if (auto self = weak.lock()) QTimer::singleShot(interval, this, [self, i] { (*self)(i + 1); });
  };
  QTimer::singleShot(script.delayMs, this, [next] { (*next)(0); });
}

}  // namespace TestSupport
