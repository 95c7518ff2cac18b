/*
 * Runs start-up and event delivery inside DeliverGuarded, whose failed flag becomes a false result
 * from Open or exit code 1 from notify.
 */
#include "app/app.h"

#include "app/main_menu_bar.h"
#include "platform/resources.h"
#include "app/unhandled_error.h"
#include "quorvant_config.h"

namespace Quorvant {

App::App(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QStringLiteral("Quorvant"));
  setApplicationVersion(QString::fromLatin1(QuorvantConfig::Version));
  InitResources();
  MainMenuBar::Get();
}

AppContext& App::Get() {
  static AppContext context;
  return context;
}

bool App::notify(QObject* receiver, QEvent* event) {
  bool failed = false;
  const bool handled = DeliverGuarded([&] { return QApplication::notify(receiver, event); }, failed);
  // This is QCoreApplication::exit, which asks the event loop to end, so notify still returns to
  // its caller.
  if (failed) exit(1);
  return handled;
}

bool App::Open() {
  bool failed = false;
  bool notOwned = false;
  DeliverGuarded(
      [&notOwned] {
        // Caught inside the guard, so neither lock refusal reaches it as a failure; notOwned
        // carries them out.
        try {
          Get().Event_Open();
        } catch (const DataFolderInUse&) {
          notOwned = true;
        } catch (const DataFolderNotLockable&) {
          notOwned = true;
        }
        return true;
      },
      failed);
  return !failed && !notOwned;
}

}  // namespace Quorvant
