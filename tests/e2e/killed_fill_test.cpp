// A first update killed (SIGKILL) at random moments while it fills the catalogue, then a
// normal start: each of the user's watchlist files is byte for byte as it was or as an
// uncut run leaves it (the watchlist synchronisation of the same start gives ids and
// retires a list the service does not know to <file>.del). The update runs in a child
// process (this executable, running its child entry) against the fake data service that
// the child holds.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <map>
#include <cstdio>
#include <memory>

#include "app/app.h"
#include "app/app_context.h"
#include "main/window_main.h"
#include "store/data_driver.h"
#include "support/base/child_entry.h"
#include "support/base/killed_child.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "main_road_support.h"

using namespace Quorvant;

namespace {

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

const QByteArray kMissing = "<missing>";

QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : kMissing;
}

// One child in a data folder of its own with the user's watchlists, killed `killAfterMs`
// after it starts the update (never when negative).
struct ChildRun : TestSupport::KilledChild {
  QTemporaryDir home;

  QDir Watchlists() const { return QDir(home.filePath("Halvorsk/Quorvant/watchlists")); }
  bool Filled() const { return Printed("filled"); }

  void Start() {
    for (const auto& [name, text] : kWatchlists) EXPECT_TRUE(WriteBytes(Watchlists().filePath(name), text));
    QProcessEnvironment env = TestSupport::ChildEnvironment("KilledFill");
    env.insert("XDG_DATA_HOME", home.path());
    KilledChild::Start(env, "filling");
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

// The user's watchlist files after a normal start on what the child left: each file's
// text, and the text of the file it was retired to.
struct Watchlists {
  std::map<std::string, std::pair<QByteArray, QByteArray>> files;
  size_t exchanges = 0;  // in the catalogue
};

Watchlists AfterNormalStart(const ChildRun& run) {
  const QByteArray oldHome = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", run.home.path().toLocal8Bit());
  Watchlists left;
  {
    TestSupport::ScopedScriptedUi ui;
    AppContext app;
    app.Event_Open();
    EXPECT_TRUE(app.DataDriver()->IsOpen());
    left.exchanges = app.DataDriver()->ListExchanges().size();
  }
  qputenv("XDG_DATA_HOME", oldHome);
  Platform::Settings::Get().Reset();
  for (const auto& [name, text] : kWatchlists) {
    const QString path = run.Watchlists().filePath(name);
    left.files[name] = {ReadBytes(path), ReadBytes(path + ".del")};
  }
  return left;
}

// Nothing of the user's is lost: a file is as it was, else as the uncut run left it, and
// a file gone stands retired with its text.
void ExpectWatchlistsIntact(const Watchlists& left, const Watchlists& uncut) {
  for (const auto& [name, text] : kWatchlists) {
    const auto& [now, retired] = left.files.at(name);
    if (now == kMissing) {
      EXPECT_EQ(retired, text) << name;
    } else if (now != text) {
      EXPECT_EQ(now, uncut.files.at(name).first) << name;
    }
  }
}

}  // namespace

namespace {

// The child: a first start and a first update, from the menu, against its own service.
int FillChild() {
  TestSupport::ScopedScriptedUi ui;
  TestSupport::FakeService service;
  FillMarket(service.Market());
  TestSupport::FirstStartSignedIn(service);
  WindowMain* window = TestSupport::OpenMainWindow(service);
  const bool ended = TestSupport::RunUpdateFromMenu(window, [] {
    std::fputs("filling\n", stdout);
    std::fflush(stdout);
  });
  if (!ended) return 1;
  std::fputs("filled\n", stdout);
  std::fflush(stdout);
  return 0;
}
const TestSupport::ChildEntry kFillChild("KilledFill", &FillChild);

}  // namespace

TEST(KilledFill, WatchlistFilesComeThroughByteForByte) {
  // One uncut fill gives its length; thirty more are killed at random moments within it,
  // six at a time.
  std::vector<std::unique_ptr<ChildRun>> first;
  first.push_back(std::make_unique<ChildRun>());
  RunAll(first);
  ASSERT_TRUE(first[0]->Filled()) << first[0]->out.toStdString();
  const Watchlists uncut = AfterNormalStart(*first[0]);
  EXPECT_EQ(uncut.exchanges, size_t(kExchanges)) << "the fill went into the child's data folder";
  ExpectWatchlistsIntact(uncut, uncut);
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
      ExpectWatchlistsIntact(AfterNormalStart(*run), uncut);
    }
  }
}
