#pragma once
// Steps of the main road that several whole-program tests take: the main window opened on
// the fake data service, and one update run from the Data menu.

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <functional>

#include "app/app.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "net/socket.h"
#include "support/fake_service.h"
#include "update/window_update.h"

namespace TestSupport {

// The first start of the program, with the sign-in details of the service's user ann
// stored.
inline Quorvant::AppContext& FirstStartSignedIn(FakeService& service) {
  service.AddUser("ann", "secret");
  Quorvant::AppContext& app = Quorvant::App::Get();
  app.Event_Open();
  EXPECT_TRUE(app.DataDriver()->SetSignInDetails("ann", "secret"));
  return app;
}

// A new main window whose client talks to the service, shown and opened.
inline Quorvant::WindowMain* OpenMainWindow(const FakeService& service) {
  auto* window = new Quorvant::WindowMain();
  window->APISocket()->SetApiUrl(service.Url());
  window->show();
  window->Event_Open();
  return window;
}

// One opening of the Update Data window, from the menu: signs in, runs the update to its
// end and closes. `starting` runs right before the update starts. True when it succeeded.
inline bool RunUpdateFromMenu(Quorvant::WindowMain* window, const std::function<void()>& starting = {}) {
  bool ended = false;
  QTimer::singleShot(0, [&] {
    auto* update = qobject_cast<Quorvant::WindowUpdate*>(QApplication::activeModalWidget());
    if (!update) return;
    if (QTest::qWaitFor([&] { return update->pagMain()->currentIndex() == 1; }, 15000)) {
      if (starting) starting();
      update->cmdStart_Action();
      ended = QTest::qWaitFor([&] { return update->cmdCancel()->text() == QStringLiteral("Continue..."); }, 30000) &&
              update->lblStatus()->text() == QStringLiteral("Successfully updated data.");
    }
    update->CloseWindow();
  });
  window->_DataUpdate_Action();
  return ended;
}

}  // namespace TestSupport
