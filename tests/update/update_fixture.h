#pragma once
// Fixture of the update tests: an empty data folder and settings, the scripted Ui, the
// local store, a fake data service with the user ann and an Update Data window wired to
// both, plus helpers that fill the fake market and read the price files back.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <memory>
#include <vector>

#include "kit/file_error_box.h"
#include "platform/app_state.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "store/price_file.h"
#include "store/watchlist.h"
#include "support/base/scripted_ui.h"
#include "support/fake_service.h"
#include "update/window_update.h"

namespace UpdateTest {

using Json = Halvorsk::Json;

inline std::vector<Quorvant::PriceRecord> ReadRecords(const QString& path) {
  std::vector<Quorvant::PriceRecord> records;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return records;
  const QByteArray bytes = file.readAll();
  for (qsizetype at = 0; at + Quorvant::PriceRecordSize <= bytes.size();
       at += Quorvant::PriceRecordSize)
    records.push_back(Quorvant::DecodePriceRecord(bytes.constData() + at));
  return records;
}

// The packed date `n` days after 1 January 2020 (n = 0 is that day): rising calendar days
// for rows, which the writers take only when they are days.
inline uint32_t Day(int64_t n) {
  const QDate d = QDate(2020, 1, 1).addDays(n);
  return uint32_t(d.year() * 10000 + d.month() * 100 + d.day());
}

inline void WriteRecords(const QString& path, const std::vector<Quorvant::PriceRecord>& records) {
  ASSERT_TRUE(Quorvant::WritePriceFile(path, records));
}

inline bool SameRecord(const Quorvant::PriceRecord& a, const Quorvant::PriceRecord& b) {
  return a.date == b.date && a.open == b.open && a.high == b.high && a.low == b.low &&
         a.close == b.close && a.volume == b.volume;
}

// True when `text` fits the label's contents on one line at device pixel ratios 1 and 2
// (at ratio 2 it is laid out in the font at twice its pixel size).
inline bool FitsLabel(const QLabel& label, const QString& text) {
  const int pixels = QFontInfo(label.font()).pixelSize();
  for (int ratio : {1, 2}) {
    QFont font = label.font();
    font.setPixelSize(pixels * ratio);
    if (QFontMetricsF(font).horizontalAdvance(text) > label.contentsRect().width() * ratio) return false;
  }
  return true;
}

class StoreFixture : public ::testing::Test {
 protected:
  StoreFixture() {
    Platform::ProductFolder().removeRecursively();
    Platform::Settings::Get().Reset();
    driver = std::make_unique<Quorvant::DataDriver>();
    Quorvant::TellWriteFailuresInBoxes();  // the failed saves' boxes, as the program shows them
  }
  ~StoreFixture() override { Platform::AppState::Get().UpdateWindowOpen = false; }

  Quorvant::DataDriver& Driver() { return *driver; }
  int64_t LastDate(int64_t securityId) {
    for (const Json& item : driver->SecuritiesUpdateList(0))
      if (item["securityid"] == securityId) return item["lastdate"].get<int64_t>();
    return -1;
  }
  std::vector<QString> MessageTexts() {
    std::vector<QString> texts;
    for (const auto& m : ui->messages) texts.push_back(m.text);
    return texts;
  }

  TestSupport::ScopedScriptedUi ui;
  std::unique_ptr<Quorvant::DataDriver> driver;
};

class WindowFixture : public StoreFixture {
 protected:
  WindowFixture() { service.AddUser("ann", "secret"); }
  ~WindowFixture() override { window.reset(); }

  Quorvant::UpdateContext Context() {
    Quorvant::UpdateContext context;
    context.dataDriver = driver.get();
    context.apiUrl = service.Url();
    context.version = QStringLiteral("4.7.5");
    context.watchlistFolder = Quorvant::Watchlist::Folder();
    context.saveSettings = [this] { ++settingsSaves; };
    context.loadWatchlists = [this] {
      ++watchlistLoads;
      if (onLoadWatchlists) onLoadWatchlists();
    };
    context.setAnnouncements = [this](const std::optional<Json>& a) { announcements = a; };
    return context;
  }

