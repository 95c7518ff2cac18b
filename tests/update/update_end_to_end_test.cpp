// Whole updates against the fake data service, from an empty data folder.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "support/base/immediate_steps.h"
#include "support/base/save_trace.h"
#include "update/day_cases.h"
#include "update/update_fixture.h"

namespace UpdateTest {
namespace {

QByteArray FilesTestBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class UpdateEndToEndTest : public WindowFixture {
 protected:
  UpdateEndToEndTest() { EXPECT_TRUE(Driver().SetSignInDetails("ann", "secret")); }

  // One opening of the window that runs the full update to its end.
  void RunUpdate() {
    Open();
    ASSERT_TRUE(WaitSignedIn());
    window->cmdStart_Action();
    ASSERT_TRUE(WaitEnded());
    ASSERT_EQ(window->lblStatus()->text(), "Successfully updated data.");
    window->cmdCancel_Action();
  }
  void ExpectCatalogueMatchesMarket() {
    const auto& m = service.Market();
    const Json exchanges = Driver().ListExchanges();
    ASSERT_EQ(exchanges.size(), m.exchanges.size());
    for (const auto& e : m.exchanges) {
      bool found = false;
      for (const Json& row : exchanges)
        found = found || (row["exchangeid"] == e.id && row["exchangename"] == e.name.toStdString() &&
                          row["exchangesymbol"] == e.symbol.toStdString());
      EXPECT_TRUE(found) << e.name.toStdString();
    }
    const Json securities = Driver().SecuritiesUpdateList(0);
    ASSERT_EQ(securities.size(), m.securities.size());
    for (const auto& s : m.securities) {
      Quorvant::SecurityPtr security = Driver().GetSecurity(s.id, true, 0);
      ASSERT_TRUE(security) << s.id;
    }
  }
  std::vector<Json> Batches() const {
    std::vector<Json> batches;
    for (const auto& r : service.Requests())
      if (r.endpoint == "data/eod/getbatch") batches.push_back(r.JsonField("batch"));
    return batches;
  }
};

TEST_F(UpdateEndToEndTest, UpdatesFillTheStoreFromTheServiceAndThenFetchOnlyNewDays) {
  FillMarket(40, 20240628);
  // The first update finds no exchange to tick: it fills the catalogue only.
  TestSupport::ImmediateSteps::Clear();
  RunUpdate();
  ExpectCatalogueMatchesMarket();
  EXPECT_TRUE(Batches().empty());
  // Every step 100 ms after the one before it.
  const std::vector<int> waits = TestSupport::ImmediateSteps::AskedWaits();
  EXPECT_GE(waits.size(), 3u);
  EXPECT_EQ(std::count(waits.begin(), waits.end(), Quorvant::WindowUpdate::StepDelayMs), std::ssize(waits));

  // The second lists the new exchanges, ticked, and fetches every price.
  service.ClearRequests();
  RunUpdate();
  ExpectPricesMatchMarket();
  std::vector<Json> batches = Batches();
  ASSERT_EQ(batches.size(), 1u);  // six securities without prices fit one batch
  for (const Json& item : batches[0]) EXPECT_EQ(item["lastdate"], 0);
  EXPECT_EQ(window->progUpdate()->value(), 6);

  // New days on the service: the third update asks from each security's last date.
  for (const auto& s : service.Market().securities) {
    auto records = MarketRecords(s.id);
    auto more = Quorvant::GeneratePriceHistory(uint64_t(s.id) + 1000, 45, 20240705);
    for (const auto& r : more)
      if (r.date > records.back().date) records.push_back(r);
    SetBars(s.id, records);
  }
  service.ClearRequests();
  RunUpdate();
  ExpectPricesMatchMarket();
  batches = Batches();
  ASSERT_EQ(batches.size(), 1u);
  for (const Json& item : batches[0]) EXPECT_EQ(item["lastdate"], 20240628);
}

// Price rows that cannot be read are left out, and the end of the update says how many;
// the next update counts afresh.
TEST_F(UpdateEndToEndTest, TheEndSaysHowManyPriceRowsWereLeftOut) {
  FillMarket();
  RunUpdate();
  service.RespondJson("data/eod/getbatch",
                      {{"success", true},
                       {"data", Json::parse(R"([[100, 20240102, 1, 2, 0.5, 1.5, 10],
                                                [100, 20240103, "NaN", 2, 0.5, 1.5, 10],
                                                [101, 20240103, 1, 2, null, 1.5, 10]])")}});
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->lblStatus()->text(), "Updated data; 2 price rows left out.");
  EXPECT_EQ(window->lblStatus()->palette().color(QPalette::WindowText), QColor(0x22, 0x77, 0x22));
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(100)).size(), 1u);
  EXPECT_EQ(LastDate(100), 20240102);
  window->cmdCancel_Action();
  RunUpdate();  // and ends in plain success
}

// A reply row dated no calendar day (the largest u32 here) or past tomorrow is left out
// and moves no last date, so the next update asks for the days after the true one.
TEST_F(UpdateEndToEndTest, RowsOfNoDayOrPastTomorrowLeaveTheLastDateTrue) {
  const FixedClock clock;
  FillMarket(40, kClockDay);
  const int64_t last = MarketRecords(100).back().date;  // the weekday up to the clock's day
  RunUpdate();  // the catalogue
  for (const auto& [id, date] : {std::pair<int64_t, int64_t>{100, 4294967295}, {101, kClockDay + 3}}) {
    auto& bars = service.Market().prices[id];
    TestSupport::FakeBar bar = bars.back();
    bar.date = date;
    bars.push_back(bar);
  }
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    service.ClearRequests();
    Open();
    ASSERT_TRUE(WaitSignedIn());
    window->cmdStart_Action();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(window->lblStatus()->text(), "Updated; 2 rows left out; see the clock.");
    for (const int64_t id : {100, 101}) {
      EXPECT_EQ(ReadRecords(Driver().PriceFilePath(id)).size(), 40u);
      EXPECT_EQ(LastDate(id), last);
    }
    const std::vector<Json> batches = Batches();
    ASSERT_EQ(batches.size(), 1u);
    for (const Json& item : batches[0]) EXPECT_EQ(item["lastdate"], run == 0 ? 0 : last);
    window->cmdCancel_Action();
  }
}

