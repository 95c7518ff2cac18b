#pragma once
// The system watchlists of the data service as files of the watchlists folder: one
// <id>.swl per list refreshed by an update, and the sweep that removes the others.

#include <QDir>
#include <QString>
#include <cstdint>
#include <set>

#include "net/api_reply.h"
#include "update/writer_result.h"

namespace Quorvant::SystemWatchlistWriter {

// Checks the list of system watchlists ([{"systemwatchlistid", "watchlistname"}]) before
// any of them is asked for: a list whose item is no object, has no service id or no name
// fails whole.
WriterResult CheckList(const Halvorsk::Json& list);

// Writes <id>.swl: the name, "watchlistid" 0 and one entry {"securityid", "shares": 0}
// per element of rows ([{"securityid"}]) in reply order. Rows that are no list, an
// element that is no object or lacks a service id "securityid", or an id below 1 fail and
// write nothing. A failed save fails the result with the file and why, untold, the file's
// old content left as it was.
WriterResult Write(const QDir& folder, int64_t id, const QString& name, const Halvorsk::Json& rows);

// Deletes every *.swl (any case) whose name without the ending, read as a decimal number
// (0 when it does not begin with one), is not in `kept`, a pipe, socket or device of such
// a name too. Other files stay.
void Sweep(const QDir& folder, const std::set<int64_t>& kept);

// The id a *.swl name stands for, as the sweep reads it.
int64_t FileId(const QString& fileName);

}  // namespace Quorvant::SystemWatchlistWriter
