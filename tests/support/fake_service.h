#pragma once
// A stand-in for the data service: an HTTPS server in the test process on 127.0.0.1
// with a port of its own, serving every endpoint from a FakeMarket and the users,
// tokens and watchlists it keeps. Every request is recorded. Scripts let a test make
// the next requests fail: a refusal, any status and body, a dropped connection, a
// delay or no answer at all. A scripted body may go compressed (gzip or deflate); what a
// client asks for in Accept-Encoding is in its recorded headers.
//
// It presents a self-signed test certificate; TrustServiceCertificate() makes the
// process's sockets accept it as an authority, so validation stays on in every test.

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSslConfiguration>
#include <QPair>
#include <QSslCertificate>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "net/api_reply.h"
#include "support/fake_market.h"

namespace TestSupport {

using Json = Halvorsk::Json;
using FormFields = QList<QPair<QString, QString>>;

struct RecordedRequest {
  QByteArray method;    // "GET", "POST", "DELETE"
  QString path;         // the URL path as received, "/api/users/signin"
  QString endpoint;     // the path below the service's URL, "users/signin"
  QByteArray rawQuery;  // as sent, without "?"
  FormFields query;     // decoded query fields, in order
  QByteArray body;
  FormFields form;  // decoded form fields of the body, in order
  QList<QPair<QByteArray, QByteArray>> headers;

  QByteArray Header(const QByteArray& name) const;  // case-insensitive, empty when absent
  bool HasHeader(const QByteArray& name) const;
  // A decoded query or form field; empty when absent.
  QString Field(const QString& name) const;
  // The field read as JSON text; a discarded value when it does not parse.
  Json JsonField(const QString& name) const;
};

struct FakeWatchlist {
  int64_t id = 0;
  QString name;
  std::vector<std::pair<int64_t, int64_t>> entries;  // security id, shares
};

struct FakeAnnouncement {
  int64_t id = 0;
  QString message;
};

struct FakeTicket {
  QString username;
  QString productId;
  QString description;
};

class FakeService : public QAbstractHttpServer {
 public:
  enum class Certificate { Trusted, Untrusted };
  // On a port of its own, or on the one given (tools/fake_data_service).
  explicit FakeService(Certificate certificate = Certificate::Trusted, quint16 port = 0);
  ~FakeService() override;

  // https://127.0.0.1:<port>/api/
  QString Url() const;
  // Presents the other certificate from the next connection on; the open connections are
  // ended, so that the client's next request shakes hands anew.
  void SetCertificate(Certificate certificate);
  // Ends every open connection at once, an answer under way too.
  void CutConnections();
  static QSslCertificate ServiceCertificate();
  static void TrustServiceCertificate();

  // Data the service answers from; tests set it up and inspect it.
  FakeMarket& Market() { return mMarket; }
  std::vector<FakeAnnouncement>& Announcements() { return mAnnouncements; }
  const std::vector<FakeTicket>& Tickets() const { return mTickets; }
  const std::vector<QString>& ResetRequests() const { return mResetRequests; }
  void AddUser(const QString& username, const QString& password);
  std::vector<FakeWatchlist>& Watchlists(const QString& username);
  // After a test changed a user's watchlists by hand: "watchlists/changed" reports a change
  // to every time given before now.
  void MarkWatchlistsChanged(const QString& username);

  // Tokens: a sign-in hands one out, and every answer to a request with a valid token
  // hands out a new one (the old one then stops working unless rotation is off).
  // Requests other than sign-in and reset need a valid token unless that is off.
  void SetRotateTokens(bool rotate) { mRotateTokens = rotate; }
  void SetRequireToken(bool require) { mRequireToken = require; }
  QString LastIssuedToken() const { return mLastToken; }
  // A valid token for the user, for a scripted sign-in reply to hand out.
  QString IssueTokenFor(const QString& username) { return IssueToken(username); }
  void SetServerTime(int64_t time) { mServerTime = time; }
  int64_t ServerTime() const { return mServerTime; }

