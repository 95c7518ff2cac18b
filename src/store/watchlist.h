#pragma once
// One watchlist in memory: its name, its id on the data service, its entries and its file.
// The user's watchlists lie in watchlists/*.wl, the system watchlists of the data service
// beside them in *.swl. The file is one compact JSON object
//   {"name":...,"watchlistid":...,"securities":[entries]}
// without a line end; the server form (JSON()) is
//   {"watchlistname":...,"tempid":...,"watchlistid":...,"securities":[entries]}.

#include <QDir>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/settings.h"
#include "store/watchlist_entry.h"

namespace Quorvant {

// A watchlist file that cannot be read, or that lacks "name" or "securities".
class WatchlistFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Watchlist {
 public:
  virtual ~Watchlist() = default;

  QString File;  // path of the watchlist's file; empty until Open or Save with a file
  QString Name;
  std::vector<WatchlistEntry> Securities;  // in the user's order; callers edit it directly
  int64_t Sequence = 0;                    // neither stored nor sent
  bool System = false;                     // set by the loader from the file's ending
  int64_t TempID = 0;                      // only in memory, for bulk creation on the service
  int64_t WatchlistID = 0;                 // 0 while the service does not know the watchlist

  // The server form, built anew.
  Platform::Json JSON() const;

  // Appends {"securityid","shares"} unless an entry already names the security.
  virtual void AddSecurity(int64_t securityId, int64_t shares);
  virtual void ClearSecurities();

  // Reads the file; it never writes it. Every entry is kept, also one whose security the
  // catalogue does not hold (now or for want of an answer): the listings leave such an
  // entry out until the catalogue holds its security, and every Save writes it back.
  // Members of the file other than "name", "watchlistid" and "securities" are kept too.
  // Throws WatchlistFileError when the file cannot be read or lacks "name" or "securities".
  // A text that is not a JSON object, or a "securities" that is not an array, leaves Name
  // and WatchlistID as they were (or as far as they were read) with no entries, and an
  // element that is not an entry object is left out; in these cases a later Save to the
  // file first keeps the old text as <file>.bad.
  virtual void Open(const QString& file);

  // False while the file last opened holds something this watchlist left out (a text that
  // is not a watchlist object, a value of the wrong kind, an element that is no entry):
  // such a watchlist must not be sent, rewritten or moved on the strength of what it shows.
  // True for a new watchlist and after a successful Save.
  bool ReadWhole() const { return !mKeepOldText; }
  // False when the text of the file last opened is not JSON or passes the reader's bounds:
  // nothing of a watchlist could be read from it.
  bool ReadAsJson() const { return mReadAsJson; }
  // False when the file last opened is not of a watchlist's shape: its text is no JSON
  // object, or its "name" is no text, or its "securities" no array. True for a new watchlist.
  bool HasWatchlistShape() const { return mWatchlistShape; }

  // Writes the file form to file (which becomes File) or, when none is given, to File.
  // Atomic; a failure is told (WholeFile::TellWriteFailure: the box of a failed write) and
  // returns false, with the old file untouched and the watchlist unchanged.
  // Returns false without writing when there is no file at all.
  virtual bool Save(const QString& file = QString());

  // The file form's text: compact, no line end.
  QByteArray FileText() const;

  // The watchlists folder of the data folder, created when missing.
  static QDir Folder();
  // Name of a system watchlist's file: the id in decimal, then ".swl"; empty for an id
  // below 1.
  static QString SystemFileName(int64_t watchlistId);
  // Name for a new user watchlist's file: the trimmed name without " ", ":", "(", ")", ".",
  // path separators and control characters, its first 5 characters lower-cased, then the
  // first n = 1, 2, ... for which folder holds no item of that name, then ".wl".
  static QString NewUserFileName(const QString& name, const QDir& folder);

 private:
  bool mKeepOldText = false;  // the file read last held something Save would lose
  bool mReadAsJson = true;
  bool mWatchlistShape = true;
  // Members of the file that this program does not know, in file order; Save writes them
  // after the three it knows.
  Platform::Json mOtherMembers = Platform::Json::object();
};

using WatchlistPtr = std::shared_ptr<Watchlist>;

}  // namespace Quorvant

// Menu items and popup rows carry the watchlist itself.
Q_DECLARE_METATYPE(Quorvant::WatchlistPtr)
