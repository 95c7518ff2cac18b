// A start of the program whose settings.dat refuses every save (a link to no regular
// file), through the main window as the program opens it: the start and its opening tell
// the refusal once, and a choice the user makes afterwards is still told as not saved.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "app/app.h"
#include "main/window_main.h"
#include "net/socket.h"
#include "support/base/bounded_child.h"
#include "support/base/child_entry.h"
#include "support/base/scripted_ui.h"
#include "support/base/special_entries.h"
#include "support/fake_service.h"

using namespace Quorvant;

namespace {

constexpr int kNotOpened = 4;
constexpr int kNotShown = 5;

void ReportBoxes(const char* key, const TestSupport::ScriptedUi& ui) {
  for (const Platform::MessageRequest& m : ui.messages)
    TestSupport::ReportLine(key, m.title + '|' + m.text + '|' + m.explanation);
}

// A start as the program makes it: App::Open, then the main window, shown and opened, until
// it has painted and its deferred steps have run; the data service holds whatever it is
// asked unanswered. Its boxes are "start" lines; then the user picks another
// signal generator, and the boxes of that pick are "pick" lines.
int StartAndPick() {
  TestSupport::FakeService service;
  service.Hang("", -1);
  TestSupport::ScopedScriptedUi ui;
  if (!App::Open()) return kNotOpened;
  auto* window = new WindowMain();
  window->APISocket()->SetApiUrl(service.Url());
  window->show();
  window->Event_Open();
  if (!QTest::qWaitForWindowExposed(window)) return kNotShown;
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  ReportBoxes("start", *ui);
  ui->messages.clear();
  QComboBox* popup = window->comSignalGenerator();
  popup->setCurrentIndex(popup->currentIndex() == 2 ? 3 : 2);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  ReportBoxes("pick", *ui);
  return 0;
}
const TestSupport::ChildEntry kStartChild("RefusedSettingsStart", &StartAndPick);

std::string Lines(const TestSupport::ChildRun& run) { return run.lines.join('\n').toStdString(); }

}  // namespace

// settings.dat as a link to a pipe is named by the start's box as a link whose saves are
// refused; the opening's save of the default signal generator, which it selects itself,
// adds no box. A dangling link reads as no file, so the start names nothing, and the
// opening's refused save is the one box. Either way the user's own pick afterwards is told.
TEST(RefusedSettingsStart, TheStartTellsARefusedSettingsFileOnce) {
  struct Case {
    const char* name;
    bool pipe;  // the link's target: a pipe, or nothing
    const char* startBox;
  };
  const Case cases[] = {
      {"a link to a pipe", true,
       "Unusable File|A file of the data folder could not be used, so Quorvant goes on with its default in its "
       "place.\\n\\nThis is a link to something that is not a regular file, so it is not read, and saves there "
       "are refused while it stays:\\nsettings.dat|"},
      {"a dangling link", false,
       "File Error|The following file could not be written:\\n%1\\n\\nThe chart uses the chosen signal generator, "
       "but the choice was not saved.|The file is a link to something that is not a regular file, so Quorvant "
       "neither writes through it nor replaces it."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir home(QDir::tempPath() + "/quorvant-refused-settings-XXXXXX");
    ASSERT_TRUE(home.isValid());
    const QDir product(home.filePath("Halvorsk/Quorvant"));
    ASSERT_TRUE(QDir().mkpath(product.path()));
    const QString target = home.filePath("pipe");
    if (c.pipe) {
      ASSERT_TRUE(TestSupport::MakeFifo(target));
    }
    const QString settings = product.filePath("settings.dat");
    ASSERT_TRUE(QFile::link(target, settings));

    const TestSupport::ChildRun run = TestSupport::RunBoundedChild("RefusedSettingsStart", home.path());
    ASSERT_TRUE(run.ended) << "the start blocked";
    ASSERT_EQ(run.exitCode, 0) << Lines(run);
    const QString startBox = c.pipe ? QString::fromLatin1(c.startBox) : QString::fromLatin1(c.startBox).arg(settings);
    EXPECT_EQ(run.Values("start").join('\n').toStdString(), startBox.toStdString()) << "one line a box";
    const QStringList picked = run.Values("pick");
    ASSERT_EQ(picked.size(), 1) << Lines(run);
    EXPECT_TRUE(picked.front().startsWith("File Error|The following file could not be written:\\n" + settings +
                                          "\\n\\nThe chart uses the chosen signal generator, but the choice was "
                                          "not saved.|"))
        << picked.front().toStdString();
    EXPECT_EQ(QFileInfo(settings).symLinkTarget(), target) << "the link is left as it is";
    if (c.pipe) EXPECT_EQ(TestSupport::EntryKind(target), S_IFIFO);
    else EXPECT_FALSE(QFileInfo::exists(target));
  }
}
