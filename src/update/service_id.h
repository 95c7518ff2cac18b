#pragma once
// Ids as the data service gives them (exchanges, securities, system watchlists): a JSON
// integer from 1 to 2^63 - 1. Any other value or type makes the reply that holds it
// malformed; it is never read as 0, wrapped or parsed from text, so that it can neither
// name a wrong row or file nor be sent back in a request.

#include <QString>
#include <cstdint>

#include "net/api_reply.h"
#include "update/price_row.h"

namespace Quorvant {

// One rule for every id of the service, the one of a price row's security id.
inline bool ReadServiceId(const Halvorsk::Json& value, int64_t& id) { return PriceRow::ReadId(value, id); }

// The id under key of row: 0 when the key is absent, false when it is present and not a
// service id.
inline bool ReadOptionalServiceId(const Halvorsk::Json& row, const char* key, int64_t& id) {
  const auto it = row.find(key);
  if (it == row.end()) {
    id = 0;
    return true;
  }
  return ReadServiceId(*it, id);
}

// `The <what> reply holds a malformed "<key>" (<value>).`, the value cut to a readable length.
inline QString MalformedIdText(const QString& what, const char* key, const Halvorsk::Json& value) {
  QString shown = QString::fromStdString(value.dump(-1, ' ', false, Halvorsk::Json::error_handler_t::replace));
  if (shown.size() > 40) shown = shown.left(40) + QStringLiteral("...");
  return QStringLiteral("The %1 reply holds a malformed \"%2\" (%3).").arg(what, QLatin1String(key), shown);
}

}  // namespace Quorvant
