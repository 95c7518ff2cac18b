#pragma once
// What the Update Data window takes from the application object and asks of the main
// window. The application fills UpdateContext once; the main window sets the callbacks
// of UpdateMainWindow. An unset callback is skipped.

#include <QDir>
#include <QPixmap>
#include <QString>
#include <functional>
#include <optional>

#include "net/api_reply.h"

namespace Quorvant {

class DataDriver;

struct UpdateContext {
  DataDriver* dataDriver = nullptr;  // the program's one local store
  QString apiUrl;                    // base URL of the data service
  QString version;                   // "4.7.5": major, minor and bug version
  QDir watchlistFolder;              // where the .wl and .swl files lie
  std::function<void()> saveSettings;    // writes Platform::Settings to settings.dat
  std::function<void()> loadWatchlists;  // reloads the watchlists from their folder
  // The announcements of this update; nothing when the window opens.
  std::function<void(const std::optional<Halvorsk::Json>&)> setAnnouncements;
  QPixmap quorvantLogo;  // the product logo
  QPixmap halvorskLogo;  // the maker's large logo
};

struct UpdateMainWindow {
  std::function<void()> refreshSelectedSecurity;  // chart the selected security afresh
  std::function<void()> displaySecurities;        // refill the list with an empty filter
  std::function<void()> displayWatchlists;        // refill the popup at its selected row
  std::function<void()> displaySelectedSecurity;  // chart the selection unless shown
};

}  // namespace Quorvant
