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
  if (failed) exit(1);
  return handled;
}

bool App::Open() {
  bool failed = false;
  bool inUse = false;
  DeliverGuarded(
      [&inUse] {
        try {
          Get().Event_Open();
        } catch (const DataFolderInUse&) {
          inUse = true;
        }
        return true;
      },
      failed);
  return !failed && !inUse;
}

}  // namespace Quorvant
