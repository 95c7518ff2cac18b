#pragma once
// The system watchlists of the data service as files of the watchlists folder: one
// <id>.swl per list refreshed by an update, and the sweep that removes the others.

#include <QDir>
#include <QString>
#include <cstdint>
#include <set>

#include "net/api_reply.h"

namespace Quorvant::SystemWatchlistWriter {

// Writes <id>.swl: the name, "watchlistid" 0 and one entry {"securityid", "shares": 0}
// per element of rows ([{"securityid"}]) in reply order. A failed save is shown by the
// watchlist itself; false then, and for an id below 1 or malformed rows.
bool Write(const QDir& folder, int64_t id, const QString& name, const Halvorsk::Json& rows);

// Deletes every *.swl (any case) whose name without the ending, read as a decimal number
// (0 when it does not begin with one), is not in `kept`. Other files stay.
void Sweep(const QDir& folder, const std::set<int64_t>& kept);

// The id a *.swl name stands for, as the sweep reads it.
int64_t FileId(const QString& fileName);

}  // namespace Quorvant::SystemWatchlistWriter