TEST_F(UpdateEndToEndTest, SystemWatchlistFilesMatchTheServiceAndStaleOnesGo) {
  FillMarket();
  QDir folder = Quorvant::Watchlist::Folder();
  for (const char* stale : {"13.swl", "99.swl"}) {
    QFile file(folder.filePath(stale));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  QFile user(folder.filePath("mine1.wl"));
  ASSERT_TRUE(user.open(QIODevice::WriteOnly));
  user.close();
  RunUpdate();
  EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name),
            (QStringList{"12.swl", "40.swl", "mine1.wl"}));
  auto bytes = [&](const char* name) {
    QFile file(folder.filePath(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  EXPECT_EQ(bytes("12.swl"),
            R"({"name":"Top Movers","watchlistid":0,"securities":[{"securityid":100,"shares":0},)"
            R"({"securityid":104,"shares":0}]})");
  EXPECT_EQ(bytes("40.swl"), R"({"name":"Empty One","watchlistid":0,"securities":[]})");
}

// A system watchlist that cannot be saved ends the update as failed: the status names the
// file by its place in the data folder, and then its box gives the path and the reason;
// the prices wait for the next update, and no watchlist file is swept.
TEST_F(UpdateEndToEndTest, ASystemWatchlistThatCannotBeSavedEndsTheUpdateAsFailed) {
  FillMarket();
  QDir folder = Quorvant::Watchlist::Folder();
  ASSERT_TRUE(folder.mkpath("40.swl"));  // a folder where the list's file goes
  {
    QFile stale(folder.filePath("99.swl"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  }
  Quorvant::WholeFile::WriteFailure refused;  // what a save there meets
  ASSERT_FALSE(Quorvant::WholeFile::Write(folder.filePath("40.swl"), "{}", &refused));
  const QString status = "ERROR: Cannot write watchlists/40.swl.";
  bool ended = false;
  ui->whileOpen = [&](const Platform::MessageRequest&) {
    ended = !window->InProgress && window->State == 0 && window->StatusText() == status;
  };
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->StatusText(), status);
  EXPECT_EQ(window->lblStatus()->text(), status) << "shown whole";
  EXPECT_EQ(window->lblStatus()->palette().color(QPalette::WindowText), QColor(0x77, 0x22, 0x22));
  EXPECT_EQ(service.Count("data/eod/getbatch"), 0);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_TRUE(ended) << "the box came before the update's end";
  EXPECT_EQ(ui->messages[0].title, "File Error");
  EXPECT_EQ(ui->messages[0].text,
            "The following file could not be written:\n" + QDir::toNativeSeparators(folder.filePath("40.swl")));
  EXPECT_EQ(ui->messages[0].explanation, refused.reason);
  EXPECT_FALSE(refused.reason.isEmpty());
  ui->whileOpen = nullptr;
  EXPECT_TRUE(QFileInfo::exists(folder.filePath("99.swl"))) << "no sweep";
  EXPECT_TRUE(QFileInfo(folder.filePath("40.swl")).isDir());
  window->cmdCancel_Action();
}

// An exchange whose securities list comes back empty takes its securities out of the
// catalogue; the watchlists that hold them keep them, byte for byte, and list them again
// once the catalogue holds them.
TEST_F(UpdateEndToEndTest, AnEmptySecuritiesListKeepsEveryWatchlistEntry) {
  FillMarket();
  RunUpdate();
  QDir folder = Quorvant::Watchlist::Folder();
  const QByteArray text =
      R"({"name":"Mine","watchlistid":0,"securities":[{"securityid":100,"shares":5},{"securityid":103,"shares":70}],"x":1})";
  {
    QFile file(folder.filePath("mine1.wl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  std::vector<size_t> listed;
  onLoadWatchlists = [&] {
    Quorvant::Watchlist w;
    w.Open(folder.filePath("mine1.wl"));
    listed.push_back(Driver().ListWatchlistSecurities(w).size());
  };
  auto& securities = service.Market().securities;
  const auto all = securities;
  std::erase_if(securities, [](const TestSupport::FakeSecurity& s) { return s.exchangeId == 3; });
  RunUpdate();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.back(), 1u) << "only the security the catalogue holds is listed";
  EXPECT_FALSE(Driver().SecurityExist(103));
  QFile file(folder.filePath("mine1.wl"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), text);
  file.close();

  securities = all;
  RunUpdate();
  ASSERT_EQ(listed.size(), 2u);
  EXPECT_EQ(listed.back(), 2u);
}

// Names of 5 MB from the service: stored cut, each update goes on to its end, and the
// window tells the count once per update.
TEST_F(UpdateEndToEndTest, OverlongNamesAreStoredCutAndToldOnce) {
  FillMarket();
  auto& market = service.Market();
  market.exchanges[0].name = QString(5'000'000, QLatin1Char('E'));
  market.securities[0].name = QString(5'000'000, QLatin1Char('N'));
  market.securities[1].symbol = QString(1001, QLatin1Char('S'));
  auto told = [&] {
    std::vector<QString> texts;
    for (const auto& m : ui->messages)
      if (m.title == "Update Data") texts.push_back(m.text);
    return texts;
  };
  RunUpdate();
  ASSERT_EQ(told().size(), 1u);
  EXPECT_TRUE(told()[0].startsWith("3 of the names and symbols the data service sent were longer than 1000 characters"));
  bool found = false;
  for (const Json& exchange : Driver().ListExchanges())
    found = found || exchange["exchangename"] == std::string(1000, 'E');
  EXPECT_TRUE(found);
  RunUpdate();  // the cut exchange is listed and ticked: its prices come in
  ExpectPricesMatchMarket();
  EXPECT_EQ(told().size(), 2u);
}

// The window's Cancel pressed while a batch is being written: the writer stops before
// its next row and no further batch goes out.
TEST_F(UpdateEndToEndTest, CancelDuringThePriceBatchesStopsBeforeTheNextRow) {
  FillMarket(30);
  RunUpdate();  // the catalogue
  Open();
  ASSERT_TRUE(WaitSignedIn());
  QObject::connect(window->progUpdate(), &QProgressBar::valueChanged, window.get(),
                   [this](int value) {
                     if (value == 1) window->cmdCancel()->click();
                   });
  window->cmdStart_Action();
  ASSERT_TRUE(WaitFor([this] { return window->IsClosed(); }));
  QTest::qWait(50);  // a step still due would have sent by now
  EXPECT_EQ(service.Count("data/eod/getbatch"), 1);
  EXPECT_EQ(window->State, 200);
  EXPECT_TRUE(window->CancelUpdate);
  EXPECT_FALSE(window->InProgress);
  // The work list starts with Harbour Board's securities by symbol: S103 was written
  // whole, the row that opened S104 is written, nothing after it.
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(103)).size(), 30u);
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(104)).size(), 1u);
  EXPECT_FALSE(QFile::exists(Driver().PriceFilePath(105)));
  EXPECT_FALSE(QFile::exists(Driver().PriceFilePath(100)));
  EXPECT_EQ(LastDate(103), MarketRecords(103).back().date);
}

// A price batch past its bound ends as a network failure: the box tells why, the window
// closes, and nothing of the reply is written.
TEST_F(UpdateEndToEndTest, APriceBatchPastItsBoundClosesTheWindowWritingNothing) {
  FillMarket(30);
  RunUpdate();  // the catalogue
  QByteArray body = "{\"success\":true,\"data\":[";
  const QByteArray row = "[103,20240102,12.34,12.5,12.1,12.3,123456]";
  body.reserve(Halvorsk::Socket::PriceReplyBound + row.size() + 2);
  while (body.size() <= Halvorsk::Socket::PriceReplyBound) body += row + ',';
  body += row + "]}";
  service.Stream("data/eod/getbatch", [body](int64_t i) { return body.mid(i << 20, 1 << 20); });
  Open();
  ASSERT_TRUE(WaitSignedIn());
  ui->messages.clear();
  window->cmdStart_Action();
  ASSERT_TRUE(WaitFor([this] { return window->IsClosed(); }, 60000));
  EXPECT_EQ(service.Count("data/eod/getbatch"), 1);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "Network Error");
  EXPECT_TRUE(ui->messages[0].text.endsWith(
      "\n\nERROR: The data service's reply was larger than 64 MB; nothing of it was used."))
      << ui->messages[0].text.toStdString();
  for (const auto& s : service.Market().securities) {
    EXPECT_FALSE(QFile::exists(Driver().PriceFilePath(s.id))) << s.id;
    EXPECT_EQ(LastDate(s.id), 0) << s.id;
  }
}

