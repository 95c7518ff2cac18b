#pragma once
// The application object: sets the version and the menu bar, runs the start-up and
// reports what an event handler throws. The program's data lives in the context that
// App::Get() returns, which tests reach without an application object.

#include <QApplication>

#include "app/app_context.h"

namespace Quorvant {

class App : public QApplication {
  Q_OBJECT

 public:
  App(int& argc, char** argv);

  // The program's one context.
  static AppContext& Get();

  // Delivers the event; an exception from its handler is reported and ends the program.
  bool notify(QObject* receiver, QEvent* event) override;
  // Runs the start-up; false when it failed and the report was shown, or when another copy
  // of the program owns the data folder or its lock cannot be taken (its box shown).
  static bool Open();
};

}  // namespace Quorvant
