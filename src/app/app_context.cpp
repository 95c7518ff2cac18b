#include "app/app_context.h"

#include <QFileInfo>
#include <QSet>
#include <QStandardPaths>
#include <QVersionNumber>
#include <algorithm>
#include <array>
#include <stdexcept>
#include <system_error>
#include <utility>

#include "app/delete_watchlist_item.h"
#include "app/json_file.h"
#include "app/korvasi_import.h"
#include "app/template_loader.h"
#include "app/watchlist_folder.h"
#include "kit/file_error_box.h"
#include "platform/folder_lock.h"
#include "platform/folders.h"
#include "platform/ui.h"
#include "scan/scan_history.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/watchlist.h"
#include "store/whole_file.h"
#include "quorvant_config.h"

namespace Quorvant {
namespace {

constexpr const char* kDefaultTemplate =
    R"([{"chart":"candlesticks","height":0.28},{"chart":"rqc1","height":0.09},)"
    R"({"chart":"heikinashi","height":0.18},{"chart":"rsi","height":0.1},)"
    R"({"chart":"rmi","height":0.1},{"chart":"stochastic","height":0.1},)"
    R"({"chart":"rqoscillator","height":0.1},{"chart":"volume","height":0.05}])";

const QVersionNumber& Version() {
  static const QVersionNumber version = QVersionNumber::fromString(QuorvantConfig::Version);
  return version;
}

// The folders of the start: each entry created as a private folder when missing, its name
// synced into the folder it lies in. A failed creation shows only when a file inside it is
// used; a folder whose sync failed is told once, and the start goes on.
class FolderTree {
 public:
  QString Subfolder(const QString& parent, const QString& name) {
    const QString path = QDir(parent).filePath(name);
    const QFileInfo entry(path);
    int syncError = 0;
    if (!entry.exists() && !entry.isSymLink()) Platform::MakePrivateFolder(path, &syncError);
    if (syncError != 0 && !mTold.contains(parent)) {
      mTold.insert(parent);
      WholeFile::TellWriteFailure(WholeFile::SyncFailure(parent, syncError));
    }
    return path;
  }

