// The menu commands and developer mode. Items whose window is not part of the program
// yet stay disabled.
#include <QAction>
#include <QComboBox>
#include <QPointer>
#include <QUrl>

#include "kit/address_opener.h"
#include "app/app.h"
#include "app/main_menu_bar.h"
#include "chart/dialogs/window_moving_average.h"
#include "chart/quorvant_chart.h"
#include "main/developer_password.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "options/window_developer_options.h"
#include "options/window_developer_password.h"
#include "options/window_options.h"
#include "platform/ui.h"
#include "quorvant_config.h"
#include "scan/windows/window_spotlight.h"
#include "scan/windows/window_swing_moves.h"
#include "scan/windows/window_trend_triggers.h"
#include "scan/windows/window_voderov_izavar.h"
#include "update/app_update_context.h"
#include "update/window_update.h"
#include "windows/window_about.h"
#include "windows/window_announcement.h"
#include "windows/window_feedback.h"
#include "windows/window_getting_started.h"
#include "windows/window_new_watchlist.h"
#include "windows/window_release_notes.h"

namespace Quorvant {

void WindowMain::AddMenuHandlers() {
  MainMenuBar* bar = MainMenuBar::Get();
  const std::pair<const char*, bool (WindowMain::*)()> handlers[] = {
      {"DataNewWatchlist", &WindowMain::_DataNewWatchlist_Action},
      {"DataUpdate", &WindowMain::_DataUpdate_Action},
      {"HelpAbout", &WindowMain::_HelpAbout_Action},
      {"HelpDeveloperMode", &WindowMain::_HelpDeveloperMode_Action},
      {"HelpGettingStarted", &WindowMain::_HelpGettingStarted_Action},
      {"HelpReleaseNotes", &WindowMain::_HelpReleaseNotes_Action},
      {"HelpUpdate", &WindowMain::_HelpUpdate_Action},
      {"IndicatorsHTrendline", &WindowMain::_IndicatorsHTrendline_Action},
      {"IndicatorsMovingAverage", &WindowMain::_IndicatorsMovingAverage_Action},
      {"IndicatorsTrendLine", &WindowMain::_IndicatorsTrendLine_Action},
      {"ToolsDeveloperOptions", &WindowMain::_ToolsDeveloperOptions_Action},
      {"ToolsOptions", &WindowMain::_ToolsOptions_Action},
      {"ToolsSwingMoves", &WindowMain::_ToolsSwingMoves_Action},
      {"ToolsTrendTriggers", &WindowMain::_ToolsTrendTriggers_Action},
      {"ToolsVoderovIzavar", &WindowMain::_ToolsVoderovIzavar_Action},
  };
  // No item carries "HelpGettingStarted": its handler is bound to nothing.
  for (const auto& [name, method] : handlers) {
    bar->AddHandler(QString::fromLatin1(name), [this, method = method] { return (this->*method)(); });
  }
}

bool WindowMain::_DataNewWatchlist_Action() {
  actionNewWatchlist();
  return true;
}

bool WindowMain::_DataUpdate_Action() {
  actionUpdateData();
  return true;
}

bool WindowMain::_HelpAbout_Action() {
  WindowAbout::Get()->exec();
  return true;
}

bool WindowMain::_HelpGettingStarted_Action() {
  WindowGettingStarted* window = WindowGettingStarted::Get(this);
  window->show();
  window->raise();
  return true;
}

bool WindowMain::_HelpReleaseNotes_Action() {
  WindowReleaseNotes::Get()->exec();
  return true;
}

bool WindowMain::_HelpUpdate_Action() {
  OpenAddressOrTell(QString::fromUtf8(QuorvantConfig::WebSiteUrl), QStringLiteral("Update Quorvant"),
                    QStringLiteral("Newer versions of Quorvant are found at:"));
  return true;
}

bool WindowMain::_IndicatorsHTrendline_Action() {
  mChartMain->AddTrendLine(true);
  mCanControlbar->update();
  return true;
}

bool WindowMain::_IndicatorsMovingAverage_Action() {
  WindowMovingAverage::Get(mChartMain)->exec();
  return true;
}

bool WindowMain::_IndicatorsTrendLine_Action() {
  mChartMain->AddTrendLine(false);
  mCanControlbar->update();
  return true;
}

bool WindowMain::_ToolsOptions_Action() {
  WindowOptions::Get(mChartMain)->exec();
  return true;
}

bool WindowMain::_ToolsDeveloperOptions_Action() {
  WindowDeveloperOptions::Get(mChartMain)->exec();
  return true;
}

bool WindowMain::_ToolsSwingMoves_Action() {
  actionSwingMoves();
  return true;
}

bool WindowMain::_ToolsTrendTriggers_Action() {
  actionTrendTriggers();
  return true;
}

bool WindowMain::_ToolsVoderovIzavar_Action() {
  actionVoderovIzavar();
  return true;
}

bool WindowMain::_HelpDeveloperMode_Action() {
  AppContext& app = App::Get();
  const bool on = app.Settings().LookupBool("devmode", false);
  // Choosing the item has already flipped its check mark; it follows the mode alone.
  if (QAction* item = MainMenuBar::Get()->Item(QStringLiteral("HelpDeveloperMode"))) item->setChecked(on);
  // A switch that cannot be saved leaves the mode, the menus and the settings as they were.
  auto switchTo = [&](bool mode) {
    Platform::Json before = app.Settings().Object();
    app.Settings().Set("devmode", mode);
    if (!app.SaveReported(&AppContext::SaveSettings)) {
      app.Settings().Object() = std::move(before);
      return false;
    }
    return true;
  };
  if (on) {
    if (switchTo(false)) DisableDeveloperMode();
    return true;
  }
  QString& typed = app.DevPassword();
  typed.clear();
  WindowDeveloperPassword::Get()->exec();
  const bool matches = DeveloperPassword::Matches(typed);
  const bool empty = typed.isEmpty();
  // The typed text is not kept once it has been compared.
  typed.fill(QChar(0));
  typed.clear();
  if (matches) {
    if (switchTo(true)) EnableDeveloperMode();
  } else if (!empty) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Password Error"),
                       QStringLiteral("Developer authorization failed."));
  }
  return true;
}

