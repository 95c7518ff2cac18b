#include <QMainWindow>

#include "app/app.h"
#include "app/main_menu_bar.h"
#include "app/widget_ui.h"

int main(int argc, char** argv) {
  Quorvant::App app(argc, argv);
  Platform::Ui::Install(std::make_unique<Quorvant::WidgetUi>());
  if (!app.Open()) return 1;

  // Stands in for the main window until it exists.
  QMainWindow window;
  window.setWindowTitle(QStringLiteral("Quorvant %1.%2.%3")
                            .arg(Quorvant::AppContext::MajorVersion())
                            .arg(Quorvant::AppContext::MinorVersion())
                            .arg(Quorvant::AppContext::BugVersion()));
  Quorvant::MainMenuBar* menuBar = Quorvant::MainMenuBar::Get();
  window.setMenuBar(menuBar);
  menuBar->ShowDeveloperMode(Quorvant::App::Get().Settings().LookupBool("devmode", false));
  window.resize(1024, 700);
  window.show();
  return app.exec();
}
