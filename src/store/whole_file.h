#pragma once
// Whole-file reading and writing for the files of the data folder. A write is staged in a
// file of its own and put in place whole, so a failed or interrupted write leaves the
// previous file as it was. A write failure is described by WriteFailure and shown to the
// user by the layer that shows boxes (kit/file_error_box.h).

#include <QByteArray>
#include <QFileDevice>
#include <QString>
#include <QStringView>
#include <sys/types.h>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace Quorvant::WholeFile {

struct WriteFailure {
  QString path;
  bool denied = false;  // the folder or the file refuses write access
  QString reason;       // the file layer's error text
  bool tooLarge = false;  // the text is past the bound its reader applies: nothing was written
  bool refused = false;   // refused before anything was touched: a link to no regular file, or a
                          // file SetAside could not move
};

// Bounds of one read of a file of the data folder, in bytes, each far above any real file
// of its kind; a file past its bound is a file that cannot be read. A bound also bounds
// the memory of the read: the largest file admitted, in the shape that costs the most (the
// most, smallest values; a JSON array of empty texts parses to some 27 bytes a byte),
// is read and shown with a peak under 1 GB.
inline constexpr qint64 kMiB = qint64(1) << 20;
// settings.dat, chartlayout.dat, viewann.dat: some kilobytes each; at the bound some 530 MB.
inline constexpr qint64 kOwnFileBound = 16 * kMiB;
// A template: a thousand panes, the most a template may hold, are some 50 kB. Its overlays
// are kept three times over (the list read, the popup's row, the chart's own) and every
// paint passes over each one it cannot draw: overlays of empty texts, chosen and charted,
// peak at some 65 times their bytes (some 65 MB at the bound), and each paint of them
// takes some 150 ms.
inline constexpr qint64 kTemplateBound = 1 * kMiB;
// ReleaseNotes.txt and start.dat, shown whole as text.
inline constexpr qint64 kShownTextBound = 64 * kMiB;
// A watchlist of a whole market, 20,000 entries as the list writes them, is some 3.2 MB;
// entries of one empty member each ({"":{}}) peak at some 20 times their bytes when read
// and listed: some 650 MB at the bound.
inline constexpr qint64 kWatchlistBound = 32 * kMiB;
// A few thousand drawings on a security are some 0.5 MB; notes of one empty member each
// peak at some 15 times their bytes when read and some 28 times when charted: some 450 MB
// at the bound.
inline constexpr qint64 kDrawingBound = 16 * kMiB;
// A scan report: 10,000 rows are some 3 MB, a Voderov Izavar run over 200,000 securities
// some 60 MB. Its reader keeps of each row only what the results read
// (JsonRead::ParseJsonKeeping): at the bound some 350 MB for the rows of the fewest bytes,
// the text alone for items that make no row.
inline constexpr qint64 kReportBound = 64 * kMiB;
inline constexpr qint64 kCompanionBound = 1 * kMiB;  // a report's exchange names, read as text
// 1.5 million bars of 44 bytes (60 years of days are 15,000 bars, 660 kB), loaded as
// some 7 bytes a byte.
inline constexpr qint64 kPriceFileBound = 64 * kMiB;
// The bound of a file the program never reads back (a picture, an export, a kept copy).
inline constexpr qint64 kNotReadBack = std::numeric_limits<qint64>::max();

// A file opened for reading only when it is a regular file, or a link to one: opened
// without blocking (a pipe's open waits for a writer), then asked of the open descriptor,
// since a look before the open could be answered by another file. A pipe, a device, a
// socket or a folder is never read, nor a file larger than the bound given.
class RegularFile {
 public:
  enum class State { Open, Missing, NotRegular, TooLarge, Failed };
  // followLink false: a link is refused as not a regular file.
  RegularFile(const QString& path, qint64 bound, bool followLink = true);
  ~RegularFile();
  RegularFile(const RegularFile&) = delete;
  RegularFile& operator=(const RegularFile&) = delete;

  State Status() const { return mState; }
  bool IsOpen() const { return mState == State::Open; }
  // Why the file is not open, or why the last read failed.
  const QString& Reason() const { return mReason; }
  qint64 Size() const { return mSize; }  // at the open
  mode_t Mode() const { return mMode; }  // the file's mode bits (07777), at the open
  // The whole file, or nothing when a read fails or the file has grown past the bound.
  std::optional<QByteArray> ReadAll();
  // length bytes from offset; nothing when fewer could be read.
  std::optional<QByteArray> ReadAt(qint64 offset, qint64 length);

