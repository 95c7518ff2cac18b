#include "app/app_context.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QVersionNumber>
#include <stdexcept>

#include "app/delete_watchlist_item.h"
#include "app/json_file.h"
#include "app/korvasi_import.h"
#include "app/template_loader.h"
#include "app/watchlist_folder.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/watchlist.h"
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

// The entry of a folder, created as a folder when missing. A failed creation shows only
// when a file inside it is used.
QString Subfolder(const QString& parent, const QString& name) {
  QDir dir(parent);
  if (!QFileInfo::exists(dir.filePath(name))) dir.mkdir(name);
  return dir.filePath(name);
}

// The writers need the start-up's file names; without them nothing is written anywhere.
void WriteAppFile(const QString& path, const Platform::Json& value) {
  if (path.isEmpty()) throw std::logic_error("The data folder is not set up yet");
  WriteJsonFile(path, value);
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
  mDefaultTemplate = BuildDefaultTemplate();
  BuildFolderTree();
  // The import runs before any file of the data folder is read, so that what it copies is
  // what this run uses.
  ImportKorvasiData();
  LoadViewedAnnouncements();
  OpenCatalogue();
  OpenDrawingStore();
  ReadSettings();
  ReadChartLayout();
  LoadTemplates();
  LoadWatchlists();
}

void AppContext::BuildFolderTree() {
  // A fresh account may lack the per-user data folder itself.
  QDir().mkpath(AppDataFolder());
  const QString product = Subfolder(Subfolder(AppDataFolder(), "Halvorsk"), "Quorvant");
  const QDir dir(product);
  mSettingsFile = dir.filePath("settings.dat");
  mChartLayoutFile = dir.filePath("chartlayout.dat");
  mViewedAnnouncementsFile = dir.filePath("viewann.dat");
  mTemplatesFolder = Subfolder(product, "templates");
  mTLineFolder = Subfolder(product, "tlines");
  mGRulerFolder = Subfolder(product, "grulers");
  mNoteFolder = Subfolder(product, "notes");
  mWatchlistFolder = Subfolder(product, "watchlists");
  mSLHistoryFolder = Subfolder(product, "slhistory");
  mAEHistoryFolder = Subfolder(product, "aehistory");
  mTTHistoryFolder = Subfolder(product, "tthistory");
  mSMHistoryFolder = Subfolder(product, "smhistory");
  mDataFolder = Subfolder(product, "data");
}

void AppContext::ImportKorvasiData() {
  const QString source = QDir(AppDataFolder()).filePath("Halvorsk/Korvasi");
  KorvasiImport(QDir(ProductFolder()), source).Run();
}

void AppContext::LoadViewedAnnouncements() {
  mViewedAnnouncements = Platform::Json::object();
  try {
    auto value = ReadJsonFile(mViewedAnnouncementsFile);
    if (value && value->is_object()) mViewedAnnouncements = std::move(*value);
  } catch (const std::exception&) {
    // An unreadable list of viewed announcements only means they show again.
    mViewedAnnouncements = Platform::Json::object();
  }
}

void AppContext::OpenCatalogue() { mDataDriver = std::make_shared<Quorvant::DataDriver>(); }

void AppContext::OpenDrawingStore() {
  mDB = std::make_shared<Quorvant::Database>(QDir(mDataFolder), QDir(mTLineFolder), QDir(mGRulerFolder),
                                             QDir(mNoteFolder));
}

void AppContext::ReadSettings() {
  auto value = ReadJsonFile(mSettingsFile);
  Settings().Reset(value ? std::move(*value) : Platform::Json::object());
}

void AppContext::ReadChartLayout() {
  ChartItemListPtr layout;
  if (auto value = ReadJsonFile(mChartLayoutFile)) layout = ChartItemsFromJson(*value);
  // A layout that is not an array of panes gives the default one.
  mChartLayout = layout ? layout : CopyChartItems(*mDefaultTemplate);
}

void AppContext::LoadTemplates() { mTemplates = LoadTemplateFolder(mTemplatesFolder); }

void AppContext::LoadWatchlists() {
  mWatchlists.clear();
  std::vector<DeleteWatchlistEntry> entries;
  const WatchlistFolderListing listing = ListWatchlistFolder(mWatchlistFolder);
  // System watchlists first, then the user's, each in folder order. A file that cannot be
  // read is skipped with a message, so that one broken file does not end every start.
  auto load = [&](const QString& path, bool system) {
    auto list = std::make_shared<Quorvant::Watchlist>();
    try {
      list->Open(path);
    } catch (const Quorvant::WatchlistFileError&) {
      if (!mToldUnreadableWatchlists.contains(path)) {
        mToldUnreadableWatchlists.insert(path);
        ReportUnreadableWatchlist(path);
      }
      return;
    }
    list->System = system;
    mWatchlists.push_back(list);
    if (!system) entries.push_back({list->Name, static_cast<int64_t>(mWatchlists.size()) - 1});
  };
  for (const QString& path : listing.System) load(path, true);
  for (const QString& path : listing.User) load(path, false);
  RebuildDeleteWatchlistMenu(entries);
}

void AppContext::SaveChartLayout() { WriteAppFile(mChartLayoutFile, ChartItemsToJson(*mChartLayout)); }

void AppContext::SaveSettings() { WriteAppFile(mSettingsFile, Settings().Object()); }

void AppContext::SaveViewedAnnouncements() { WriteAppFile(mViewedAnnouncementsFile, mViewedAnnouncements); }

}  // namespace Quorvant