TEST_F(UpdateEndToEndTest, ReloadingOneSecurityRewritesItsHistory) {
  FillMarket(30);
  RunUpdate();
  WriteRecords(Driver().PriceFilePath(101), {{20991231, 1, 1, 1, 1, 1}});
  ASSERT_TRUE(Driver().UpdateLastDate(101, 20991231));
  service.ClearRequests();
  Open(101);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(Endpoints(), (std::vector<QString>{"users/signin", "data/eod/list"}));
  EXPECT_EQ(window->lblStatus()->text(), "Successfully updated data.");
  EXPECT_TRUE(window->cmdStart()->isHidden());
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  const auto stored = ReadRecords(Driver().PriceFilePath(101));
  const auto expected = MarketRecords(101);
  ASSERT_EQ(stored.size(), expected.size());
  for (size_t i = 0; i < stored.size(); ++i) EXPECT_TRUE(SameRecord(stored[i], expected[i]));
  EXPECT_EQ(LastDate(101), expected.back().date);  // lowered from 20991231
  EXPECT_FALSE(announcements.has_value());
}

// Closing the window while the history is written cancels; the old file stays whole.
TEST_F(UpdateEndToEndTest, ClosingDuringAReloadKeepsTheOldFile) {
  FillMarket(150);
  RunUpdate();
  WriteRecords(Driver().PriceFilePath(101), {{20240101, 1, 1, 1, 1, 1}});
  ASSERT_TRUE(Driver().UpdateLastDate(101, 20240101));
  refreshes = 0;
  Open(101);
  QObject::connect(window->progUpdate(), &QProgressBar::valueChanged, window.get(),
                   [this](int value) {
                     if (value == 1) window->close();
                   });
  ASSERT_TRUE(WaitFor([this] { return window->IsClosed(); }));
  EXPECT_EQ(window->State, 200);
  EXPECT_FALSE(window->InProgress);
  EXPECT_NE(window->lblStatus()->text(), "Successfully updated data.");
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(101)).size(), 1u);
  EXPECT_EQ(LastDate(101), 20240101);
  EXPECT_EQ(refreshes, 0);
}