 private:
  void Fail(State state, const QString& reason);

  int mHandle = -1;
  qint64 mBound = 0;
  qint64 mSize = 0;
  mode_t mMode = 0;
  State mState = State::Failed;
  QString mReason;
};

// The reason given for a file that is not a regular file, or a link to one.
QString NotRegularReason();
// The reason given for a write of size bytes that its reader's bound refuses.
QString TooLargeWriteReason(qint64 size, qint64 bound);

// The whole content of a regular file of at most bound bytes, or nothing when the file is
// missing, is no regular file, is larger or cannot be read; reason, when given, then says
// why.
std::optional<QByteArray> Read(const QString& path, qint64 bound, QString* reason = nullptr);

// Replaces the file with bytes atomically: they are staged in the file's folder (the
// target's, where path is a link to a regular file, which is written through and stays a
// link) as an unnamed file where the file system gives one, else under a staged name
// (IsStagedName), synced to the disk, then linked to the name where it is free or renamed
// over the file, then the folder is synced (at the end of a SyncsAtEnd of the thread, where
// one lives), so that true means the bytes and the name are on the disk. A stop at any
// moment, a power cut too, leaves the old bytes or the new ones, and at most a file of a
// staged name. A folder that cannot be opened for reading (one its user may write but not
// list) or whose file system refuses to sync a folder does not fail a save whose file is in
// place; one whose sync fails does, and a new file is then taken away again (a replaced one
// keeps its new bytes). On failure the old file is untouched and failure (when given) says
// why. A save of the bytes a regular file of mode 0600 already holds (not a link) writes
// nothing and is done, unless a save of it in this run failed to sync it. bytes past bound, the bound the file's reader applies,
// are refused before anything is touched (failure.tooLarge), so that nothing is written
// that its reader would refuse. A save that the file system refuses (no write access, a
// full disk) while the file already holds exactly these bytes counts as done: nothing is
// lost. A file that SetAside could not move is never replaced. A file its owner made
// read-only is replaced only by whom modes do not bind (the superuser).
// A pipe, device or socket in the file's place is replaced, never opened; a link to one
// (or to nothing) is neither written through nor replaced, and the write fails.
// A file of the data folder (Platform::InProductFolder) is written with mode 0600, or the
// mode of the file it replaces without its group and other bits (Platform::SavedFileMode);
// one elsewhere (a picture or an export the user saves) keeps the mode it had, or the
// usual one.
bool Write(const QString& path, const QByteArray& bytes, WriteFailure* failure = nullptr,
           qint64 bound = kNotReadBack);
// Write, even where the file already holds these bytes, and failing whatever the file
// holds: for a file whose bytes may lie in the page cache alone (after a write-back error
// the pages may be clean and still not on the disk), which only a new file puts there.
bool WriteAnew(const QString& path, const QByteArray& bytes, WriteFailure* failure = nullptr,
               qint64 bound = kNotReadBack);
// Writes a file and its companion, each as Write does, the file being the pair's commit
// point: both are staged and go to the disk together, then the companion is put in place
// and its folder synced, then the file. A stop at any point, a power cut too, leaves no new
// file without its companion. A failed
// companion leaves both as they were; a failed file after it takes away a companion that
// was not there before. failure says which failed (its path) and why. Either text past its
// bound refuses the pair before anything is touched.
bool WritePair(const QString& path, const QByteArray& bytes, const QString& companionPath,
               const QByteArray& companionBytes, WriteFailure* failure = nullptr, qint64 bound = kNotReadBack,
               qint64 companionBound = kNotReadBack);
// The failure of a write of size bytes past bound, the bound of the file's reader.
WriteFailure TooLargeWrite(const QString& path, qint64 size, qint64 bound);
// Whether bytes for path are past bound, the bound of the file's reader; failure (when
// given) then says so. For a writer that must refuse before it does anything else.
bool PastBound(const QString& path, const QByteArray& bytes, qint64 bound, WriteFailure* failure);
// The failure of a write of path that the file layer did not make (a store of its own):
// denied when the file or its folder refuses write access.
WriteFailure FailedWrite(const QString& path, const QString& reason);

// A seam for tests that stop the program between two steps of a change of files: the
// hook is called after each step of WritePair, in Write once the staged file has a name
// and before it takes the file's, and after each file the scan history's tidying removes
// (StepDone). None is set by default.
using StepHook = void (*)();
void SetStepHook(StepHook hook);
void StepDone();

