/*
 * Prepares the process, opens the application and runs its event loop; the exit code is 1 when
 * Open fails.
 */
#include "app/app.h"
#include "kit/widget_ui.h"
#include "main/window_main.h"
#include "platform/allocator.h"
#include "platform/process.h"

int main(int argc, char** argv) {
  Platform::IgnoreFileSizeSignal();
  Platform::TuneAllocator();
  Quorvant::App app(argc, argv);
  // Installed before Open, so a dialog raised from there on reaches the widgets.
  Platform::Ui::Install(std::make_unique<Quorvant::WidgetUi>());
  if (!app.Open()) return 1;
  Quorvant::WindowMain::Get();
  return app.exec();
}