TEST_F(UpdateEndToEndTest, AMalformedHistoryKeepsTheOldFileAndEndsAsFailed) {
  FillMarket(30);
  RunUpdate();
  WriteRecords(Driver().PriceFilePath(101), {{20240101, 1, 1, 1, 1, 1}});
  service.RespondJson("data/eod/list",
                      {{"success", true}, {"data", {{"20240102", {1, 2}}}}});
  Open(101);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->StatusText(), "ERROR: Malformed prices on day 20240102.");
  EXPECT_EQ(window->lblStatus()->text(), window->StatusText());
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  EXPECT_EQ(ReadRecords(Driver().PriceFilePath(101)).size(), 1u);
}

// A history holding a day past tomorrow fails the reload as a malformed one does, and
// says so in a status that fits its label.
TEST_F(UpdateEndToEndTest, AHistoryWithADayPastTomorrowKeepsTheOldFileAndEndsAsFailed) {
  const FixedClock clock;
  FillMarket(30, kClockDay);
  RunUpdate();
  RunUpdate();
  const std::vector<Quorvant::PriceRecord> before = ReadRecords(Driver().PriceFilePath(101));
  ASSERT_EQ(before.size(), 30u);
  service.Market().prices[101].push_back({4294961231, 1, 1, 1, 1, 1});
  Open(101);
  ASSERT_TRUE(WaitEnded());
  EXPECT_EQ(window->lblStatus()->text(), "ERROR: Day 4294961231 is past the clock.");
  EXPECT_TRUE(FitsLabel(*window->lblStatus(), window->lblStatus()->text()));
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  const std::vector<Quorvant::PriceRecord> after = ReadRecords(Driver().PriceFilePath(101));
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < after.size(); ++i) EXPECT_TRUE(SameRecord(after[i], before[i])) << i;
  EXPECT_EQ(LastDate(101), before.back().date);
}