// The steps that put a save on the disk, in their order: the staged bytes synced, the
// staged file linked to the file's name or renamed over it, then the folder synced, which
// puts the name on the disk (a stop before then can leave the old file after a power cut).
enum class SaveStep { DataSynced, Linked, Renamed, FolderSynced };
// A seam for tests that follow those steps, on the thread that takes each (SyncsAtEnd syncs
// on threads of its own), with the file's path (the folder's, for FolderSynced). For a sync
// step the trace is the sync itself: it is called in place of the system's with the
// descriptor to sync (a folder made, too), syncs it (Platform::SystemSync) and returns 0 or
// the error the sync fails with (EINVAL: a file system that refuses to sync folders). Of
// the other steps it is told once done, with no descriptor (-1). None is set by default.
using SaveTrace = int (*)(SaveStep step, const QString& path, int fd);
void SetSaveTrace(SaveTrace trace);

// While one lives, the saves made on its thread (Write, and the report of a WritePair) put
// off their folder syncs to its end, where each folder is synced once: a loop of saves into
// one folder pays for one sync. Files written in place (an append) are added to be synced
// there too. Such a save returns true before its name is on the disk: the loop tells its
// end only once Finish has returned. Guards nest; a save goes to the innermost. A loop that
// lets events run does so under a Suspended, so that a handler's save is synced on its own.
class SyncsAtEnd {
 public:
  // The guards of its thread suspended while it lives: none takes a save, so a save made by
  // a handler that runs meanwhile (an event let run, a timer) is synced before it returns,
  // its failure its own. Finish lets its whileWaiting run under one.
  class Suspended {
   public:
    Suspended();
    ~Suspended();
    Suspended(const Suspended&) = delete;
    Suspended& operator=(const Suspended&) = delete;

   private:
    SyncsAtEnd* mHidden;
  };

  SyncsAtEnd();
  ~SyncsAtEnd();  // Finish, its failures untold, when it was not called
  SyncsAtEnd(const SyncsAtEnd&) = delete;
  SyncsAtEnd& operator=(const SyncsAtEnd&) = delete;

  // A file whose bytes were written in place, to be synced at the end; named, when its name
  // is new in its folder (the file was created), its folder is synced after it.
  void AddFile(const QString& path, bool named);
  // Saves on this thread are no longer put off here. Then the data of every file added is
  // synced, all at once on threads of their own, then each folder once. Called on the
  // guard's thread; the syncs run off it, and whileWaiting (when given) is called every few
  // milliseconds until they have ended. Returns what could not be synced, by file: a file
  // whose sync failed, and each file whose name was put into a folder whose sync failed.
  // A folder that its user may not read (EACCES), or whose file system refuses to sync a
  // folder, fails nothing; one that cannot be opened for another cause fails its files.
  std::vector<WriteFailure> Finish(const std::function<void()>& whileWaiting = {});

  // For Write: the file's folder (as a path the system takes) is to be synced at the end.
  void AddFolder(const QByteArray& folder, const QString& file);

 private:
  struct Folder {
    QByteArray path;
    std::vector<QString> files;  // whose names it holds
  };
  std::vector<QString> mFiles;
  std::vector<Folder> mFolders;
  SyncsAtEnd* mOuter = nullptr;
  bool mFinished = false;
};

// Syncs the folder of path, so that a name made or moved there is on the disk: 0 or the
// error. A folder that may not be read (EACCES), or whose file system refuses to sync a
// folder, gives 0.
int SyncFolderOf(const QString& path);
// The failure of a sync of path (a file, or a folder whose names could not be put down)
// that failed with error.
WriteFailure SyncFailure(const QString& path, int error);

// Writes all of data to a file opened Unbuffered, going on after a short write, so that
// a full disk fails with the system's reason in the file's errorString() (a buffered
// write can report success for bytes that never reached the file).
bool WriteAll(QFileDevice& file, const char* data, qint64 size);

// Where the saves that tell their own failures (a watchlist's, a security's drawings) tell
// them: the layer that shows boxes sets it (TellWriteFailuresInBoxes); none set, they are
// told to nobody.
using WriteFailureTeller = void (*)(const WriteFailure& failure);
void SetWriteFailureTeller(WriteFailureTeller teller);
void TellWriteFailure(const WriteFailure& failure);

