#include "store/watchlist.h"

#include <QFileInfo>
#include <deque>

#include "platform/folders.h"
#include "store/json_read.h"
#include "store/json_write.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

using Json = Platform::Json;

Json EntriesJson(const std::vector<WatchlistEntry>& entries) {
  Json array = Json::array();
  for (const WatchlistEntry& e : entries) array.push_back(e.ToJson());
  return array;
}

std::string CompactString(const Json& value) { return value.dump(-1, ' ', false, Json::error_handler_t::replace); }

// An object whose "name" reads as a text and whose "securities" is an array, where they
// are there.
bool IsWatchlistShape(const Json& root) {
  QString name;
  const auto n = root.find("name");
  const auto securities = root.find("securities");
  return (n == root.end() || (n->is_primitive() && !n->is_null() && Platform::ToText(*n, name))) &&
         (securities == root.end() || securities->is_array());
}

[[noreturn]] void ThrowFileError(const QString& what, const QString& path) {
  throw WatchlistFileError((what + QStringLiteral(": ") + QDir::toNativeSeparators(path)).toStdString());
}

}  // namespace

Json Watchlist::JSON() const {
  Json o = Json::object();
  o["watchlistname"] = Name.toStdString();
  o["tempid"] = TempID;
  o["watchlistid"] = WatchlistID;
  o["securities"] = EntriesJson(Securities);
  return o;
}

void Watchlist::AddSecurity(int64_t securityId, int64_t shares) {
  for (const WatchlistEntry& e : Securities)
    if (e.SecurityID() == securityId) return;
  Securities.emplace_back(securityId, shares);
}

void Watchlist::ClearSecurities() { Securities.clear(); }

void Watchlist::Open(const QString& file) {
  ClearSecurities();
  File = file;
  mKeepOldText = false;
  mReadAsJson = true;
  mWatchlistShape = false;
  mOtherMembers = Json::object();
  std::optional<QByteArray> text = WholeFile::Read(file, WholeFile::kWatchlistBound);
  if (!text) ThrowFileError(QStringLiteral("The watchlist file could not be read"), file);

  // The entries are made as they are read, so the parsed text is never held whole; they
  // gather in chunks, not in a list that doubles, and go into Securities at the end.
  std::deque<WatchlistEntry> entries;
  bool skipped = false;
  Json root = Json::object();
  if (!text->trimmed().isEmpty()) {
    root = JsonRead::ParseJsonTaking(
        *text,
        [&](Json&& element) {
          if (element.is_discarded()) {  // a "securities" array opens
            entries.clear();
            skipped = false;
          } else if (std::optional<WatchlistEntry> entry = WatchlistEntry::FromJson(std::move(element))) {
            entries.push_back(std::move(*entry));
          } else {
            skipped = true;
          }
        },
        "securities");
  }
  text.reset();
  // From here on a value of the wrong kind ends the reading quietly, keeping what was set.
  mKeepOldText = true;
  mReadAsJson = !root.is_discarded();
  if (!root.is_object()) return;
  mWatchlistShape = IsWatchlistShape(root);

  auto name = root.find("name");
  if (name == root.end()) ThrowFileError(QStringLiteral("The watchlist file has no name"), file);
  QString newName;
  if (!name->is_primitive() || name->is_null() || !Platform::ToText(*name, newName)) return;
  Name = newName;

  int64_t id = 0;
  if (auto it = root.find("watchlistid"); it != root.end() && !(it->is_number() && Platform::ToInt64(*it, id)))
    return;
  WatchlistID = id;

  auto securities = root.find("securities");
  if (securities == root.end()) ThrowFileError(QStringLiteral("The watchlist file has no securities"), file);
  if (!securities->is_array()) return;

  Securities.reserve(entries.size());
  for (; !entries.empty(); entries.pop_front()) Securities.push_back(std::move(entries.front()));
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (it.key() != "name" && it.key() != "watchlistid" && it.key() != "securities")
      JsonWrite::AppendNewMember(mOtherMembers, it.key(), it.value());
  }
  mKeepOldText = skipped;
}

QByteArray Watchlist::FileText() const {
  // The object {"name","watchlistid","securities"} and the other members, dumped as a whole
  // would be, without a copy of the entries.
  // Put together in one string, the entries in parts on several threads, and taken as
  // bytes once: a watchlist of a whole market is some hundred thousand entries.
  std::string text = "{\"name\":" + CompactString(Json(Name.toStdString())) +
                     ",\"watchlistid\":" + CompactString(Json(WatchlistID)) + ",\"securities\":[";
  text += JsonWrite::JoinedInParts(Securities.size(), [this](size_t i) { return CompactString(Securities[i].ToJson()); });
  text += ']';
  for (auto it = mOtherMembers.begin(); it != mOtherMembers.end(); ++it)
    text += ',' + CompactString(Json(it.key())) + ':' + CompactString(it.value());
  text += '}';
  return QByteArray::fromStdString(text);
}

bool Watchlist::Save(const QString& file) {
  if (!file.isEmpty() && file != File) {
    File = file;
    mKeepOldText = false;  // the text kept aside belongs to the file that was read
  }
  if (File.isEmpty()) return false;
  // A text that the reader would refuse is refused before anything is written, a copy of
  // the old text included.
  const QByteArray text = FileText();
  WholeFile::WriteFailure failure;
  bool ok = !WholeFile::PastBound(File, text, WholeFile::kWatchlistBound, &failure);
  if (ok && mKeepOldText && QFileInfo::exists(File)) {
    // The bytes that did not read whole are kept before they are replaced; a file that can
    // no longer be read (grown past the bound, say) is not replaced at all.
    QString reason;
    if (const std::optional<QByteArray> old = WholeFile::Read(File, WholeFile::kWatchlistBound, &reason)) {
      ok = WholeFile::KeepCopy(File, *old, &failure);
    } else {
      failure = {File, false, QStringLiteral("Its present contents could not be read to keep a copy of them: ") + reason};
      ok = false;
    }
  }
  if (ok) ok = WholeFile::Write(File, text, &failure, WholeFile::kWatchlistBound);
  if (!ok) {
    WholeFile::TellWriteFailure(failure);
    return false;
  }
  mKeepOldText = false;
  return true;
}

QDir Watchlist::Folder() { return Platform::ProductSubfolder("watchlists"); }

QString Watchlist::SystemFileName(int64_t watchlistId) {
  if (watchlistId < 1) return {};
  return QString::number(watchlistId) + QStringLiteral(".swl");
}

QString Watchlist::NewUserFileName(const QString& name, const QDir& folder) {
  QString stem = WholeFile::FilteredStem(name.trimmed());
  for (const QChar c : {u' ', u':', u'(', u')', u'.'}) stem.remove(c);
  stem = stem.left(5);
  if (!stem.isEmpty() && stem.back().isHighSurrogate()) stem.chop(1);
  stem = stem.toLower();
  for (int64_t n = 1;; ++n) {
    const QString candidate = stem + QString::number(n) + QStringLiteral(".wl");
    if (!QFileInfo::exists(folder.filePath(candidate))) return candidate;
  }
}

}  // namespace Quorvant