// A price file that cannot be written ends the update as a refused reply would.
TEST_F(UpdateEndToEndTest, AFileThatCannotBeWrittenEndsTheUpdateAsFailed) {
  FillMarket(30);
  RunUpdate();
  ASSERT_TRUE(QDir().mkpath(Driver().PriceFilePath(103)));
  Open();
  ASSERT_TRUE(WaitSignedIn());
  window->cmdStart_Action();
  ASSERT_TRUE(WaitEnded());
  EXPECT_TRUE(window->lblStatus()->text().startsWith("ERROR: Cannot write "));
  EXPECT_EQ(window->State, 0);
  EXPECT_EQ(window->cmdCancel()->text(), "Continue...");
  QTest::qWait(50);  // a step still due would have sent by now
  EXPECT_EQ(service.Count("data/eod/getbatch"), 1);
}

// A price file that cannot be written (its open fails, or its sync: the disk refused it) is
// named on the status line by its place in the data folder, whole, and only once the
// update has ended (never in the batch's turns of events) told in its box with its full
// path and the reason. A reload's failed write is told the same way.
TEST_F(UpdateEndToEndTest, AFailedPriceWriteIsNamedOnTheStatusLineThenToldInItsBox) {
  FillMarket(30);
  RunUpdate();
  RunUpdate();  // every price stored: the reload's history rewrites a file there
  const struct {
    const char* name;
    int64_t reload;  // the security reloaded, or 0 for a full update
    int64_t file;    // whose file cannot be written
    bool folderInPlace;  // else its data sync fails
    int error;
  } cases[] = {
      {"a folder where the file is opened", 0, 103, true, EISDIR},
      {"a sync the disk fails", 0, 104, false, EIO},
      {"a reload over a folder", 101, 101, true, EISDIR},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui->messages.clear();
    const QString path = Driver().PriceFilePath(c.file);
    service.Market().prices[c.file].push_back({20240701, 1, 2, 0.5, 1.5, 100});  // a day to write
    if (c.folderInPlace) {
      ASSERT_TRUE(QFile::remove(path));
      ASSERT_TRUE(QDir().mkpath(path));
    }
    const QString status = QStringLiteral("ERROR: Cannot write data/%1.dat.").arg(c.file);
    bool ended = false;
    ui->whileOpen = [&](const Platform::MessageRequest&) {
      ended = !window->InProgress && window->State == 0 && window->StatusText() == status &&
              window->cmdCancel()->text() == "Continue...";
    };
    {
      TestSupport::SaveTrace trace(Platform::ProductFolderPath());
      if (!c.folderInPlace) trace.Fail(TestSupport::SaveTrace::SaveStep::DataSynced, path, c.error);
      Open(c.reload);
      if (!c.reload) {
        ASSERT_TRUE(WaitSignedIn());
        window->cmdStart_Action();
      }
      ASSERT_TRUE(WaitEnded());
    }
    EXPECT_EQ(window->StatusText(), status);
    EXPECT_EQ(window->lblStatus()->text(), status) << "shown whole";
    ASSERT_EQ(ui->messages.size(), 1u);
    EXPECT_TRUE(ended) << "the box came before the update's end";
    EXPECT_EQ(ui->messages[0].title, "File Error");
    EXPECT_EQ(ui->messages[0].icon, Platform::MessageIcon::Stop);
    EXPECT_EQ(ui->messages[0].text, "The following file could not be written:\n" + QDir::toNativeSeparators(path));
    EXPECT_EQ(ui->messages[0].explanation, QString::fromLocal8Bit(std::strerror(c.error)));
    ui->whileOpen = nullptr;
    window->cmdCancel_Action();
    if (c.folderInPlace) {
      ASSERT_TRUE(QDir(path).removeRecursively());
    }
    WriteRecords(path, MarketRecords(c.file));
  }
}

