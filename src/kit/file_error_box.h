#pragma once
// The boxes that tell a failed write, read or delete of a file (the texts; the box itself is
// Platform::Ui's). The saves of the store that tell their own failures (a watchlist's, a
// security's drawings) show them here.

#include <QString>
#include <vector>

#include "platform/ui.h"
#include "store/whole_file.h"

namespace Quorvant {

// The message shown for a failed write: the permission box for a refused access, a
// "File Error" box with the file layer's reason otherwise (for a text too large to read
// back, that it would be so and the file is left as it was); note, when given, closes the
// text as a paragraph of its own.
Platform::MessageRequest WriteFailureMessage(const WholeFile::WriteFailure& failure, const QString& note = QString());
void ReportWriteFailure(const WholeFile::WriteFailure& failure, const QString& note = QString());
// The one box for the failed writes of one action: WriteFailureMessage for one; for
// several, the permission box naming each file when every one was a refused access, else
// the "File Error" box naming each file, with each reason (one, when all are the same).
Platform::MessageRequest WriteFailuresMessage(const std::vector<WholeFile::WriteFailure>& failures,
                                              const QString& note = QString());
// The stop box for a file that exists but could not be read: the file and the reason.
Platform::MessageRequest ReadFailureMessage(const QString& path, const QString& reason);
// Deletes the file (a link, not what it points to). True when it is gone, also when it was
// gone before; a file that stays is named with the reason in a "File Error" box.
bool RemoveReported(const QString& path);
// The store's own saves tell their failures with ReportWriteFailure from now on: done by
// the application's opening (AppContext::Event_Open), before any save, and by the test
// fixtures that expect these boxes.
void TellWriteFailuresInBoxes();

}  // namespace Quorvant