  // A new window, shown (its Open event) and activated (the automatic sign-in).
  Quorvant::WindowUpdate& Open(int64_t securityId = 0) {
    window.reset();
    window = std::make_unique<Quorvant::WindowUpdate>(Context());
    window->MainWindow.refreshSelectedSecurity = [this] { ++refreshes; };
    window->MainWindow.displaySecurities = [this] { ++listRefills; };
    window->SecurityID = securityId;
    window->show();
    window->Event_Activate();
    return *window;
  }

  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 15000) {
    return QTest::qWaitFor(done, timeoutMs);
  }
  // Waits for the signed-in exchange page.
  bool WaitSignedIn() {
    return WaitFor([this] { return window->pagMain()->currentIndex() == 1; });
  }
  bool WaitEnded() {
    return WaitFor([this] {
      return window->IsClosed() || window->cmdCancel()->text() == QStringLiteral("Continue...");
    });
  }
  std::vector<QString> Endpoints() const {
    std::vector<QString> endpoints;
    for (const auto& r : service.Requests()) endpoints.push_back(r.endpoint);
    return endpoints;
  }

  // A small market: two exchanges of three securities with generated prices, and two
  // system watchlists.
  void FillMarket(int bars = 40, int64_t lastDate = 20240628) {
    TestSupport::FakeMarket& m = service.Market();
    m.exchanges = {{7, "Northern Exchange", "NEX"}, {3, "Harbour Board", "HBX"}};
    int64_t id = 100;
    for (int64_t exchangeId : {7, 3}) {
      for (int i = 0; i < 3; ++i, ++id) {
        const QString symbol = QStringLiteral("S%1").arg(id);
        m.securities.push_back({id, exchangeId, QStringLiteral("Security %1").arg(id), symbol,
                                symbol + QStringLiteral(".X")});
        SetBars(id, Quorvant::GeneratePriceHistory(uint64_t(id), bars, lastDate));
      }
    }
    m.systemWatchlists = {{12, "Top Movers", {100, 104}}, {40, "Empty One", {}}};
  }
  void SetBars(int64_t securityId, const std::vector<Quorvant::PriceRecord>& records) {
    auto& bars = service.Market().prices[securityId];
    bars.clear();
    for (const auto& r : records) bars.push_back({r.date, r.open, r.high, r.low, r.close, r.volume});
  }
  std::vector<Quorvant::PriceRecord> MarketRecords(int64_t securityId) {
    std::vector<Quorvant::PriceRecord> records;
    for (const auto& b : service.Market().prices[securityId])
      records.push_back({uint32_t(b.date), b.open, b.high, b.low, b.close, b.volume});
    return records;
  }
  // Every security's price file holds the market's bars, and its last date is the last of them.
  void ExpectPricesMatchMarket() {
    for (const auto& s : service.Market().securities) {
      SCOPED_TRACE(s.id);
      const auto expected = MarketRecords(s.id);
      const auto stored = ReadRecords(Driver().PriceFilePath(s.id));
      ASSERT_EQ(stored.size(), expected.size());
      for (size_t i = 0; i < stored.size(); ++i) ASSERT_TRUE(SameRecord(stored[i], expected[i])) << i;
      EXPECT_EQ(LastDate(s.id), expected.back().date);
    }
  }

  TestSupport::FakeService service;
  std::unique_ptr<Quorvant::WindowUpdate> window;
  int settingsSaves = 0;
  int watchlistLoads = 0;
  std::function<void()> onLoadWatchlists;  // runs at each reload the update asks for
  int refreshes = 0;
  int listRefills = 0;
  std::optional<Json> announcements;
};

}  // namespace UpdateTest