// A cancel while a batch's files go to the disk still tells a file that could not be
// written, once the writer has returned.
TEST_F(UpdateEndToEndTest, AFailedPriceWriteIsToldAfterACancelToo) {
  FillMarket(30);
  RunUpdate();
  TestSupport::SaveTrace trace(Platform::ProductFolderPath());
  trace.Fail(TestSupport::SaveTrace::SaveStep::FolderSynced, QFileInfo(Driver().PriceFilePath(1)).path(), EIO);
  bool closed = false;
  ui->whileOpen = [&](const Platform::MessageRequest&) { closed = window->IsClosed(); };
  Open();
  ASSERT_TRUE(WaitSignedIn());
  QObject::connect(window->progUpdate(), &QProgressBar::valueChanged, window.get(), [this](int value) {
    if (window->State == 4 && value >= 1) window->close();
  });
  window->cmdStart_Action();
  ASSERT_TRUE(WaitFor([&] { return window->IsClosed() && !ui->messages.empty(); }));
  EXPECT_TRUE(closed);
  ASSERT_EQ(ui->messages.size(), 1u);
  EXPECT_EQ(ui->messages[0].title, "File Error");
  EXPECT_TRUE(ui->messages[0].text.contains(QDir::toNativeSeparators(QFileInfo(Driver().PriceFilePath(1)).path())))
      << ui->messages[0].text.toStdString();
  EXPECT_EQ(ui->messages[0].explanation, QString::fromLocal8Bit(std::strerror(EIO)));
}

