#pragma once
// The history of a scanner's runs, kept in the scanner's own folder (aehistory,
// slhistory, smhistory, tthistory). Each run leaves a pair of files named by its run
// stamp, 14 digits yyyymmddhhmmss of the run's local start time:
//   <stamp><report extension>  the report, compact JSON without a line end;
//   <stamp>.exchg              the ticked data groups' names joined by the separator.
// Both are written whole and atomically (WholeFile::WritePair), the report being the
// run's commit point: its companion is in place before it is, and a prune removes it before its
// companion, so a stop at any moment leaves at most a companion without its report, which
// the next listing or start removes. After each save and at the start the folder keeps
// the scanner's ten newest runs. The scanner windows list the reports newest first and
// reopen them; the four scanners share this code, each with its own format.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <QByteArray>

#include <functional>
#include <future>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/settings.h"
#include "scan/market_loop.h"
#include "store/json_read.h"
#include "store/whole_file.h"

namespace Quorvant {

// What tells one scanner's history files from another's.
struct ScanHistoryFormat {
  QString reportExtension;  // ".aer", ".smr", ".ttl": a point and three letters
  QString separator;        // between two names in the companion: ", " or ","
};

// The four scanners' formats.
inline const ScanHistoryFormat kVoderovIzavarHistory{QStringLiteral(".aer"), QStringLiteral(", ")};
inline const ScanHistoryFormat kSpotlightHistory{QStringLiteral(".aer"), QStringLiteral(", ")};
inline const ScanHistoryFormat kSwingMovesHistory{QStringLiteral(".smr"), QStringLiteral(",")};
inline const ScanHistoryFormat kTrendTriggersHistory{QStringLiteral(".ttl"), QStringLiteral(", ")};

inline const QString kCompanionExtension = QStringLiteral(".exchg");
// The runs a folder keeps: after each save and at the start, the oldest go until no more
// remain. A run is a report, with its companion when it has one.
inline constexpr int kHistoryRunsKept = 10;

// A file of the pair that could not be written; what() names the file and the reason.
class ScanHistoryError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The 14-digit stamp of a local date and time.
QString RunStamp(const QDateTime& runTime);

// Whether the name is one of the scanner's own history files: a 14-digit stamp followed
// by the report extension or ".exchg". Nothing else in the folder is ever deleted.
bool IsHistoryFileName(const QString& name, const QString& reportExtension);

struct SavedScanReport {
  QString stamp;
  QString reportPath;
  QString companionPath;
};

// Saves a run: the pair (WholeFile::WritePair, the report last in place), then prunes the
// folder. The stamp is the run time's, or the next second that no file of the folder
// bears yet, so a run started in the same second as the one before it replaces nothing.
// Throws ScanHistoryError when a file cannot be written, leaving no file of the pair;
// nothing is pruned after a failure.
SavedScanReport SaveScanReport(const QString& folder, const QDateTime& runTime, const Platform::Json& report,
                               const QStringList& groupNames, const ScanHistoryFormat& format);
// SaveScanReport on a thread of its own: the report's text made there (JsonWrite::DumpJson,
// or joined from rowTexts, the texts of an array report's rows made by the run, as
// JsonWrite::DumpJsonArray takes them), then its files written. The thread reads the
// report until textMade is ready; till then the caller keeps it alive and unchanged.
// saved gives what SaveScanReport returns or throws (a text that cannot be made
// included); textMade only tells that the report is free again. Should no thread be had,
// the text is made here and the files are written when saved is asked.
struct ScanReportSave {
  std::shared_future<void> textMade;
  std::future<SavedScanReport> saved;
};
ScanReportSave StartScanReportSave(const QString& folder, const QDateTime& runTime, const Platform::Json& report,
                                   const QStringList& groupNames, const ScanHistoryFormat& format,
                                   ReportRowTexts rowTexts = {});

// Deletes the oldest runs until kHistoryRunsKept remain, each report before its
// companion. A report that cannot be deleted stays with its companion, and nothing is
// deleted in its place. Returns the names deleted, in their order. remove deletes one
// file by its path (QFile::remove when empty).
QStringList PruneScanHistory(const QString& folder, const QString& reportExtension,
                             const std::function<bool(const QString&)>& remove = {});
// The folder repaired at the start, before any save: deletes the staged files of a save
// stopped before it put them in place (regular files of a staged name,
// WholeFile::IsStagedName) and each companion without its report, then prunes it.
QStringList TidyScanHistory(const QString& folder, const QString& reportExtension);

// One saved run as the history list shows it.
struct ScanHistoryEntry {
  QString reportPath;
  QString exchanges;  // the companion's whole text as it stands, empty without one
  QDateTime created;  // the report file's creation time, else its modification time
};

// The reports of the folder (files whose names end in the extension), newest first: the
// reverse of the names' order. Deletes each companion without its report first (but one
// whose save is under way in this process). Reads each companion; one that is missing (a
// report saved by an earlier build) or cannot be read shows empty.
std::vector<ScanHistoryEntry> ListScanHistory(const QString& folder, const QString& reportExtension);

// Where a scanner's report holds its items and which of their members its results read:
// all that ReadScanReport keeps of a saved report (JsonRead::ParseJsonKeeping).
using ScanReportLayout = JsonRead::KeptElements;

// A saved report read back for a reader of some members of its items: the text read as
// UTF-8 and trimmed, then parsed as JsonRead::ParseJsonKeepingInParts parses it, a long
// report of one array in parts on several threads, each item handed to the take of its
// part as it is read. report is the value read, its arrays of items empty; an empty text
// gives an empty object (an empty table) and hands on nothing. problem names the file when
// it cannot be read or is no JSON; the takes may have been handed items before the fault,
// which then belong to no report.
struct ReadScanReportResult {
  Platform::Json report;
  QString problem;   // empty when the report was read
  size_t parts = 0;  // the parts whose takes hold the report's items, from 0 up
};
ReadScanReportResult ReadScanReport(const QString& path, const ScanReportLayout& layout,
                                    const JsonRead::PartTake& partTake);

}  // namespace Quorvant