// Keeps bytes that are about to be replaced beside the file, as path + ".bad" (or ".bad2",
// ".bad3", ... when that name holds something else). A copy with the same bytes already
// there counts as kept. False when no copy could be written. keptAs, when given, receives
// the copy's path.
bool KeepCopy(const QString& path, const QByteArray& bytes, WriteFailure* failure = nullptr,
              QString* keptAs = nullptr);

// What became of a file that could not be used.
struct SetAsideResult {
  QString path;     // the file as it was found
  QString movedTo;  // where its bytes lie now; empty when they could not be moved
  QString reason;   // the system's reason when the move failed
  bool notRegular = false;  // a pipe, device or socket, or a link to one: left where it is
  bool link = false;        // of those, a link: Write refuses it while it stays
  bool savedOver = true;    // of a pipe, device or socket: the next save of the file replaces it
  bool byUpdate = false;    // of those, a file that the next update of the data writes
  bool Moved() const { return !movedTo.isEmpty(); }
};

// What the program's saves do at the name of a file that could not be used: its own files
// and the drawings are saved where they were read; a system watchlist is written by the
// next update of the data; a new watchlist or template takes a free name, so no save goes
// to an entry of those folders that could not be read.
enum class SavesThere { Replace, Update, None };

// Moves (renames) a file that cannot be used to path + ".bad", or the first free ".bad2",
// ".bad3", ..., its bytes unchanged, so that it is never read again; the folder is synced,
// and a sync that fails is told (TellWriteFailure, naming the folder). When even the move
// fails the file stays where it is, and for the rest of the run Write refuses to replace it.
// A pipe, device or socket, or a link to one, is not moved: it stays, unread for the rest
// of the run, and Write treats it as it says.
SetAsideResult SetAside(const QString& path, SavesThere saves = SavesThere::Replace);
// Whether a file name is one SetAside gives: ending in ".bad" or ".bad" and a number.
// Loaders skip such names.
bool IsSetAsideName(const QString& name);
// Whether the file stayed in place when SetAside was asked to move it in this run (and was
// not written since): loaders pass it over.
bool IsHeld(const QString& path);
// Whether the failure is Write's refusal of a file that SetAside left in place in this run:
// the box of its pass (SetAsideMessage) has said that saves there are refused.
bool RefusalTold(const WriteFailure& failure);

// The "Unusable File" box for the files set aside in one pass (the start, a charting): how
// many, where the bytes of the first few went (named from folder), which could not be
// moved, which were left alone as no regular files (telling links, which saves refuse,
// from pipes and devices, which the next save or update replaces where one goes), and that
// the defaults are used.
// Nothing to show when results is empty.
std::optional<Platform::MessageRequest> SetAsideMessage(const std::vector<SetAsideResult>& results,
                                                        const QString& folder);
void ReportSetAside(const std::vector<SetAsideResult>& results, const QString& folder);

// Whether name is one that a save gives its staged file where the file needs a name: a
// leading dot, the program's name and a random tail, which no person gives a file and no
// set-aside or retired copy takes.
bool IsStagedName(QStringView name);
bool IsStagedName(std::string_view name);
// Whether saves may stage unnamed files (the default); false stages every save under a
// staged name, as on a file system that has no unnamed files. Tests set it; a save whose
// unnamed file cannot be given a name (no /proc, and a kernel that refuses AT_EMPTY_PATH
// to whoever lacks CAP_DAC_READ_SEARCH) stages its bytes again under a staged name and
// sets it false for the rest of the process.
void SetUnnamedStaging(bool unnamed);

// Removes from folder (not below it) what a save stopped part-way leaves: each regular
// file of a staged name (IsStagedName). Nothing else is touched, whatever its name: no
// link or folder of that form, no other file. Returns how many went.
int RemoveInterruptedSaves(const QString& folder);
// RemoveInterruptedSaves for a folder of many files, whose listing would hold up the
// start: put off until StartLaterCleanUp, which runs it on a thread of its own (the
// program calls it once its main window has painted). Every Write into that folder first
// runs the clean-up if not yet started, or waits until it has ended, so no save there can
// be taken for a leftover; a second call waits for a running one first.
void RemoveInterruptedSavesLater(const QString& folder);
void StartLaterCleanUp();
// Returns once the clean-up put off by RemoveInterruptedSavesLater has run.
void WaitForCleanUp();
// The same, for a save of path: only where path lies in that folder.
void WaitForCleanUpOf(const QString& path);

// A text made safe as one file or folder name: no path separators, no control characters,
// and nothing that is only dots ("." or ".."), which gives the empty text.
QString FilteredStem(const QString& text);

}  // namespace Quorvant::WholeFile