// A reply holding an id that is no service id, or a system watchlist that cannot be
// written, ends the update as failed and changes neither the catalogue nor a file.
TEST_F(UpdateEndToEndTest, MalformedIdsEndTheUpdateAsFailedAndChangeNothing) {
  FillMarket(30);
  RunUpdate();
  const QDir folder = Quorvant::Watchlist::Folder();
  // The catalogue's rows and every watchlist file.
  auto snapshot = [&] {
    QByteArray bytes = QByteArray::fromStdString(Driver().ListExchanges().dump() +
                                                 Driver().SecuritiesUpdateList(0).dump());
    for (const Json& s : Driver().SecuritiesUpdateList(0))
      bytes += Driver().GetSecurity(s["securityid"].get<int64_t>(), false, 0)->Title.toUtf8();
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
      bytes += "\n" + name.toUtf8() + "=" + FilesTestBytes(folder.filePath(name));
    return bytes;
  };
  const QByteArray before = snapshot();
  struct Case {
    const char* endpoint;
    const char* data;
    const char* status;
  };
  const std::vector<Case> cases = {
      {"data/exchanges/list", R"([{"exchangeid":7,"exchangename":"Northern Exchange"},{"exchangeid":18446744073709551615}])",
       R"(ERROR: The exchange reply holds a malformed "exchangeid" (18446744073709551615).)"},
      {"data/exchanges/list", R"([{"exchangeid":7,"exchangename":"Northern Exchange"},{"exchangeid":"../x"}])",
       R"(ERROR: The exchange reply holds a malformed "exchangeid" ("../x").)"},
      {"data/exchanges/list", R"([{"exchangeid":7,"exchangename":"Northern Exchange"},{"exchangeid":0}])",
       R"(ERROR: The exchange reply holds a malformed "exchangeid" (0).)"},
      {"data/securities/list", R"([{"securityid":1e300,"exchangeid":3}])",
       R"(ERROR: The security reply holds a malformed "securityid" (1e+300).)"},
      {"data/systemwatchlists/list", R"([{"systemwatchlistid":-1,"watchlistname":"Top"}])",
       R"(ERROR: The system watchlist list reply holds a malformed "systemwatchlistid" (-1).)"},
      {"data/systemwatchlists/list", R"([{"systemwatchlistid":12}])",
       "ERROR: A system watchlist has no name."},
      {"data/systemwatchlists/listsecurities", R"([{"securityid":"abc"}])",
       R"(ERROR: The system watchlist reply holds a malformed "securityid" ("abc").)"},
      {"data/systemwatchlists/listsecurities", R"([100, 104])", "ERROR: Malformed system watchlist row."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.endpoint) + " " + c.data);
    service.ClearRequests();
    const QByteArray catalogue = FilesTestBytes(Driver().DatabasePath());
    service.RespondJson(c.endpoint, {{"success", true}, {"data", Json::parse(c.data)}});
    Open();
    ASSERT_TRUE(WaitSignedIn());
    window->cmdStart_Action();
    ASSERT_TRUE(WaitEnded());
    EXPECT_EQ(window->StatusText(), c.status);
    EXPECT_EQ(window->lblStatus()->palette().color(QPalette::WindowText), QColor(0x77, 0x22, 0x22));
    EXPECT_EQ(window->State, 0);
    EXPECT_EQ(service.Count("data/eod/getbatch"), 0);
    EXPECT_EQ(service.Count("data/securities/list?exchangeid=0"), 0);
    for (const auto& r : service.Requests()) EXPECT_FALSE(r.rawQuery.contains("=-")) << r.rawQuery.toStdString();
    window->cmdCancel_Action();
    EXPECT_EQ(snapshot(), before);
    // The exchange reply is the first write of an update: refused, it leaves the file as it was.
    if (std::string(c.endpoint) == "data/exchanges/list") {
      EXPECT_EQ(FilesTestBytes(Driver().DatabasePath()), catalogue);
    }
  }
}

}  // namespace
}  // namespace UpdateTest
