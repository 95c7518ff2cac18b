#pragma once
// Halvorsk::Socket: the client of the data service. Each window that talks to the
// service (Update Data, the main window's watchlist synchronisation, Client Feedback)
// owns one and holds its own bearer token. An endpoint method starts one HTTPS request
// and returns at once; the outcome arrives later on the UI thread as Response (a reply,
// handed on only while its owner's window may take it) or Error (no reply: the request
// could not start, failed, timed out, or the certificate was refused). The socket
// keeps no request state; an owner keeps one request in flight and names it by its own
// state. Handlers must not delete the socket they were called by (use deleteLater).
//
// A reply is read as it arrives, to a bound counted in bytes; one past its bound is aborted
// there and ends in Error. The socket asks only for the encodings it inflates itself (gzip,
// deflate), so that the network layer hands every body on as it came. A reply read whole
// is inflated (net/inflate.h), to the same bound, and parsed on a worker thread, and then
// handed on, back on the UI thread, only if the gate still lets it pass. A compressed body
// past its bound or that cannot be inflated ends in Error, told from the worker as well.

#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <cstdint>
#include <memory>

#include "net/api_reply.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace Halvorsk {

class Socket : public QObject {
  Q_OBJECT

 public:
  explicit Socket(QObject* parent = nullptr);
  ~Socket() override;

  // Base URL of the service, https and ending with "/"; paths are appended as they are.
  QString ApiUrl() const { return mApiUrl; }
  void SetApiUrl(const QString& url) { mApiUrl = url; }
  // True only on the main window's client, from its first activation on.
  bool FromMain() const { return mFromMain; }
  void SetFromMain(bool fromMain) { mFromMain = fromMain; }

  // How long a request may go without any data arriving before it ends in Error; a reply
  // that keeps arriving is never cut, however long it takes.
  static constexpr int DefaultTimeoutMs = 60000;
  int TimeoutMs() const { return mTimeoutMs; }
  void SetTimeoutMs(int ms) { mTimeoutMs = ms; }

  // The most a reply may hold, in bytes as they arrive and again once inflated. A price
  // batch's rows are taken one by one as they are parsed; every other reply is read as a
  // tree, whose costliest shapes (elements of `[]` or `{}`) peak at up to some 28 bytes a
  // byte, its body counted (bench_update's BM_ReplyShapesOther: at most 443 MB above the
  // start for 16 MB): 16 MB stay under 512 MB and far above the largest securities list.
  static constexpr qint64 PriceReplyBound = qint64(64) << 20;
  static constexpr qint64 ReplyBound = qint64(16) << 20;
  // The Error text of a reply past its bound.
  static QString TooLargeMessage(qint64 bound);
  // What the socket asks for in Accept-Encoding: only what it inflates itself.
  static constexpr const char* AcceptedEncodings = "gzip, deflate";

  // What takes the rows of price batch replies (GetBatchPrices) as they are parsed, one
  // fresh taker a reply; made and fed on the parse's thread. Without one those rows are
  // read as a tree.
  void SetPriceRowTaker(ReplyRowsMaker maker) { mPriceRowTaker = std::move(maker); }

  // Certificates that every socket of the process accepts as authorities besides the
  // system's, for a service with its own root (the tests' local double). Validation
  // itself always stays on.
  static void AddTrustedCertificates(const QList<QSslCertificate>& certificates);

  // Endpoints, in alphabetical order. A null JSON argument throws std::invalid_argument
  // and sends nothing.
  void AddSecurities(int64_t watchlistId, const Json& securities);
  void BulkCreateWatchlists(const Json& watchlists);
  void CreateTicket(int64_t productId, const QString& description);
  void CreateWatchlist(const QString& watchlistName);
  void DeleteWatchlist(int64_t watchlistId);
  void GetBatchPrices(const Json& batch);
  void ListAnnouncements(const QString& version);
  void ListEOD(int64_t securityId);
  void ListExchanges();
  void ListSecurities(int64_t exchangeId);
  void ListSystemWatchlists();
  void ListSystemWatchlistSecurities(int64_t systemWatchlistId);
  void ListWatchlists();
  void OverwriteWatchlist(const Json& watchlist);
  void RemoveSecurities(int64_t watchlistId, const Json& securities);
  void RenameWatchlist(int64_t watchlistId, const QString& watchlistName);
  void ResetPassword(const QString& username);
  void SignIn(const QString& username, const QString& password, int64_t productId);
  void WatchlistsChanged(int64_t time);

 signals:
  void Response(Halvorsk::Socket* socket, const Halvorsk::ApiReply& reply);
  // A request that ended without a reply; the message is for the user.
  void Error(Halvorsk::Socket* socket, const QString& message);

 private:
  struct Arrival;
  struct Link;
  // A price batch's reply has rows to take and the larger bound.
  enum class ReplyKind { Tree, PriceRows };

  void GetAPI(const QString& path, const QByteArray& query);
  void PostAPI(const QString& path, const QByteArray& body, ReplyKind kind = ReplyKind::Tree);
  void DeleteAPI(const QString& path, const QByteArray& body);
  void Send(const QByteArray& method, const QString& path, const QByteArray& query,
            const QByteArray* body, ReplyKind kind = ReplyKind::Tree);
  void Fail(const QString& message);
  void Event_PageReceived(QNetworkReply* reply, Arrival& arrival);
  // Inflated (to the bound) and parsed off the UI thread; the result comes back through
  // Deliver, a body that cannot be inflated through Error. A compressed reply that the gate
  // stops on arrival is still inflated, so that its failure is told.
  void Parse(Arrival& arrival, bool deliver);
  void Deliver(const ApiReply& reply);
  // The gate: replies go on only while the Update Data or feedback window is open, or
  // to the main window's client.
  bool MayDeliver() const;

  QNetworkAccessManager* mManager;
  QString mApiUrl;
  bool mFromMain = false;
  QString mJWT;  // kept in memory only; never logged or shown
  int mTimeoutMs = DefaultTimeoutMs;
  ReplyRowsMaker mPriceRowTaker;
  // Shared with the parses under way, which find it empty once the socket is gone.
  std::shared_ptr<Link> mLink;
};

// Connects the socket's Response and Error to the owner's handlers, queued: a handler may
// open a modal box or close its window, which must not happen inside the network reply's
// own signal (an aborted reply emits it from inside its abort).
template <class Owner>
void ConnectQueued(Socket* socket, Owner* owner, void (Owner::*onResponse)(Socket*, const ApiReply&),
                   void (Owner::*onError)(Socket*, const QString&)) {
  QObject::connect(
      socket, &Socket::Response, owner,
      [owner, onResponse](Socket* s, const ApiReply& reply) { (owner->*onResponse)(s, reply); },
      Qt::QueuedConnection);
  QObject::connect(
      socket, &Socket::Error, owner,
      [owner, onError](Socket* s, const QString& message) { (owner->*onError)(s, message); }, Qt::QueuedConnection);
}

}  // namespace Halvorsk