 private:
  QSet<QString> mTold;
};

// The writers need the start-up's file names; without them nothing is written anywhere.
void WriteAppText(const QString& path, const QByteArray& text) {
  if (path.isEmpty()) throw std::logic_error("The data folder is not set up yet");
  WriteTextFile(path, text, WholeFile::kOwnFileBound);
}

void WriteAppFile(const QString& path, const Platform::Json& value) {
  WriteAppText(path, QByteArray::fromStdString(value.dump()));
}

bool IsObject(const Platform::Json& value) { return value.is_object(); }

// An array of at most kMaxPanes panes, each an object of a "chart" text and at most a
// numeric "height": what the layout reads back whole.
bool IsPaneList(const Platform::Json& value) {
  if (!value.is_array() || value.size() > kMaxPanes) return false;
  for (const Platform::Json& pane : value) {
    if (!pane.is_object()) return false;
    for (auto it = pane.begin(); it != pane.end(); ++it) {
      if (it.key() == "chart" ? !it->is_string() : it.key() != "height" || !it->is_number()) return false;
    }
    if (!pane.contains("chart")) return false;
  }
  return true;
}

QString AppDataFolder() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

}  // namespace

int AppContext::MajorVersion() { return Version().majorVersion(); }
int AppContext::MinorVersion() { return Version().minorVersion(); }
int AppContext::BugVersion() { return Version().microVersion(); }

ChartItemListPtr AppContext::BuildDefaultTemplate() {
  return ChartItemsFromJson(Platform::Json::parse(kDefaultTemplate));
}

QString AppContext::ProductFolder() const { return QFileInfo(mDataFolder).path(); }

void AppContext::Event_Open() {
  TellWriteFailuresInBoxes();
  mDefaultTemplate = BuildDefaultTemplate();
  BuildFolderTree();
  // The import runs before any file of the data folder is read, so that what it copies is
  // what this run uses.
  ImportKorvasiData();
  TidyScanHistories();
  mStartingUp = true;
  struct EndOfStart {
    bool& flag;
    ~EndOfStart() { flag = false; }
  } endOfStart{mStartingUp};
  LoadViewedAnnouncements();
  OpenCatalogue();
  OpenDrawingStore();
  ReadSettings();
  ReadChartLayout();
  LoadTemplates();
  LoadWatchlists();
  ReportSetAside();
}

void AppContext::BuildFolderTree() {
  // A fresh account may lack the per-user data folder itself.
  QDir().mkpath(AppDataFolder());
  FolderTree tree;
  const QString product = tree.Subfolder(tree.Subfolder(AppDataFolder(), "Halvorsk"), "Quorvant");
  TakeFolder(product);
  const QDir dir(product);
  mSettingsFile = dir.filePath("settings.dat");
  mChartLayoutFile = dir.filePath("chartlayout.dat");
  mViewedAnnouncementsFile = dir.filePath("viewann.dat");
  mTemplatesFolder = tree.Subfolder(product, "templates");
  mTLineFolder = tree.Subfolder(product, "tlines");
  mGRulerFolder = tree.Subfolder(product, "grulers");
  mNoteFolder = tree.Subfolder(product, "notes");
  mWatchlistFolder = tree.Subfolder(product, "watchlists");
  mSLHistoryFolder = tree.Subfolder(product, "slhistory");
  mAEHistoryFolder = tree.Subfolder(product, "aehistory");
  mTTHistoryFolder = tree.Subfolder(product, "tthistory");
  mSMHistoryFolder = tree.Subfolder(product, "smhistory");
  mDataFolder = tree.Subfolder(product, "data");
  KeepFoldersPrivate();
  // What a save stopped part-way left in the program's own folders: its staged files. The
  // scanners' histories tidy their own (TidyScanHistories). The price folder holds a file
  // per security: its clean-up runs once the main window has painted, or at the first save
  // there before that.
  for (const QString& folder : {product, mTemplatesFolder, mTLineFolder, mGRulerFolder, mNoteFolder, mWatchlistFolder})
    WholeFile::RemoveInterruptedSaves(folder);
  WholeFile::RemoveInterruptedSavesLater(mDataFolder);
}

void AppContext::TakeFolder(const QString& product) {
  QString blocker;
  switch (Platform::LockFolder(QDir(product).filePath(kFolderLockName), &blocker)) {
    case Platform::FolderLock::Taken:
    case Platform::FolderLock::NotTaken:
      return;
    case Platform::FolderLock::HeldElsewhere:
      Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Quorvant"),
                         QStringLiteral("Quorvant is already running with this data folder.\n\n") +
                             QDir::toNativeSeparators(product));
      throw DataFolderInUse(product);
    case Platform::FolderLock::Blocked:
      Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Quorvant"),
                         QStringLiteral("The data folder cannot be locked: this is not a lock file, and it cannot be "
                                        "removed:\n\n") +
                             QDir::toNativeSeparators(blocker));
      throw DataFolderNotLockable(blocker);
    case Platform::FolderLock::Unopenable:
      Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Quorvant"),
                         QStringLiteral("The data folder cannot be locked: its lock file can be neither opened nor "
                                        "removed, though no process holds it:\n\n") +
                             QDir::toNativeSeparators(blocker) +
                             QStringLiteral("\n\nRemove the file as its owner or as the superuser, or mend what keeps "
                                            "Quorvant out: its mode (this user must be able to read it) or its "
                                            "immutable or append-only flag (the superuser clears them with "
                                            "chattr\u00A0-i or chattr\u00A0-a). Then start Quorvant again."));
      throw DataFolderNotLockable(blocker);
  }
}

void AppContext::KeepFoldersPrivate() const {
  // The price folder holds a file per security and no folder: its entries are not read.
  Platform::KeepFoldersPrivate(ProductFolder(), {mDataFolder});
}

void AppContext::TidyScanHistories() const {
  const std::pair<const QString&, const ScanHistoryFormat&> histories[] = {
      {mAEHistoryFolder, kVoderovIzavarHistory},
      {mSLHistoryFolder, kSpotlightHistory},
      {mSMHistoryFolder, kSwingMovesHistory},
      {mTTHistoryFolder, kTrendTriggersHistory}};
  for (const auto& [folder, format] : histories) TidyScanHistory(folder, format.reportExtension);
}

void AppContext::ImportKorvasiData() {
  const QString source = QDir(AppDataFolder()).filePath("Halvorsk/Korvasi");
  KorvasiImport(QDir(ProductFolder()), source).Run();
}

void AppContext::LoadViewedAnnouncements() {
  // A list that cannot be used only means the announcements show again; its text is kept.
  auto value = ReadOwnFile(mViewedAnnouncementsFile, IsObject);
  mViewedAnnouncements = value ? std::move(*value) : Platform::Json::object();
}

void AppContext::OpenCatalogue() { mDataDriver = std::make_shared<Quorvant::DataDriver>(); }

void AppContext::OpenDrawingStore() {
  mDB = std::make_shared<Quorvant::Database>(QDir(mDataFolder), QDir(mTLineFolder), QDir(mGRulerFolder),
                                             QDir(mNoteFolder));
}

