// Every window that exists once goes through its accessor the same way: the open window
// while it is open, shown or not, and a new one, built and opened, after it has closed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <functional>

#include "chart/dialogs/window_template.h"
#include "options/window_developer_options.h"
#include "options/window_developer_password.h"
#include "options/window_options.h"
#include "platform/settings.h"
#include "windows/window_about.h"
#include "windows/window_feedback.h"
#include "windows/window_new_watchlist.h"
#include "windows/window_release_notes.h"
#include "windows/window_rename_watchlist.h"
#include "windows/window_security_data.h"

using namespace Quorvant;

namespace {

// One row of the table below. Returning a plain QWidget lets one loop handle every class. Where
// openedField is empty, opened is null and must not be read.
struct WindowClass {
  const char* name;
  std::function<QWidget*()> get;
  // A field that the window's Open step fills, and the text it fills in; none for a
  // window without one.
  std::function<QLineEdit*(QWidget*)> openedField;
  const char* opened;
};

// Delivers the deletions that deleteLater has queued. The test runs no event loop, so without this
// call a closed window would stay in memory.
void Settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

}  // namespace

TEST(SingleInstanceWindows, OpenWindowUntilItClosesThenANewOne) {
  // Both values come back as field texts in the table: 31 in WindowOptions and 12 in
  // WindowDeveloperOptions.
  Platform::Settings::Get().Reset(Platform::Json::parse(R"({"rsiperiod":31,"rq2period":12})"));
  QComboBox templates;
  templates.addItems({"Alpha", "Beta"});
  // A combo box selects its first entry by itself once filled, so choosing the second shows that
  // the window reads the selection.
  templates.setCurrentIndex(1);
  const WindowClass classes[] = {
      {"WindowTemplate", [&] { return WindowTemplate::Get({nullptr, &templates, nullptr}); },
       [](QWidget* w) { return static_cast<WindowTemplate*>(w)->txtTemplateName(); }, "Beta"},
      {"WindowOptions", [] { return WindowOptions::Get(nullptr); },
       [](QWidget* w) { return static_cast<WindowOptions*>(w)->txtRSI_Period(); }, "31"},
      {"WindowDeveloperOptions", [] { return WindowDeveloperOptions::Get(nullptr); },
       [](QWidget* w) { return static_cast<WindowDeveloperOptions*>(w)->Control<QLineEdit>("txtRQ2_period"); }, "12"},
      {"WindowDeveloperPassword", [] { return WindowDeveloperPassword::Get(); }, nullptr, nullptr},
      {"WindowNewWatchlist", [] { return WindowNewWatchlist::Get(); }, nullptr, nullptr},
      {"WindowRenameWatchlist", [] { return WindowRenameWatchlist::Get(); }, nullptr, nullptr},
      {"WindowSecurityData", [] { return WindowSecurityData::Get(); }, nullptr, nullptr},
      {"WindowAbout", [] { return WindowAbout::Get(); }, nullptr, nullptr},
      {"WindowReleaseNotes", [] { return WindowReleaseNotes::Get(); }, nullptr, nullptr},
      {"WindowFeedback", [] { return WindowFeedback::Get(); }, nullptr, nullptr},
  };
  for (const WindowClass& c : classes) {
    SCOPED_TRACE(c.name);
    // A QPointer turns null when its widget is destroyed, which lets the checks below tell a
    // closed window from a deleted one.
    QPointer<QWidget> first = c.get();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->inherits((std::string("Quorvant::") + c.name).c_str()));
    EXPECT_TRUE(first->isHidden()) << "built, not shown";
    if (c.openedField) {
      EXPECT_EQ(c.openedField(first)->text(), c.opened) << "opened before the accessor returned";
      // A second run of the Open step would put c.opened back over this text.
      c.openedField(first)->setText("typed");
    }
    EXPECT_EQ(c.get(), first) << "before it is shown";
    first->show();
    EXPECT_EQ(c.get(), first) << "while it is shown";
    if (c.openedField) {
      EXPECT_EQ(c.openedField(first)->text(), "typed") << "its Open step ran once";
    }

    first->close();
    ASSERT_TRUE(first) << "closed, waiting to be deleted";
    // Asked for while the closed window still exists, so the two addresses can be equal only if
    // the accessor hands out the old one.
    QPointer<QWidget> second = c.get();
    EXPECT_NE(second, first) << "a closed window is never handed out";
    EXPECT_TRUE(second->isHidden());
    if (c.openedField) {
      EXPECT_EQ(c.openedField(second)->text(), c.opened);
    }
    EXPECT_EQ(c.get(), second);
    Settle();
    EXPECT_TRUE(first.isNull()) << "the closed one is gone";
    // Deleting the first window must not make the accessor forget the second.
    EXPECT_EQ(c.get(), second);
    // The second window was never closed, so it is deleted directly and the next row starts
    // without it.
    delete second.data();
    Settle();
  }
  // The settings outlive this test, and the two values must not reach the tests after it.
  Platform::Settings::Get().Reset();
}
