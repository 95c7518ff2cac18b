#include "store/database.h"

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <utility>
#include <vector>

#include "platform/folders.h"
#include "store/whole_file.h"

namespace Quorvant {
namespace {

constexpr DrawingPeriod kPeriods[3] = {DrawingPeriod::Day, DrawingPeriod::Week, DrawingPeriod::Month};

}  // namespace

Database::Database(const QDir& dataFolder, const QDir& tlineFolder, const QDir& gRulerFolder,
                   const QDir& noteFolder)
    : mDataFolder(dataFolder), mGRulerFolder(gRulerFolder), mNoteFolder(noteFolder), mTLineFolder(tlineFolder) {}

std::shared_ptr<Database> Database::InProductFolder() {
  return std::make_shared<Database>(Platform::ProductSubfolder("data"), Platform::ProductSubfolder("tlines"),
                                    Platform::ProductSubfolder("grulers"), Platform::ProductSubfolder("notes"));
}

QString Database::Extension(DrawingKind kind, DrawingPeriod period) {
  static const char* const kExtensions[3][3] = {
      {".tld", ".tlw", ".tlm"}, {".ntd", ".ntw", ".ntm"}, {".grd", ".grw", ".grm"}};
  return QString::fromLatin1(kExtensions[static_cast<int>(kind)][static_cast<int>(period)]);
}

const QDir& Database::KindFolder(DrawingKind kind) const {
  switch (kind) {
    case DrawingKind::Trendlines: return mTLineFolder;
    case DrawingKind::Notes: return mNoteFolder;
    case DrawingKind::GainRulers: break;
  }
  return mGRulerFolder;
}

QString Database::GroupFolderPath(const Security& security, DrawingKind kind, bool create) const {
  const QDir& folder = KindFolder(kind);
  const QString group = WholeFile::FilteredStem(security.GroupFolder.toLower());
  if (group.isEmpty()) return folder.path();
  const QString path = folder.filePath(group);
  if (create && !Platform::MakePrivateFolder(path)) return {};
  return path;
}

QString Database::DrawingFilePath(const Security& security, DrawingKind kind, DrawingPeriod period) const {
  if (security.ID < 0) return {};
  const QString group = GroupFolderPath(security, kind, false);
  return QDir(group).filePath(QString::number(security.ID) + Extension(kind, period));
}

template <class Item>
int64_t Database::LoadKind(DrawingKind kind, const Security* security, std::vector<std::shared_ptr<Item>>* lists[3],
                           std::vector<WholeFile::SetAsideResult>* setAside) const {
  for (int p = 0; p < 3; ++p)
    if (lists[p]) lists[p]->clear();
  if (!security || security->Close.empty() || security->ID < 0) return 0;
  int64_t problems = 0;
  bool found = false;
  for (int p = 0; p < 3; ++p) {
    if (!lists[p]) continue;
    const QString path = DrawingFilePath(*security, kind, kPeriods[p]);
    if (!QFileInfo::exists(path)) continue;
    found = true;
    const std::optional<QByteArray> text =
        WholeFile::IsHeld(path) ? std::nullopt : WholeFile::Read(path, WholeFile::kDrawingBound);
    const DrawingListRead read = text ? ReadDrawingList(*text, *lists[p]) : DrawingListRead{false, 0};
    problems += read.skipped + (read.parsed ? 0 : 1);
    if (!read.parsed && setAside && !WholeFile::IsHeld(path)) setAside->push_back(WholeFile::SetAside(path));
  }
  // A file found stands in its folder; otherwise the folder is made for a later save.
  if (!found) GroupFolderPath(*security, kind, true);
  return problems;
}

template <class Item>
bool Database::SaveKind(DrawingKind kind, const Security* security,
                        const std::vector<std::shared_ptr<Item>>* lists[3]) const {
  if (!security || security->ID < 0) return false;
  // Each period's file: its path, the text to write, what it holds now (nothing: there is
  // none) and whether that is a list. All three texts are made and held to the reader's
  // bound before any file is touched, so that a refusal leaves every file, and no copy
  // beside one, as it was.
  struct Planned {
    QString path;
    QByteArray text;
    std::optional<QByteArray> previous;
    bool previousParsed = true;
  };
  std::vector<Planned> planned(3);
  WholeFile::WriteFailure failure;
  bool ok = true;
  for (int p = 0; ok && p < 3; ++p) {
    Planned& file = planned[static_cast<size_t>(p)];
    file.path = DrawingFilePath(*security, kind, kPeriods[p]);
    if (QFileInfo::exists(file.path)) {
      // Elements of the present list that are no item of the kind go back in with the new
      // list; a text that is no list at all is kept beside the file (and merges nothing).
      file.previous = WholeFile::Read(file.path, WholeFile::kDrawingBound);
      if (!file.previous) {
        failure = {file.path, false, QStringLiteral("The present file could not be read, so it was left as it was.")};
        ok = false;
        break;
      }
      file.text = DrawingListText(*lists[p], *file.previous, &file.previousParsed);
    } else {
      file.text = DrawingListText(*lists[p]);
    }
    ok = !WholeFile::PastBound(file.path, file.text, WholeFile::kDrawingBound, &failure);
  }
  if (ok && GroupFolderPath(*security, kind, true).isEmpty()) {
    failure.path = GroupFolderPath(*security, kind, false);
    failure.reason = QStringLiteral("The folder could not be created.");
    ok = false;
  }
  // The files this save has replaced so far, so that a failure part-way puts them back.
  // Their folder is synced once, when the three are in place.
  size_t replaced = 0;
  {
    WholeFile::SyncsAtEnd group;
    for (; ok && replaced < planned.size(); ++replaced) {
      const Planned& file = planned[replaced];
      if (!file.previousParsed) ok = WholeFile::KeepCopy(file.path, *file.previous, &failure);
      if (ok) ok = WholeFile::Write(file.path, file.text, &failure, WholeFile::kDrawingBound);
      if (!ok) break;
    }
    if (ok) {
      const std::vector<WholeFile::WriteFailure> unsynced = group.Finish();
      if (unsynced.empty()) return true;
      // In place, their names maybe not on the disk: nothing to put back, the failure told.
      WholeFile::TellWriteFailure(unsynced.front());
      return false;
    }
  }
  for (size_t i = 0; i < replaced; ++i) {
    const Planned& file = planned[i];
    if (file.previous) {
      WholeFile::Write(file.path, *file.previous, nullptr, WholeFile::kDrawingBound);
    } else {
      QFile::remove(file.path);
    }
  }
  WholeFile::TellWriteFailure(failure);
  return false;
}

int64_t Database::LoadGainRulers(const Security* security, GainRulerList& day, GainRulerList& week,
                                 GainRulerList& month, std::vector<WholeFile::SetAsideResult>* setAside) const {
  GainRulerList* lists[3] = {&day, &week, &month};
  return LoadKind(DrawingKind::GainRulers, security, lists, setAside);
}

int64_t Database::LoadNotes(const Security* security, NoteList& day, NoteList& week, NoteList& month,
                            std::vector<WholeFile::SetAsideResult>* setAside) const {
  NoteList* lists[3] = {&day, &week, &month};
  return LoadKind(DrawingKind::Notes, security, lists, setAside);
}

int64_t Database::LoadTrendlines(const Security* security, TrendlineList& day, TrendlineList& week,
                                 TrendlineList& month, std::vector<WholeFile::SetAsideResult>* setAside) const {
  TrendlineList* lists[3] = {&day, &week, &month};
  return LoadKind(DrawingKind::Trendlines, security, lists, setAside);
}

int64_t Database::LoadPeriodTrendlines(const Security* security, DrawingPeriod period, TrendlineList& list) const {
  TrendlineList* lists[3] = {nullptr, nullptr, nullptr};
  lists[static_cast<int>(period)] = &list;
  return LoadKind(DrawingKind::Trendlines, security, lists, nullptr);
}

std::unordered_set<int64_t> Database::TrendlineSecurityIds() const {
  std::unordered_set<int64_t> ids;
  for (const QString& name : mTLineFolder.entryList(QDir::Files)) {
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0) continue;
    const QStringView extension = QStringView(name).mid(dot);
    if (extension != Extension(DrawingKind::Trendlines, DrawingPeriod::Day) &&
        extension != Extension(DrawingKind::Trendlines, DrawingPeriod::Week) &&
        extension != Extension(DrawingKind::Trendlines, DrawingPeriod::Month))
      continue;
    // Only the names the store writes: the id in decimal, nothing around it.
    bool ok = false;
    const QStringView stem = QStringView(name).left(dot);
    const qlonglong id = stem.toLongLong(&ok);
    if (ok && id >= 0 && QString::number(id) == stem) ids.insert(id);
  }
  return ids;
}

bool Database::SaveGainRulers(const Security* security, const GainRulerList& day, const GainRulerList& week,
                              const GainRulerList& month) const {
  const GainRulerList* lists[3] = {&day, &week, &month};
  return SaveKind(DrawingKind::GainRulers, security, lists);
}

bool Database::SaveNotes(const Security* security, const NoteList& day, const NoteList& week,
                         const NoteList& month) const {
  const NoteList* lists[3] = {&day, &week, &month};
  return SaveKind(DrawingKind::Notes, security, lists);
}

bool Database::SaveTrendlines(const Security* security, const TrendlineList& day, const TrendlineList& week,
                              const TrendlineList& month) const {
  const TrendlineList* lists[3] = {&day, &week, &month};
  return SaveKind(DrawingKind::Trendlines, security, lists);
}

}  // namespace Quorvant