void WindowMain::EnableDeveloperMode() {
  MainMenuBar::Get()->ShowDeveloperMode(true);
  mChartMain->Invalidate(false);
}

void WindowMain::DisableDeveloperMode() {
  MainMenuBar::Get()->ShowDeveloperMode(false);
  mChartMain->Invalidate(false);
}

WindowUpdate* WindowMain::UpdateWindow() {
  UpdateContext context = AppUpdateContext();
  // The service that this window's own client talks to.
  context.apiUrl = mAPISocket->ApiUrl();
  WindowUpdate* update = WindowUpdate::Get(context);
  update->MainWindow = UpdateHooks();
  return update;
}

void WindowMain::actionUpdateData() {
  // The window refreshes the chart itself when it has stored anything.
  UpdateWindow()->exec();
  DisplaySecurities(QString());
  if (App::Get().Announcements()) ShowAnnouncements();
}

void WindowMain::actionFeedback() {
  WindowFeedback* feedback = WindowFeedback::Get();
  // The service that this window's own client talks to.
  feedback->APISocket()->SetApiUrl(mAPISocket->ApiUrl());
  feedback->exec();
}

void WindowMain::actionNewWatchlist() {
  WindowNewWatchlist* prompt = WindowNewWatchlist::Get();
  // The popup still shows its rows from before the reload: its row is kept by position.
  prompt->RefillView = [this] { DisplayWatchlists(mComWatchlists->currentIndex()); };
  prompt->exec();
}

// The scanner windows are shown, not modally, with what they may ask of this window.
void WindowMain::ShowScanner(ScannerFrame* scanner) {
  scanner->MainWindow.SetChartSecurity = [main = QPointer<WindowMain>(this)](int64_t securityId, int periodRow) {
    if (main) main->SetChartSecurity(securityId, periodRow);
  };
  scanner->MainWindow.AddToWatchlist = [main = QPointer<WindowMain>(this)](const WatchlistPtr& target,
                                                                         int64_t securityId) {
    if (main) main->AddSecurityToWatchlist(target, securityId, true);
  };
  scanner->show();
  scanner->raise();
  scanner->activateWindow();
}

void WindowMain::actionTrendTriggers() { ShowScanner(WindowTrendTriggers::Get(this)); }
void WindowMain::actionVoderovIzavar() { ShowScanner(WindowVoderovIzavar::Get(this)); }

// Only the tool bar opens Spotlight: the Tools menu has no item for it.
void WindowMain::actionSpotlight() { ShowScanner(WindowSpotlight::Get(this)); }

void WindowMain::actionSwingMoves() { ShowScanner(WindowSwingMoves::Get(this)); }

// The Getting Started window is not shown at the start, whatever start.dat holds.
void WindowMain::actionGettingStarted() {}

void WindowMain::ShowAnnouncements() {
  // The count is read afresh before every element. What the service sent is not trusted
  // to be a list of objects: anything else is passed over.
  for (size_t index = 0;; ++index) {
    const std::optional<Platform::Json>& announcements = App::Get().Announcements();
    if (!announcements || !announcements->is_array() || index >= announcements->size()) return;
    const Platform::Json& item = (*announcements)[index];
    if (!item.is_object()) continue;
    // One conversion for the key looked up here and the id that OK records.
    int64_t id = 0;
    if (item.contains("announcementid")) Platform::ToInt64(item["announcementid"], id);
    if (App::Get().ViewedAnnouncements().contains(WindowAnnouncement::DismissalKey(id))) continue;
    QString message;
    if (item.contains("message")) Platform::ToText(item["message"], message);
    if (message.trimmed().isEmpty()) continue;
    WindowAnnouncement::Get()->SetAnnouncementId(id);
    WindowAnnouncement::Get()->SetMessage(message);
    WindowAnnouncement::Get()->exec();
  }
}

}  // namespace Quorvant
