/*
 * Checks the service's list of system watchlists, saves the rows of one list as a watchlist file,
 * and deletes the files of lists that are not kept. Sweep goes by the id in the file name alone,
 * so its set must hold the id of every list whose file is to stay.
 */
#include "update/system_watchlist_writer.h"

#include <QFile>

#include "store/watchlist.h"
#include "update/service_id.h"

namespace Quorvant::SystemWatchlistWriter {

WriterResult CheckList(const Halvorsk::Json& list) {
  if (!list.is_array()) return WriterResult::Failed(QStringLiteral("System watchlist reply is not a list."));
  for (const Halvorsk::Json& item : list) {
    if (!item.is_object() || !item.contains("systemwatchlistid"))
      return WriterResult::Failed(QStringLiteral("Malformed system watchlist item."));
    int64_t id = 0;
    if (!ReadServiceId(item["systemwatchlistid"], id))
      return WriterResult::Failed(
          MalformedIdText(QStringLiteral("system watchlist list"), "systemwatchlistid", item["systemwatchlistid"]));
    QString name;
    if (!item.contains("watchlistname") || !Platform::ToText(item["watchlistname"], name))
      return WriterResult::Failed(QStringLiteral("A system watchlist has no name."));
  }
  return WriterResult();
}

// The watchlist is built whole in memory and saved last, so a bad row anywhere returns before the
// disk is touched.
WriterResult Write(const QDir& folder, int64_t id, const QString& name, const Halvorsk::Json& rows) {
  const QString fileName = Watchlist::SystemFileName(id);
  if (fileName.isEmpty()) return WriterResult::Failed(QStringLiteral("The system watchlist id is malformed."));
  if (!rows.is_array()) return WriterResult::Failed(QStringLiteral("System watchlist reply is not a list."));
  Watchlist watchlist;
  watchlist.Name = name;
  for (const Halvorsk::Json& row : rows) {
    if (!row.is_object() || !row.contains("securityid"))
      return WriterResult::Failed(QStringLiteral("Malformed system watchlist row."));
    int64_t securityId = 0;
    if (!ReadServiceId(row["securityid"], securityId))
      return WriterResult::Failed(MalformedIdText(QStringLiteral("system watchlist"), "securityid", row["securityid"]));
    watchlist.Securities.push_back(WatchlistEntry{securityId, 0});
  }
  // Saved as a new watchlist is, its failure left for the window to tell once the update
  // has ended.
  WholeFile::WriteFailure failure;
  if (!WholeFile::Write(folder.filePath(fileName), watchlist.FileText(), &failure, WholeFile::kWatchlistBound))
    return WriterResult::Failed(failure);
  return WriterResult();
}

int64_t FileId(const QString& fileName) {
  // Drops the four characters of ".swl"; Sweep passes only names with that ending.
  const QString stem = fileName.left(fileName.size() - 4);
  // isDigit() also accepts the digits of other scripts, so the test below 128 keeps to 0 to 9.
  qsizetype digits = 0;
  while (digits < stem.size() && stem[digits].isDigit() && stem[digits].unicode() < 128) ++digits;
  bool ok = false;
  // The conversion fails on no digits or on a number past int64_t, and both give 0. "12 copy.swl"
  // gives 12 and "notes.swl" gives 0.
  const int64_t id = stem.left(digits).toLongLong(&ok);
  return ok ? id : 0;
}

void Sweep(const QDir& folder, const std::set<int64_t>& kept) {
  // A pipe, socket or device at such a name goes as well: the start said that the update
  // replaces it.
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QString& name : names) {
    if (!name.endsWith(QStringLiteral(".swl"), Qt::CaseInsensitive)) continue;
    // Several names can stand for one id: while 12 is kept, "12.swl", "012.swl" and "12 copy.swl"
    // all stay.
    if (kept.count(FileId(name))) continue;
    QFile::remove(folder.filePath(name));  // one that cannot go is left; the sweep goes on
  }
}

}  // namespace Quorvant::SystemWatchlistWriter
