#include "update/system_watchlist_writer.h"

#include <QFile>

#include "store/watchlist.h"

namespace Quorvant::SystemWatchlistWriter {

bool Write(const QDir& folder, int64_t id, const QString& name, const Halvorsk::Json& rows) {
  const QString fileName = Watchlist::SystemFileName(id);
  if (fileName.isEmpty() || !rows.is_array()) return false;
  Watchlist watchlist;
  watchlist.Name = name;
  for (const Halvorsk::Json& row : rows) {
    if (!row.is_object() || !row.contains("securityid")) return false;
    int64_t securityId = 0;
    if (!Platform::ToInt64(row["securityid"], securityId)) return false;
    watchlist.Securities.push_back(WatchlistEntry{securityId, 0});
  }
  return watchlist.Save(folder.filePath(fileName));
}

int64_t FileId(const QString& fileName) {
  const QString stem = fileName.left(fileName.size() - 4);
  qsizetype digits = 0;
  while (digits < stem.size() && stem[digits].isDigit() && stem[digits].unicode() < 128) ++digits;
  bool ok = false;
  const int64_t id = stem.left(digits).toLongLong(&ok);
  return ok ? id : 0;
}

void Sweep(const QDir& folder, const std::set<int64_t>& kept) {
  const QStringList names = folder.entryList(QDir::Files | QDir::Hidden, QDir::Name);
  for (const QString& name : names) {
    if (!name.endsWith(QStringLiteral(".swl"), Qt::CaseInsensitive)) continue;
    if (kept.count(FileId(name))) continue;
    QFile::remove(folder.filePath(name));  // one that cannot go is left; the sweep goes on
  }
}

}  // namespace Quorvant::SystemWatchlistWriter
