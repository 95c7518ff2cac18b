#pragma once
// The program's global context: the data folder tree, the settings, the chart layout and
// the built-in default layout, the templates, the watchlists, the announcements, the
// stores and the shared flags. App::Get() hands out the one instance; it exists without
// an application object, so the start-up and the file routines run in tests as well.
// Settings and flags are the platform's process-wide objects, reached through here.

#include <QDir>
#include <QSet>
#include <QString>
#include <QStringList>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "chart_core/chart_item.h"
#include "chart_core/chart_template.h"
#include "platform/app_state.h"
#include "platform/settings.h"
#include "store/whole_file.h"

namespace Quorvant {
class DataDriver;
class Database;
class Watchlist;
}  // namespace Quorvant

namespace Quorvant {

// The name of the lock file in the ProductFolder that makes one process its owner.
inline const QString kFolderLockName = QStringLiteral("quorvant.lock");

// The start found another copy of the program owning the data folder, said so, and touched
// nothing there; the program ends.
class DataFolderInUse : public std::runtime_error {
 public:
  explicit DataFolderInUse(const QString& folder)
      : std::runtime_error("The data folder is in use by another process: " + folder.toStdString()) {}
};

// The start found at the name of the data folder's lock something that it cannot remove: no
// lock file (a folder), or a lock file it cannot open either. It said so, and touched
// nothing there; the program ends.
class DataFolderNotLockable : public std::runtime_error {
 public:
  explicit DataFolderNotLockable(const QString& entry)
      : std::runtime_error("The data folder cannot be locked: " + entry.toStdString()) {}
};

class AppContext {
 public:
  AppContext() = default;
  virtual ~AppContext() = default;
  AppContext(const AppContext&) = delete;
  AppContext& operator=(const AppContext&) = delete;

  // The start-up: takes the data folder's lock (throws DataFolderInUse after its box when
  // another copy of the program holds it, DataFolderNotLockable after its box when a folder
  // or a lock file it can neither open nor remove stands at the lock's name), builds the
  // data folder tree (clearing its folders of what saves killed part-way left), imports the
  // earlier product's data, reads the viewed announcements, opens the stores, reads the
  // settings and the chart layout and loads the templates and watchlists. A file of its
  // own, a template or a watchlist that cannot be used is set aside and named in one box at
  // the end, and its default taken; any other failing step ends it with its error.
  virtual void Event_Open();

  virtual void ImportKorvasiData();
  virtual void LoadTemplates();
  virtual void LoadViewedAnnouncements();
  // Outside the start, names in a box of its own what it sets aside.
  virtual void LoadWatchlists();
  // The Save* writers replace their file whole; a file that cannot be written throws
  // FileWriteError (app/json_file.h) and keeps its old content.
  virtual void SaveChartLayout();
  virtual void SaveSettings();
  virtual void SaveViewedAnnouncements();
  // SaveSettings with the text made here and the file written on a thread of its own (here,
  // when the future is asked, should no thread be had): the future throws what
  // SaveSettings throws. Nothing else may write the settings file until it is asked.
  std::future<void> StartSettingsSave();
  // Runs one of the Save* writers for a window that goes on whatever happens: a file that
  // cannot be written is shown in the "File Error" box ("File Permission Error" for a
  // refused access), with note as its last paragraph, and false comes back.
  bool SaveReported(void (AppContext::*writer)(), const QString& note = QString());
  // SaveReported for a save that no choice of the user's asked for (the main window's
  // opening applying the stored or default choices): a refusal that the start's box already
  // named (WholeFile::RefusalTold) is not told again. False all the same.
  bool SaveUnasked(void (AppContext::*writer)(), const QString& note = QString());
  // Runs one of the Save* writers and gives back why it failed, nothing shown, for a box
  // that tells of several files at once; nothing when it saved.
  std::optional<WholeFile::WriteFailure> SaveFailure(void (AppContext::*writer)());
  // Reads chartlayout.dat into ChartLayout, as the start-up does.
  void ReadChartLayout();

  // The built-in layout of eight panes.
  static ChartItemListPtr BuildDefaultTemplate();

  static int MajorVersion();
  static int MinorVersion();
  static int BugVersion();

