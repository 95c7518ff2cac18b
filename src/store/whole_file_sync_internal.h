#pragma once
// What the saves of whole_file.cpp share with the syncs put off to a SyncsAtEnd
// (whole_file_sync.cpp).

#include <QString>

#include "store/whole_file.h"

namespace Quorvant::WholeFile {

// Tells the trace (where one is set) of a step that is no sync: Linked or Renamed.
void Told(SaveStep step, const QString& path);
// fdatasync of a file open for saving, traced: 0 or the error.
int SyncFileData(int fd, const QString& path);
// fsync of an open folder, traced: 0, or the error that fails the saves whose names it
// holds. A file system that refuses to sync a folder fails nothing.
int SyncFolder(int folder, const QString& path);
// The file was put in place but its sync failed: its next save writes it whatever it holds.
void NoteUnsynced(const QString& path);
// The innermost SyncsAtEnd living on this thread, or none.
SyncsAtEnd* CurrentSyncsAtEnd();

}  // namespace Quorvant::WholeFile