void AppContext::ReadSettings() {
  auto value = ReadOwnFile(mSettingsFile, IsObject);
  Settings().Reset(value ? std::move(*value) : Platform::Json::object());
}

void AppContext::ReadChartLayout() {
  ChartItemListPtr layout;
  if (auto value = ReadOwnFile(mChartLayoutFile, IsPaneList)) layout = ChartItemsFromJson(*value);
  // A layout that is not an array of panes gives the default one.
  mChartLayout = layout ? layout : CopyChartItems(*mDefaultTemplate);
  mChartLayoutStored = layout && !layout->empty();
}

std::optional<Platform::Json> AppContext::ReadOwnFile(const QString& path, bool (*shapeOk)(const Platform::Json&)) {
  if (path.isEmpty() || WholeFile::IsHeld(path)) return std::nullopt;
  std::optional<Platform::Json> value;
  bool usable = true;
  try {
    value = ReadJsonFile(path, WholeFile::kOwnFileBound);
  } catch (const std::runtime_error&) {
    usable = false;  // cannot be opened or read
  } catch (const Platform::Json::parse_error&) {
    usable = false;  // not JSON, or past the reader's bounds
  }
  if (!usable || (value && !shapeOk(*value))) {
    SetAside(path);
    return std::nullopt;
  }
  return value;
}

void AppContext::SetAside(const QString& path, WholeFile::SavesThere saves) {
  mSetAside.push_back(WholeFile::SetAside(path, saves));
}

void AppContext::ReportSetAside() {
  WholeFile::ReportSetAside(mSetAside, ProductFolder());
  mSetAside.clear();
}

void AppContext::LoadTemplates() { mTemplates = LoadTemplateFolder(mTemplatesFolder, &mSetAside); }

void AppContext::LoadWatchlists() {
  mWatchlists.clear();
  std::vector<DeleteWatchlistEntry> entries;
  const WatchlistFolderListing listing = ListWatchlistFolder(mWatchlistFolder);
  // System watchlists first, then the user's, each in folder order. A file that cannot be
  // used is set aside, so that one broken file does not end every start; one that could
  // not be moved is left out of every reload in this run.
  auto load = [&](const QString& path, bool system) {
    if (WholeFile::IsHeld(path)) return;
    auto list = std::make_shared<Quorvant::Watchlist>();
    bool usable = true;
    try {
      list->Open(path);
      usable = list->HasWatchlistShape();
    } catch (const Quorvant::WatchlistFileError&) {
      usable = false;
    }
    if (!usable) {
      // A system watchlist's file is written again by the next update; no other save goes
      // to the name of a watchlist that could not be read.
      SetAside(path, system ? WholeFile::SavesThere::Update : WholeFile::SavesThere::None);
      return;
    }
    list->System = system;
    mWatchlists.push_back(list);
    if (!system) entries.push_back({list->Name, static_cast<int64_t>(mWatchlists.size()) - 1});
  };
  for (const QString& path : listing.System) load(path, true);
  for (const QString& path : listing.User) load(path, false);
  RebuildDeleteWatchlistMenu(entries);
  if (!mStartingUp) ReportSetAside();
}

void AppContext::SaveChartLayout() { WriteAppFile(mChartLayoutFile, ChartItemsToJson(*mChartLayout)); }

void AppContext::SaveSettings() { WriteAppFile(mSettingsFile, Settings().Object()); }

std::future<void> AppContext::StartSettingsSave() {
  auto write = [path = mSettingsFile, text = QByteArray::fromStdString(Settings().Object().dump())] {
    WriteAppText(path, text);
  };
  try {
    return std::async(std::launch::async, write);
  } catch (const std::system_error&) {
    return std::async(std::launch::deferred, std::move(write));
  }
}

std::optional<WholeFile::WriteFailure> AppContext::SaveFailure(void (AppContext::*writer)()) {
  try {
    (this->*writer)();
  } catch (const FileWriteError& error) {
    return error.Failure();
  }
  return std::nullopt;
}

bool AppContext::SaveTold(void (AppContext::*writer)(), const QString& note, bool unasked) {
  const std::optional<WholeFile::WriteFailure> failure = SaveFailure(writer);
  if (failure && !(unasked && WholeFile::RefusalTold(*failure))) ReportWriteFailure(*failure, note);
  return !failure;
}

bool AppContext::SaveReported(void (AppContext::*writer)(), const QString& note) {
  return SaveTold(writer, note, false);
}

bool AppContext::SaveUnasked(void (AppContext::*writer)(), const QString& note) {
  return SaveTold(writer, note, true);
}

void AppContext::SaveViewedAnnouncements() { WriteAppFile(mViewedAnnouncementsFile, mViewedAnnouncements); }

}  // namespace Quorvant
