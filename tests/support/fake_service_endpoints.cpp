// The endpoints of the fake data service: sign-in and tokens, announcements and
// tickets, market data and the signed-in user's watchlists.
#include <algorithm>
#include <map>

#include "support/fake_service.h"

namespace TestSupport {

namespace {

const std::map<QString, QByteArray>& Methods() {
  static const std::map<QString, QByteArray> methods = {
      {"users/signin", "POST"},
      {"users/resetpassword", "POST"},
      {"announcements/list", "GET"},
      {"tickets/create", "POST"},
      {"data/exchanges/list", "GET"},
      {"data/securities/list", "GET"},
      {"data/systemwatchlists/list", "GET"},
      {"data/systemwatchlists/listsecurities", "GET"},
      {"data/eod/getbatch", "POST"},
      {"data/eod/list", "GET"},
      {"watchlists/list", "GET"},
      {"watchlists/create", "POST"},
      {"watchlists/rename", "POST"},
      {"watchlists/delete", "DELETE"},
      {"watchlists/addsecurities", "POST"},
      {"watchlists/removesecurities", "DELETE"},
      {"watchlists/bulkcreate", "POST"},
      {"watchlists/overwrite", "POST"},
      {"watchlists/changed", "POST"},
  };
  return methods;
}

Json Refusal(const char* message, int64_t code) {
  return {{"success", false}, {"message", message}, {"error_code", code}};
}

bool ReadInt(const RecordedRequest& r, const char* name, int64_t& out) {
  bool ok = false;
  out = r.Field(name).toLongLong(&ok);
  return ok;
}

std::string Utf8(const QString& s) { return s.toStdString(); }

Json EntriesJson(const FakeWatchlist& w) {
  Json entries = Json::array();
  for (const auto& [securityId, shares] : w.entries)
    entries.push_back({{"securityid", securityId}, {"shares", shares}});
  return entries;
}

// Entries of a request's "securities" array of {"securityid", "shares"}.
bool ReadEntries(const Json& securities, std::vector<std::pair<int64_t, int64_t>>& out) {
  if (!securities.is_array()) return false;
  for (const Json& e : securities) {
    if (!e.is_object() || !e.contains("securityid") || !e["securityid"].is_number_integer())
      return false;
    out.emplace_back(e["securityid"].get<int64_t>(), e.value("shares", int64_t(0)));
  }
  return true;
}

}  // namespace

QString FakeService::IssueToken(const QString& username) {
  mLastToken = QStringLiteral("tok.%1.%2").arg(++mTokenCount).arg(qHash(username) % 100000);
  mTokens[mLastToken] = username;
  return mLastToken;
}

std::optional<QString> FakeService::UserOfToken(const RecordedRequest& request) const {
  QByteArray auth = request.Header("Authorization");
  if (!auth.startsWith("Bearer ")) return std::nullopt;
  auto it = mTokens.find(QString::fromUtf8(auth.mid(7)));
  if (it == mTokens.end()) return std::nullopt;
  return it->second;
}

void FakeService::Touch(const QString& username) { mLastChange[username] = mServerTime; }

// Adds the server time when asked and, for a request with a valid token, the next token.
// A sign-in answers with its own token or none.
FakeService::Answer FakeService::Envelope(const RecordedRequest& r, Json object, int status,
                                          bool addServerTime) {
  if (addServerTime) object["servertime"] = mServerTime;
  std::optional<QString> user = UserOfToken(r);
  if (user && r.endpoint != "users/signin" && !object.contains("token")) {
    QString token = QString::fromUtf8(r.Header("Authorization").mid(7));
    if (mRotateTokens) {
      mTokens.erase(token);
      token = IssueToken(*user);
    }
    object["token"] = Utf8(token);
  }
  return Answer{status, "application/json", QByteArray::fromStdString(object.dump()), {}};
}

FakeService::Answer FakeService::Serve(const RecordedRequest& r) {
  auto reply = [&](Json object, int status = 200) {
    return Envelope(r, std::move(object), status, true);
  };
  auto method = Methods().find(r.endpoint);
  if (method == Methods().end()) return reply(Refusal("Unknown endpoint.", 1004), 404);
  if (method->second != r.method) return reply(Refusal("Wrong method.", 1009), 405);

  if (r.endpoint == "users/signin") {
    auto it = mPasswords.find(r.Field("username"));
    if (it == mPasswords.end() || it->second != r.Field("password") || r.Field("productid") != "2")
      return reply(Refusal("Invalid user name or password.", 1002));
    return reply({{"success", true}, {"message", ""}, {"token", Utf8(IssueToken(it->first))}});
  }
  if (r.endpoint == "users/resetpassword") {
    mResetRequests.push_back(r.Field("username"));
    if (!mPasswords.count(r.Field("username")))
      return reply(Refusal("No account has that user name.", 1003));
    return reply({{"success", true}, {"message", ""}});
  }

  std::optional<QString> user = UserOfToken(r);
  if (!user && mRequireToken) return reply(Refusal("Not signed in.", 1001), 401);
  QString username = user.value_or(QString());
  Json refusal;
  Json data;
  if (r.endpoint == "announcements/list") {
    data = Json::array();
    for (const FakeAnnouncement& a : mAnnouncements)
      data.push_back({{"announcementid", a.id}, {"message", Utf8(a.message)}});
  } else if (r.endpoint == "tickets/create") {
    mTickets.push_back({username, r.Field("productid"), r.Field("description")});
  } else if (r.endpoint.startsWith("data/")) {
    data = ServeData(r, username, refusal);
  } else {
    data = ServeWatchlists(r, username, refusal);
  }

  Json object = refusal.is_null() ? Json{{"success", true}, {"message", ""}} : refusal;
  if (refusal.is_null() && !data.is_null()) object["data"] = data;
  return reply(object);
}

Json FakeService::ServeData(const RecordedRequest& r, const QString&, Json& refusal) {
  Json data = Json::array();
  int64_t id = 0;
  if (r.endpoint == "data/exchanges/list") {
    for (const FakeExchange& e : mMarket.exchanges)
      data.push_back({{"exchangeid", e.id},
                      {"exchangename", Utf8(e.name)},
                      {"exchangesymbol", Utf8(e.symbol)}});
  } else if (r.endpoint == "data/securities/list") {
    if (!ReadInt(r, "exchangeid", id)) return refusal = Refusal("Invalid exchange id.", 1008);
    for (const FakeSecurity& s : mMarket.securities)
      if (s.exchangeId == id)
        data.push_back({{"securityid", s.id},
                        {"exchangeid", s.exchangeId},
                        {"securityname", Utf8(s.name)},
                        {"securitysymbol", Utf8(s.symbol)},
                        {"fullsymbol", Utf8(s.fullSymbol)}});
  } else if (r.endpoint == "data/systemwatchlists/list") {
    for (const FakeSystemWatchlist& w : mMarket.systemWatchlists)
      data.push_back({{"systemwatchlistid", w.id}, {"watchlistname", Utf8(w.name)}});
  } else if (r.endpoint == "data/systemwatchlists/listsecurities") {
    ReadInt(r, "systemwatchlistid", id);
    auto it = std::find_if(mMarket.systemWatchlists.begin(), mMarket.systemWatchlists.end(),
                           [id](const FakeSystemWatchlist& w) { return w.id == id; });
    if (it == mMarket.systemWatchlists.end())
      return refusal = Refusal("Unknown system watchlist.", 1005);
    for (int64_t securityId : it->securityIds) data.push_back({{"securityid", securityId}});
  } else if (r.endpoint == "data/eod/getbatch") {
    Json batch = r.JsonField("batch");
    if (!batch.is_array()) return refusal = Refusal("Invalid batch.", 1006);
    for (const Json& item : batch) {
      int64_t securityId = item.value("securityid", int64_t(0));
      int64_t lastDate = item.value("lastdate", int64_t(0));
      for (const FakeBar& b : mMarket.prices[securityId])
        if (b.date > lastDate)
          data.push_back({securityId, b.date, b.open, b.high, b.low, b.close, b.volume});
    }
  } else if (r.endpoint == "data/eod/list") {
    if (!ReadInt(r, "securityid", id)) return refusal = Refusal("Invalid security id.", 1008);
    data = Json::object();
    for (const FakeBar& b : mMarket.prices[id])
      data[std::to_string(b.date)] = {b.open, b.high, b.low, b.close, b.volume};
  }
  return data;
}

Json FakeService::ServeWatchlists(const RecordedRequest& r, const QString& user, Json& refusal) {
  std::vector<FakeWatchlist>& lists = mWatchlists[user];
  int64_t id = 0;
  ReadInt(r, "watchlistid", id);
  auto found =
      std::find_if(lists.begin(), lists.end(), [id](const FakeWatchlist& w) { return w.id == id; });
  auto needList = [&] {
    if (found == lists.end()) refusal = Refusal("Unknown watchlist.", 1007);
    return found != lists.end();
  };

  if (r.endpoint == "watchlists/list") {
    Json data = Json::array();
    for (const FakeWatchlist& w : lists) {
      Json item = {{"watchlistid", w.id}, {"watchlistname", Utf8(w.name)}};
      if (r.Field("securities") == "true") item["securities"] = EntriesJson(w);
      data.push_back(item);
    }
    return data;
  }
  if (r.endpoint == "watchlists/create") {
    lists.push_back({mNextWatchlistId++, r.Field("watchlistname"), {}});
    Touch(user);
    return {{"watchlistid", lists.back().id}};
  }
  if (r.endpoint == "watchlists/bulkcreate") {
    Json watchlists = r.JsonField("watchlists");
    if (!watchlists.is_array()) return refusal = Refusal("Invalid watchlists.", 1006);
    Json data = Json::array();
    for (const Json& w : watchlists) {
      FakeWatchlist created{
          mNextWatchlistId++, QString::fromStdString(w.value("watchlistname", "")), {}};
      if (w.contains("securities") && !ReadEntries(w["securities"], created.entries))
        return refusal = Refusal("Invalid securities.", 1006);
      lists.push_back(created);
      data.push_back({{"tempid", w.value("tempid", int64_t(0))}, {"watchlistid", created.id}});
    }
    Touch(user);
    return data;
  }
  if (r.endpoint == "watchlists/changed") {
    int64_t time = 0;
    if (!ReadInt(r, "time", time)) return refusal = Refusal("Invalid time.", 1008);
    auto it = mLastChange.find(user);
    return {{"changed", it != mLastChange.end() && it->second > time}};
  }
  if (r.endpoint == "watchlists/overwrite") {
    Json w = r.JsonField("watchlist");
    if (!w.is_object()) return refusal = Refusal("Invalid watchlist.", 1006);
    id = w.value("watchlistid", int64_t(0));
    found = std::find_if(lists.begin(), lists.end(),
                         [id](const FakeWatchlist& l) { return l.id == id; });
    if (!needList()) return Json();
    std::vector<std::pair<int64_t, int64_t>> entries;
    if (!ReadEntries(w.value("securities", Json::array()), entries))
      return refusal = Refusal("Invalid securities.", 1006);
    found->name = QString::fromStdString(w.value("watchlistname", ""));
    found->entries = entries;
  } else if (!needList()) {
    return Json();
  } else if (r.endpoint == "watchlists/rename") {
    found->name = r.Field("watchlistname");
  } else if (r.endpoint == "watchlists/delete") {
    lists.erase(found);
  } else if (r.endpoint == "watchlists/addsecurities") {
    std::vector<std::pair<int64_t, int64_t>> entries;
    if (!ReadEntries(r.JsonField("securities"), entries))
      return refusal = Refusal("Invalid securities.", 1006);
    found->entries.insert(found->entries.end(), entries.begin(), entries.end());
  } else if (r.endpoint == "watchlists/removesecurities") {
    Json ids = r.JsonField("securities");
    if (!ids.is_array()) return refusal = Refusal("Invalid securities.", 1006);
    for (const Json& s : ids) {
      if (!s.is_number_integer()) return refusal = Refusal("Invalid securities.", 1006);
      std::erase_if(found->entries, [&](const auto& e) { return e.first == s.get<int64_t>(); });
    }
  }
  Touch(user);
  return Json();
}

}  // namespace TestSupport
