#pragma once
// What the saves of whole_file.cpp share with the syncs put off to a SyncsAtEnd
// (whole_file_sync.cpp).

#include <QString>

#include "store/whole_file.h"

namespace Quorvant::WholeFile {

// The trace's answer for a step done: an error number for a sync step to fail with, else 0
// (also where no trace is set).
int Traced(SaveStep step, const QString& path);
// fsync of an open folder, traced: 0, or the error that fails the saves whose names it
// holds. A file system that refuses to sync a folder fails nothing.
int SyncFolder(int folder, const QString& path);
// The innermost SyncsAtEnd living on this thread, or none.
SyncsAtEnd* CurrentSyncsAtEnd();

}  // namespace Quorvant::WholeFile
