// A start writes none of its own files whose bytes it would leave as they are: the saves of
// settings.dat and chartlayout.dat that the main window's opening makes change nothing on a
// second start, so nothing is written (and a failing disk gives no box about them).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/save_trace.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"

using namespace Quorvant;

namespace {

// A start as the program makes it, until the main window has painted and its deferred
// steps have run; each save step of the program's own files is a "step" line.
int TracedStart() {
  TestSupport::FakeService service;
  service.Hang("", -1);
  TestSupport::ScopedScriptedUi ui;
  TestSupport::SaveTrace trace(qEnvironmentVariable("XDG_DATA_HOME") + "/Halvorsk/Quorvant");
  if (!App::Open()) return 4;
  auto* window = new WindowMain();
  window->APISocket()->SetApiUrl(service.Url());
  window->show();
  window->Event_Open();
  if (!QTest::qWaitForWindowExposed(window)) return 5;
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  for (const QString& step : trace.Steps())
    if (step.endsWith("settings.dat") || step.endsWith("chartlayout.dat")) TestSupport::ReportLine("step", step);
  for (const Platform::MessageRequest& m : ui->messages) TestSupport::ReportLine("box", m.title);
  return 0;
}
const TestSupport::ChildEntry kTracedStart("TracedStart", &TracedStart);

}  // namespace

TEST(UnchangedStart, ASecondStartRewritesNoneOfItsOwnFiles) {
  QTemporaryDir home(QDir::tempPath() + "/quorvant-unchanged-start-XXXXXX");
  ASSERT_TRUE(home.isValid());
  const TestSupport::ChildRun first = TestSupport::RunBoundedChild("TracedStart", home.path());
  ASSERT_TRUE(first.ended);
  ASSERT_EQ(first.exitCode, 0) << first.lines.join('\n').toStdString();
  EXPECT_FALSE(first.Values("step").isEmpty()) << "the first start saves its choices";
  const TestSupport::ChildRun second = TestSupport::RunBoundedChild("TracedStart", home.path());
  ASSERT_TRUE(second.ended);
  ASSERT_EQ(second.exitCode, 0) << second.lines.join('\n').toStdString();
  EXPECT_EQ(second.Values("step").join('\n').toStdString(), "");
  EXPECT_EQ(second.Values("box").join('\n').toStdString(), "");
}
