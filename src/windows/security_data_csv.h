#pragma once
// The comma-separated export of a security's daily bars: the header
// "Date,Open,High,Low,Close,Volume", then one line per bar, oldest first, each line
// ended by "\n". Dates as packed integers, prices with two decimals, volumes whole.

#include <QString>

#include "core/security.h"

namespace Quorvant {

// One bar's line without its line end.
QString SecurityDataCSVLine(const Security& security, size_t bar);

// Writes the file in place, replacing one of that name, one line at a time, then syncs it
// and its folder. Throws std::runtime_error naming the file and the system's error when it
// cannot be created, a line cannot be written or a sync fails; the lines written so far
// stay.
void WriteSecurityDataCSV(const Security& security, const QString& path);

}  // namespace Quorvant
