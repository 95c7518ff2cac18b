#pragma once
// Fixture of the scanner engine tests: an empty data folder with a catalogue and a
// drawing store for every test, the scripted Ui, default settings, the clock fixed at
// 2024-03-20 10:00 and the stop flag set, as a scanner window sets it before a run.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QString>

#include <memory>
#include <string>
#include <vector>

#include "platform/app_state.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/settings.h"
#include "scan/market_loop.h"
#include "scan/security_scan.h"
#include "store/data_driver.h"
#include "store/database.h"
#include "store/price_file.h"
#include "support/base/scripted_ui.h"

namespace ScanTest {

using Platform::Json;
using Quorvant::PriceRecord;

inline constexpr uint32_t kToday = 20240320;

// Weekdays ending at `last` (or the weekday before it), oldest first.
inline std::vector<uint32_t> Weekdays(int count, uint32_t last = kToday) {
  QDate d(static_cast<int>(last / 10000), static_cast<int>(last / 100 % 100), static_cast<int>(last % 100));
  std::vector<uint32_t> days;
  while (static_cast<int>(days.size()) < count) {
    if (d.dayOfWeek() <= 5) days.insert(days.begin(), static_cast<uint32_t>(d.year() * 10000 + d.month() * 100 + d.day()));
    d = d.addDays(-1);
  }
  return days;
}

// Bars with these closes on the weekdays up to `last`: open = close, high = close + 1,
// low = close - 1, and a volume that keeps any close of 1 or more above the default
// turnover minimum.
inline std::vector<PriceRecord> Bars(const std::vector<double>& closes, uint32_t last = kToday,
                                     uint64_t volume = 10000000) {
  const auto days = Weekdays(static_cast<int>(closes.size()), last);
  std::vector<PriceRecord> bars;
  for (size_t i = 0; i < closes.size(); ++i)
    bars.push_back({days[i], closes[i], closes[i] + 1, closes[i] - 1, closes[i], volume});
  return bars;
}

inline std::vector<double> Flat(int count, double close) { return std::vector<double>(static_cast<size_t>(count), close); }

class ScanFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Platform::ProductFolder().removeRecursively();
    ui = std::make_unique<TestSupport::ScopedScriptedUi>();
    Platform::Settings::Get().Reset();
    Platform::Clock::SetFixed(QDateTime(QDate(2024, 3, 20), QTime(10, 0)));
    Platform::AppState::Get().Analyzing = true;
    driver = std::make_unique<Quorvant::DataDriver>();
    drawings = Quorvant::Database::InProductFolder();
    ASSERT_TRUE(driver->AddExchange(1, "Exchange A", "EXA"));
  }
  void TearDown() override {
    Platform::AppState::Get().Analyzing = false;
    Platform::Clock::SetFixed(std::nullopt);
    Platform::Settings::Get().Reset();
    drawings.reset();
    driver.reset();
    ui.reset();
  }

  // The sources of a run on `workers` threads (0: one per hardware thread).
  Quorvant::ScanSources Sources(int workers = 0) const {
    Quorvant::ScanSources sources(*driver, *drawings, Platform::Settings::Get());
    sources.SetWorkers(workers);
    return sources;
  }

  // A catalogue row EXA:<symbol> and its price file (none when bars is empty).
  void AddSecurity(int64_t id, const QString& symbol, const std::vector<PriceRecord>& bars) {
    ASSERT_TRUE(driver->AddSecurity(id, 1, symbol + " Holdings", symbol, "EXA:" + symbol));
    if (!bars.empty()) {
      ASSERT_TRUE(Quorvant::WritePriceFile(driver->PriceFilePath(id), bars));
    }
  }
  // A catalogue row EXA:<symbol> whose price file exists but cannot be read: a folder
  // stands in its place.
  void AddUnreadableSecurity(int64_t id, const QString& symbol) {
    AddSecurity(id, symbol, {});
    ASSERT_TRUE(QDir().mkpath(driver->PriceFilePath(id)));
  }
  // Ids without bars, each with what it stands for: 1 has no price file, 2 an empty one,
  // 99 is not in the catalogue.
  struct NoBars {
    const char* name;
    int64_t id;
  };
  std::vector<NoBars> AddSecuritiesWithoutBars() {
    AddSecurity(1, "NOF", {});
    AddSecurity(2, "EMP", {});
    QFile empty(driver->PriceFilePath(2));
    EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
    return {{"no price file", 1}, {"an empty price file", 2}, {"an id the catalogue does not hold", 99}};
  }
  // What a run leaves out of a list holding AddUnreadableSecurity(2, "BAD") and, after it,
  // an entry that is no object: the two in list order, returned and told to the host.
  static void ExpectUnreadableAndNoEntrySkipped(const Quorvant::ScanResult& result,
                                                const Quorvant::HeadlessScanHost& host) {
    ASSERT_EQ(result.skipped.size(), 2u);
    EXPECT_EQ(result.skipped[0].securityId, 2);
    EXPECT_EQ(result.skipped[0].symbol, "EXA:BAD");
    EXPECT_TRUE(result.skipped[0].reason.contains("2.dat")) << result.skipped[0].reason.toStdString();
    EXPECT_EQ(result.skipped[1].securityId, 0);  // the entry that is no object
    EXPECT_EQ(host.Skipped().size(), 2u);
  }
  // A daily trendline file holding this text.
  void WriteDailyLines(int64_t id, const QByteArray& text) { WriteLines(id, ".tld", text); }
  // The trendline file of a period (".tld", ".tlw", ".tlm") holding this text.
  void WriteLines(int64_t id, const char* extension, const QByteArray& text) {
    QFile file(Platform::ProductSubfolder("tlines").filePath(QString::number(id) + extension));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }

  // A security list item as the store lists it.
  static Json Item(int64_t id, const QString& symbol) {
    Json item = Json::object();
    item["securityid"] = id;
    item["securityname"] = (symbol + " Holdings").toStdString();
    item["securitysymbol"] = symbol.toStdString();
    item["exchangesymbol"] = "EXA";
    return item;
  }

  std::unique_ptr<TestSupport::ScopedScriptedUi> ui;
  std::unique_ptr<Quorvant::DataDriver> driver;
  std::shared_ptr<Quorvant::Database> drawings;
};

// A compact JSON text of a horizontal or sloped daily line.
inline QByteArray Line(int64_t xs, double ys, int64_t xe, double ye) {
  Json line = {{"type", "trendline"},
               {"start", {{"x", xs}, {"y", ys}}},
               {"end", {{"x", xe}, {"y", ye}}},
               {"color", "0000FF"},
               {"linewidth", 1}};
  return QByteArray::fromStdString(line.dump());
}

inline QByteArray Lines(const std::vector<QByteArray>& lines) {
  QByteArray text = "[";
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "," : "") + lines[i];
  return text + "]";
}

}  // namespace ScanTest
