// The endpoint methods of Halvorsk::Socket: each builds its query or form body and
// hands it, with its fixed path, to one request primitive.
#include "net/form_text.h"
#include "net/socket.h"

namespace Halvorsk {

// All calls end in Send: GetAPI puts the form text into the address as a query, PostAPI and
// DeleteAPI into the request body. The outcome comes later as Response or Error. The calls share
// one bearer token: Send adds the one held at that moment, and Deliver replaces it from each reply
// it passes on, or clears it when that reply has none. A call that depends on a reply's token must
// therefore wait for that reply.
void Socket::AddSecurities(int64_t watchlistId, const Json& securities) {
  PostAPI("watchlists/addsecurities",
          FormText({{"watchlistid", FormNumber(watchlistId)},
                    {"securities", FormJson(securities, "securities")}}));
}

// The form text is built before PostAPI is entered, so a throw from FormJson leaves no request
// behind.
void Socket::BulkCreateWatchlists(const Json& watchlists) {
  PostAPI("watchlists/bulkcreate", FormText({{"watchlists", FormJson(watchlists, "watchlists")}}));
}

void Socket::CreateTicket(int64_t productId, const QString& description) {
  PostAPI("tickets/create",
          FormText({{"productid", FormNumber(productId)}, {"description", description}}));
}

void Socket::CreateWatchlist(const QString& watchlistName) {
  PostAPI("watchlists/create", FormText({{"watchlistname", watchlistName}}));
}

void Socket::DeleteWatchlist(int64_t watchlistId) {
  DeleteAPI("watchlists/delete", FormText({{"watchlistid", FormNumber(watchlistId)}}));
}

// PriceRows raises the reply's bound from 16 MB to 64 MB and gives it the row taker. Send copies
// the taker as the request starts, so one set afterwards serves only later batches.
void Socket::GetBatchPrices(const Json& batch) {
  PostAPI("data/eod/getbatch", FormText({{"batch", FormJson(batch, "batch")}}), ReplyKind::PriceRows);
}

void Socket::ListAnnouncements(const QString& version) {
  GetAPI("announcements/list", FormText({{"version", version}}));
}

void Socket::ListEOD(int64_t securityId) {
  GetAPI("data/eod/list", FormText({{"securityid", FormNumber(securityId)}}));
}

// With an empty query Send adds no "?", and the address is the base URL plus this path.
void Socket::ListExchanges() { GetAPI("data/exchanges/list", QByteArray()); }

void Socket::ListSecurities(int64_t exchangeId) {
  GetAPI("data/securities/list", FormText({{"exchangeid", FormNumber(exchangeId)}}));
}

void Socket::ListSystemWatchlists() { GetAPI("data/systemwatchlists/list", QByteArray()); }

void Socket::ListSystemWatchlistSecurities(int64_t systemWatchlistId) {
  GetAPI("data/systemwatchlists/listsecurities",
         FormText({{"systemwatchlistid", FormNumber(systemWatchlistId)}}));
}

void Socket::ListWatchlists() {
  GetAPI("watchlists/list", FormText({{"securities", "true"}, {"values", "false"}}));
}

void Socket::OverwriteWatchlist(const Json& watchlist) {
  PostAPI("watchlists/overwrite", FormText({{"watchlist", FormJson(watchlist, "watchlist")}}));
}

void Socket::RemoveSecurities(int64_t watchlistId, const Json& securities) {
  DeleteAPI("watchlists/removesecurities",
            FormText({{"watchlistid", FormNumber(watchlistId)},
                      {"securities", FormJson(securities, "securities")}}));
}

void Socket::RenameWatchlist(int64_t watchlistId, const QString& watchlistName) {
  PostAPI("watchlists/rename",
          FormText({{"watchlistid", FormNumber(watchlistId)}, {"watchlistname", watchlistName}}));
}

void Socket::ResetPassword(const QString& username) {
  PostAPI("users/resetpassword", FormText({{"username", username}}));
}

// The password travels in the body, not in the address. Until Deliver has handled the reply, other
// calls still go out with the earlier token, or with none.
void Socket::SignIn(const QString& username, const QString& password, int64_t productId) {
  PostAPI("users/signin", FormText({{"username", username},
                                    {"password", password},
                                    {"productid", FormNumber(productId)}}));
}

void Socket::WatchlistsChanged(int64_t time) {
  PostAPI("watchlists/changed", FormText({{"time", FormNumber(time)}}));
}

}  // namespace Halvorsk
