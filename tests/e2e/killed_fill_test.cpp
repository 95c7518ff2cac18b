// A first update killed (SIGKILL) at random moments while it fills the catalogue, then a
// normal start: the user's watchlist files come through byte for byte. The update runs in
// a child process (this executable, running only the child test) against the fake data
// service that the child holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "app/app_context.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "support/base/killed_child.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "main_road_support.h"

using namespace Quorvant;

namespace {

constexpr const char* kChildVariable = "QUORVANT_KILLED_FILL_CHILD";
constexpr int kExchanges = 3;
constexpr int kSecuritiesPerExchange = 150;

// The user's watchlists: securities of the first, a middle and the last exchange, one the
// service does not list, share counts and members this program does not know.
const std::vector<std::pair<const char*, QByteArray>> kWatchlists = {
    {"mine1.wl", R"({"name":"Mine","watchlistid":0,"securities":[{"securityid":1001,"shares":40},)"
                 R"({"securityid":2075,"shares":1200},{"securityid":3150,"shares":3},{"securityid":99999,"shares":7}]})"},
    {"other1.wl", R"({"pinned":true,"name":"Other","watchlistid":12,"securities":[{"securityid":3001}],"x":[1,2.5]})"},
    {"empty1.wl", R"({"name":"Empty","watchlistid":0,"securities":[]})"},
};

void FillMarket(TestSupport::FakeMarket& m) {
  for (int e = 1; e <= kExchanges; ++e) {
    m.exchanges.push_back({e, QStringLiteral("Exchange %1").arg(e), QStringLiteral("E%1").arg(e)});
    for (int i = 1; i <= kSecuritiesPerExchange; ++i) {
      const int64_t id = e * 1000 + i;
      const QString symbol = QStringLiteral("S%1").arg(id);
      m.securities.push_back({id, e, QStringLiteral("Security %1").arg(id), symbol, symbol + ".X"});
    }
  }
  m.systemWatchlists = {{21, "Top", {1001, 2002, 3003}}, {22, "Low", {3150}}};
}

bool WriteBytes(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// One child in a data folder of its own with the user's watchlists, killed `killAfterMs`
// after it starts the update (never when negative).
struct ChildRun : TestSupport::KilledChild {
  QTemporaryDir home;

  QDir Watchlists() const { return QDir(home.filePath("Halvorsk/Quorvant/watchlists")); }
  bool Filled() const { return Printed("filled"); }

  void Start() {
    for (const auto& [name, text] : kWatchlists) EXPECT_TRUE(WriteBytes(Watchlists().filePath(name), text));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_DATA_HOME", home.path());
    env.insert(kChildVariable, "1");
    KilledChild::Start(env, QStringLiteral("KilledFill.Child"), "filling");
  }
};

// Runs the children side by side to their ends, within a time bound.
void RunAll(const std::vector<std::unique_ptr<ChildRun>>& runs) {
  std::vector<TestSupport::KilledChild*> children;
  for (const auto& run : runs) {
    run->Start();
    children.push_back(run.get());
  }
  TestSupport::WaitForAll(children);
}

// A normal start on what the child left; then every watchlist file is as it was.
void ExpectWatchlistsIntact(const ChildRun& run) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", run.home.path().toLocal8Bit());
  {
    TestSupport::ScopedScriptedUi ui;
    AppContext app;
    app.Event_Open();
    EXPECT_TRUE(app.DataDriver()->IsOpen());
  }
  qputenv("XDG_DATA_HOME", oldHome);
  Platform::Settings::Get().Reset();
  for (const auto& [name, text] : kWatchlists) EXPECT_EQ(ReadBytes(run.Watchlists().filePath(name)), text) << name;
}

}  // namespace

// The child: a first start and a first update, from the menu, against its own service.
TEST(KilledFill, Child) {
  if (qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP() << "runs only as the child of KilledFill";
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  FillMarket(service.Market());
  TestSupport::FirstStartSignedIn(service);
  WindowMain* window = TestSupport::OpenMainWindow(service);
  const bool ended = TestSupport::RunUpdateFromMenu(window, [] {
    std::fputs("filling\n", stdout);
    std::fflush(stdout);
  });
  ASSERT_TRUE(ended);
  std::fputs("filled\n", stdout);
  std::fflush(stdout);
}

TEST(KilledFill, WatchlistFilesComeThroughByteForByte) {
  if (!qEnvironmentVariableIsEmpty(kChildVariable)) GTEST_SKIP();
  // One uncut fill gives its length; thirty more are killed at random moments within it,
  // six at a time.
  std::vector<std::unique_ptr<ChildRun>> first;
  first.push_back(std::make_unique<ChildRun>());
  RunAll(first);
  ASSERT_TRUE(first[0]->Filled()) << first[0]->out.toStdString();
  ExpectWatchlistsIntact(*first[0]);
  const qint64 fill = std::max<qint64>(first[0]->markerToEndMs, 50);

  QRandomGenerator random(19);
  constexpr int kRuns = 30, kAtOnce = 6;
  for (int batch = 0; batch < kRuns / kAtOnce; ++batch) {
    std::vector<std::unique_ptr<ChildRun>> runs;
    for (int i = 0; i < kAtOnce; ++i) {
      runs.push_back(std::make_unique<ChildRun>());
      runs.back()->killAfterMs = qint64(random.bounded(double(fill) * 1.2));
    }
    RunAll(runs);
    for (const auto& run : runs) {
      SCOPED_TRACE("killed " + std::to_string(run->killAfterMs) + " ms into the fill");
      EXPECT_TRUE(run->sinceMarker.isValid()) << run->out.toStdString();
      ExpectWatchlistsIntact(*run);
    }
  }
}