  // Scripts for the next `times` requests to the endpoint ("" for any; -1 for all).
  // A refusal is an envelope with "success" false and the server time, carrying a new
  // token as any answer to a signed-in request does. RespondJson answers with the given
  // object, adding only that token when the object has none. A dropped connection may be
  // retried by the client, so drop with -1 to fail the request for good.
  void Refuse(const QString& endpoint, const QString& message, int64_t errorCode = 1000,
              int httpStatus = 200, int times = 1);
  void RespondJson(const QString& endpoint, const Json& object, int httpStatus = 200,
                   int times = 1);
  // The body goes as given; with a contentEncoding, under that Content-Encoding header.
  void RespondRaw(const QString& endpoint, int httpStatus, const QByteArray& body,
                  const QByteArray& contentType = "text/html", int times = 1,
                  const QByteArray& contentEncoding = QByteArray());
  void Drop(const QString& endpoint, int times = 1);
  void Hang(const QString& endpoint, int times = 1);
  void Delay(const QString& endpoint, int ms, int times = 1);
  // Sends the head of the answer at once and its body in `pieces` parts, one every
  // intervalMs; with stopAfter >= 0 it goes silent after that many parts, never ending.
  void Trickle(const QString& endpoint, int pieces, int intervalMs, int stopAfter = -1);
  // Answers the next request to the endpoint with a body made piece by piece as the
  // connection takes it, so that the service holds about a piece at a time: piece(i) gives
  // the i-th, an empty one ends the body. With contentLength the head gives that length
  // (the pieces may fall short of it, leaving the answer unfinished); without, the body
  // goes chunked and no length is known before its end.
  // With a contentEncoding, the pieces go under that Content-Encoding header.
  using Piece = std::function<QByteArray(int64_t index)>;
  void Stream(const QString& endpoint, Piece piece, std::optional<qint64> contentLength = std::nullopt,
              int httpStatus = 200, const QByteArray& contentEncoding = QByteArray());
  // A body compressed as the packing says, and the Content-Encoding it goes under.
  enum class Packing { None, Gzip, Deflate, RawDeflate };  // Deflate zlib-wrapped; both told "deflate"
  static QByteArray Pack(const QByteArray& body, Packing packing);
  static QByteArray EncodingName(Packing packing);
  void ClearScripts() { mScripts.clear(); }

  const std::vector<RecordedRequest>& Requests() const { return mRequests; }
  // The latest request; an empty record when none has come.
  const RecordedRequest& Last() const;
  int Count(const QString& endpoint) const;
  void ClearRequests() { mRequests.clear(); }
  // Runs the event loop until `count` requests have been recorded.
  bool WaitForRequests(size_t count, int timeoutMs = 10000) const;

 protected:
  bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
  void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

 private:
  struct Answer {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QByteArray contentEncoding;
  };
  enum class ScriptKind { Answer, Envelope, Drop, Hang, Delay, Trickle, Stream };
  struct Script {
    QString endpoint;
    ScriptKind kind = ScriptKind::Answer;
    Answer answer;
    Json envelope;
    bool addServerTime = false;
    int delayMs = 0;
    int remaining = 1;
    int pieces = 0;
    int stopAfter = -1;
    Piece piece;
    std::optional<qint64> contentLength;
  };

  static Script Scripted(const QString& endpoint, ScriptKind kind, int times);
  void AddScript(Script script);
  std::optional<Script> TakeScript(const QString& endpoint);
  static QByteArray Head(const Answer& answer);
  static void Write(QTcpSocket* socket, const Answer& answer);
  void WriteInPieces(QTcpSocket* socket, const Answer& answer, const Script& script);
  static void WriteStreamed(QTcpSocket* socket, const Script& script);
  QSslConfiguration Configuration(Certificate certificate) const;

  // Endpoints (fake_service_endpoints.cpp).
  Answer Serve(const RecordedRequest& request);
  Answer Envelope(const RecordedRequest& request, Json object, int status, bool addServerTime);
  Json ServeData(const RecordedRequest& request, const QString& user, Json& refusal);
  Json ServeWatchlists(const RecordedRequest& request, const QString& user, Json& refusal);
  QString IssueToken(const QString& username);
  std::optional<QString> UserOfToken(const RecordedRequest& request) const;
  void Touch(const QString& username);

  FakeMarket mMarket;
  std::vector<FakeAnnouncement> mAnnouncements;
  std::vector<FakeTicket> mTickets;
  std::vector<QString> mResetRequests;
  std::map<QString, QString> mPasswords;
  std::map<QString, std::vector<FakeWatchlist>> mWatchlists;
  std::map<QString, int64_t> mLastChange;  // server time of each user's last watchlist change
  std::map<QString, QString> mTokens;      // token -> user name
  QString mLastToken;
  int64_t mTokenCount = 0;
  int64_t mNextWatchlistId = 1;
  int64_t mServerTime = 1000;
  bool mRotateTokens = true;
  bool mRequireToken = true;
  std::deque<Script> mScripts;
  std::vector<RecordedRequest> mRequests;
  std::vector<QPointer<QTcpSocket>> mConnections;  // every connection that sent a request
  quint16 mPort = 0;
};

}  // namespace TestSupport
