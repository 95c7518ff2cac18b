#pragma once
// The drawing store: the trendlines, gain rulers and notes of every security, one JSON
// file per security, kind and period (day, week, month) in the kind's folder:
//   tlines/<ID>.tld .tlw .tlm   notes/<ID>.ntd .ntw .ntm   grulers/<ID>.grd .grw .grm
// The application holds one store for the whole run; the chart loads a security's lists
// through it when it is given a security and saves a kind's three lists when one changes.
// The store keeps no drawing between calls. The scanners' analysis operations
// (AnalyseMarket, AnalyseSecurity and the other engines') live in src/scan and take this
// store, the market store and the settings as arguments, so the store stays below them.

#include <QDir>
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_set>

#include "core/security.h"
#include "store/drawing_items.h"
#include "store/whole_file.h"

namespace Quorvant {

enum class DrawingKind { Trendlines, Notes, GainRulers };
enum class DrawingPeriod { Day, Week, Month };

class Database {
 public:
  // Folders in the order the application passes them: price data, trendlines, gain
  // rulers, notes. The store creates none of them.
  Database(const QDir& dataFolder, const QDir& tlineFolder, const QDir& gRulerFolder, const QDir& noteFolder);
  virtual ~Database() = default;

  // A store on the data folder's "data", "tlines", "grulers" and "notes", created when missing.
  static std::shared_ptr<Database> InProductFolder();

  // Each loader empties the three lists in place and fills them from the security's files.
  // No security, or one without price bars, gives empty lists and reads nothing. A missing
  // file gives an empty list; so does a file that cannot be read or is not a JSON array, and
  // elements that are no item of the kind are left out of the list (a save keeps them in the
  // file). The files are never changed, but with setAside given a file that cannot be read
  // or is not a JSON array is moved aside (WholeFile::SetAside) and its result appended
  // there. A file left in place by a failed move reads as empty. Returns the number of
  // files and elements that could not be read, 0 when all went well.
  virtual int64_t LoadGainRulers(const Security* security, GainRulerList& day, GainRulerList& week,
                                 GainRulerList& month,
                                 std::vector<WholeFile::SetAsideResult>* setAside = nullptr) const;
  virtual int64_t LoadNotes(const Security* security, NoteList& day, NoteList& week, NoteList& month,
                            std::vector<WholeFile::SetAsideResult>* setAside = nullptr) const;
  virtual int64_t LoadTrendlines(const Security* security, TrendlineList& day, TrendlineList& week,
                                 TrendlineList& month,
                                 std::vector<WholeFile::SetAsideResult>* setAside = nullptr) const;
  // One period's trendlines alone, by the same rules; the other periods' files are not
  // read (the scanners that need only the daily lines).
  int64_t LoadPeriodTrendlines(const Security* security, DrawingPeriod period, TrendlineList& list) const;

  // The ids of the securities with a trendline file of any period in the trendline
  // folder itself (where the files of a security without a group lie), from one listing
  // of the folder. The scanners take it once per run, so that a security without lines
  // costs them no lookups of absent files.
  std::unordered_set<int64_t> TrendlineSecurityIds() const;

  // Each saver writes all three files of its kind, day, week, month, each replaced whole
  // and atomically with the compact JSON array of its list ("[]" when empty). Items read
  // from the file go back as they were read, but for the changes made to them; elements
  // of the present file that are no item of the kind (no points, say) go back in at their
  // places. A present file that is no JSON array is first kept beside it as <file>.bad.
  // A text past WholeFile::kDrawingBound, which the loader would refuse, refuses the save
  // before any file is touched. The first failure stops the save: files written before it
  // get their old text back (a file that was not there goes again), so that all three stay
  // as they were; the failure is told (WholeFile::TellWriteFailure) and the saver returns
  // false.
  // The lists are not changed.
  virtual bool SaveGainRulers(const Security* security, const GainRulerList& day, const GainRulerList& week,
                              const GainRulerList& month) const;
  virtual bool SaveNotes(const Security* security, const NoteList& day, const NoteList& week,
                         const NoteList& month) const;
  virtual bool SaveTrendlines(const Security* security, const TrendlineList& day, const TrendlineList& week,
                              const TrendlineList& month) const;

  // The file of a security, kind and period; empty when the security has a negative id.
  // The name comes from the integer id only; the group subfolder is the lower-cased,
  // filtered GroupFolder (the kind folder itself when that is empty).
  QString DrawingFilePath(const Security& security, DrawingKind kind, DrawingPeriod period) const;

  static QString Extension(DrawingKind kind, DrawingPeriod period);

 private:
  const QDir& KindFolder(DrawingKind kind) const;
  // The group subfolder of the security in the kind folder, made when missing; empty when
  // it cannot be made.
  QString GroupFolderPath(const Security& security, DrawingKind kind, bool create) const;

  template <class Item>
  int64_t LoadKind(DrawingKind kind, const Security* security, std::vector<std::shared_ptr<Item>>* lists[3],
                   std::vector<WholeFile::SetAsideResult>* setAside) const;
  template <class Item>
  bool SaveKind(DrawingKind kind, const Security* security,
                const std::vector<std::shared_ptr<Item>>* lists[3]) const;

  QDir mDataFolder;
  QDir mGRulerFolder;
  QDir mNoteFolder;
  QDir mTLineFolder;
};

using DatabasePtr = std::shared_ptr<Database>;

}  // namespace Quorvant