  // Folders and files of the data folder tree; set by the start-up.
  const QString& AEHistoryFolder() const { return mAEHistoryFolder; }
  const QString& ChartLayoutFile() const { return mChartLayoutFile; }
  const QString& DataFolder() const { return mDataFolder; }
  const QString& GRulerFolder() const { return mGRulerFolder; }
  const QString& NoteFolder() const { return mNoteFolder; }
  const QString& SettingsFile() const { return mSettingsFile; }
  const QString& SLHistoryFolder() const { return mSLHistoryFolder; }
  const QString& SMHistoryFolder() const { return mSMHistoryFolder; }
  const QString& TemplatesFolder() const { return mTemplatesFolder; }
  const QString& TLineFolder() const { return mTLineFolder; }
  const QString& TTHistoryFolder() const { return mTTHistoryFolder; }
  const QString& ViewedAnnouncementsFile() const { return mViewedAnnouncementsFile; }
  const QString& WatchlistFolder() const { return mWatchlistFolder; }
  // The parent of the data folder.
  QString ProductFolder() const;

  // Read and written directly by the windows.
  std::optional<Platform::Json>& Announcements() { return mAnnouncements; }
  ChartItemListPtr& ChartLayout() { return mChartLayout; }
  // Whether ChartLayout holds panes of the user's that chartlayout.dat keeps: read from it at
  // the start, or stored since. False for the built-in default of a first start, or when the
  // file held no panes or nothing readable.
  bool& ChartLayoutStored() { return mChartLayoutStored; }
  const ChartItemListPtr& DefaultTemplate() const { return mDefaultTemplate; }
  ChartTemplateList& Templates() { return mTemplates; }
  Platform::Json& ViewedAnnouncements() { return mViewedAnnouncements; }
  std::vector<std::shared_ptr<Quorvant::Watchlist>>& Watchlists() { return mWatchlists; }
  std::shared_ptr<Quorvant::DataDriver>& DataDriver() { return mDataDriver; }
  std::shared_ptr<Quorvant::Database>& DB() { return mDB; }

  Platform::Settings& Settings() { return Platform::Settings::Get(); }
  bool& Analyzing() { return Platform::AppState::Get().Analyzing; }
  bool& UpdateWindowOpen() { return Platform::AppState::Get().UpdateWindowOpen; }
  bool& FeedbackWindowOpen() { return Platform::AppState::Get().FeedbackWindowOpen; }
  QString& DevPassword() { return Platform::AppState::Get().DevPassword; }

 private:
  void BuildFolderTree();
  // Makes this process the owner of the ProductFolder, before anything in it is touched.
  static void TakeFolder(const QString& product);
  // The group and other bits taken from the data folder and every folder below it.
  void KeepFoldersPrivate() const;
  // The scanners' history folders as a save or a prune stopped part-way may leave them:
  // no companion without its report, no staged file left, at most the runs kept.
  void TidyScanHistories() const;
  void ReadSettings();
  // One of the program's own JSON files, when it holds the shape the program reads whole.
  // Missing: nothing. A file that cannot be read, is not JSON or has another shape is set
  // aside, and nothing comes back: the caller takes its default.
  std::optional<Platform::Json> ReadOwnFile(const QString& path, bool (*shapeOk)(const Platform::Json&));
  // Moves an unusable file aside (WholeFile::SetAside) and notes it for the pass's one box.
  void SetAside(const QString& path, WholeFile::SavesThere saves = WholeFile::SavesThere::Replace);
  // The one box about the files set aside in this pass, when there are any.
  void ReportSetAside();
  // SaveReported, or SaveUnasked where unasked.
  bool SaveTold(void (AppContext::*writer)(), const QString& note, bool unasked);
  // Store steps of the start-up, each behind its own method.
  void OpenCatalogue();
  void OpenDrawingStore();

  QString mAEHistoryFolder, mChartLayoutFile, mDataFolder, mGRulerFolder, mNoteFolder;
  QString mSettingsFile, mSLHistoryFolder, mSMHistoryFolder, mTemplatesFolder, mTLineFolder;
  QString mTTHistoryFolder, mViewedAnnouncementsFile, mWatchlistFolder;

  std::optional<Platform::Json> mAnnouncements;
  // Both hold the default panes from construction on, so that a chart made before the
  // start-up (or in a test) has its layout; the start-up sets them again.
  ChartItemListPtr mDefaultTemplate = BuildDefaultTemplate();
  ChartItemListPtr mChartLayout = CopyChartItems(*mDefaultTemplate);
  bool mChartLayoutStored = false;
  ChartTemplateList mTemplates;
  Platform::Json mViewedAnnouncements = Platform::Json::object();
  std::vector<std::shared_ptr<Quorvant::Watchlist>> mWatchlists;
  std::shared_ptr<Quorvant::DataDriver> mDataDriver;
  std::shared_ptr<Quorvant::Database> mDB;
  std::vector<WholeFile::SetAsideResult> mSetAside;  // files set aside in this pass
  bool mStartingUp = false;  // the start names what it set aside once, at its end
};

}  // namespace Quorvant
