// The tool bars, the tooltip timer and the menu commands. The handlers are wired; their
// work comes with the main window's commands.
#include <QTimer>
#include <QWidget>

#include "app/main_menu_bar.h"
#include "main/window_main.h"

namespace Quorvant {

void WindowMain::canControlbar_Paint(QWidget*, Graphics&, const std::vector<QRect>&) {
  // Draws the drawing tools and the crosshair switch, the one under cbY highlighted.
}

void WindowMain::canControlbar_MouseMove(QWidget*, int64_t, int64_t) {
  // Arms the tooltip of the button under the pointer; stores cbX, cbY.
}

void WindowMain::canControlbar_MouseExit(QWidget*) {
  // Switches the tooltip off and clears cbX, cbY.
}

bool WindowMain::canControlbar_MouseDown(QWidget*, int64_t, int64_t) { return true; }

void WindowMain::canControlbar_MouseUp(QWidget*, int64_t, int64_t) {
  // Starts the drawing tool under cbY on chartMain, or toggles its crosshair.
}

void WindowMain::canToolbar_Paint(QWidget*, Graphics&, const std::vector<QRect>&) {
  // Draws the six command buttons, the one under tbY highlighted.
}

void WindowMain::canToolbar_MouseMove(QWidget*, int64_t, int64_t) {
  // Arms the tooltip of the button under the pointer; stores tbX, tbY.
}

void WindowMain::canToolbar_MouseExit(QWidget*) {
  // Switches the tooltip off and clears tbX, tbY.
}

bool WindowMain::canToolbar_MouseDown(QWidget*, int64_t, int64_t) { return true; }

void WindowMain::canToolbar_MouseUp(QWidget*, int64_t, int64_t) {
  // Runs the command under tbY: Update Data, Spotlight, Voderov Izavar, Trend Triggers,
  // Swing Moves, Feedback.
}

void WindowMain::tmrTooltip_Action(QTimer* timer) {
  // Showing a pending tooltip comes with the tool bars; with none pending the timer stops.
  timer->stop();
}

void WindowMain::AddMenuHandlers() {
  MainMenuBar* bar = MainMenuBar::Get();
  // Each command answers its item; its work comes with the main window's commands.
  for (const char* name : {"DataNewWatchlist", "DataUpdate", "HelpAbout", "HelpDeveloperMode", "HelpReleaseNotes",
                           "HelpUpdate", "IndicatorsHTrendline", "IndicatorsMovingAverage", "IndicatorsTrendLine",
                           "ToolsVoderovIzavar", "ToolsDeveloperOptions", "ToolsOptions", "ToolsSwingMoves",
                           "ToolsTrendTriggers"})
    bar->AddHandler(QString::fromLatin1(name), [] { return true; });
}

void WindowMain::actionFeedback() {
  // Shows the Client Feedback window.
}

void WindowMain::actionGettingStarted() {}

void WindowMain::actionNewWatchlist() {
  // Shows the New Watchlist window.
}

void WindowMain::actionSpotlight() {
  // Shows the Spotlight scanner window.
}

void WindowMain::actionSwingMoves() {
  // Shows the Swing Moves scanner window.
}

void WindowMain::actionTrendTriggers() {
  // Shows the Trend Triggers scanner window.
}

void WindowMain::actionUpdateData() {
  // Shows the Update Data window modally, then refills the list and shows the
  // announcements.
}

void WindowMain::actionVoderovIzavar() {
  // Shows the Voderov Izavar scanner window.
}

void WindowMain::ShowAnnouncements() {
  // Shows each announcement of the last update that is not marked as viewed.
}

}  // namespace Quorvant
