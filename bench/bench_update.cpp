// Speed of the update writers: one getbatch reply of 64 securities x 250 new days into
// existing price files, one of 10,000 securities x 1 day, and one security's 5,000-day
// history written anew; and the memory and the event loop's longest stall while a price
// batch reply comes from the fake data service through the socket's reader and parse into
// the writer.
#include "bench_main.h"

#include <malloc.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "net/socket.h"
#include "platform/app_state.h"
#include "platform/folders.h"
#include "store/catalogue_transaction.h"
#include "store/data_driver.h"
#include "store/market_generator.h"
#include "support/fake_service.h"
#include "update/catalogue_writer.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"
#include "update/price_row.h"
#include "update/window_update.h"

namespace {

using Halvorsk::Json;
using Quorvant::DataDriver;

constexpr int Securities = 64;
constexpr int StoredDays = 1000;
constexpr int NewDays = 250;

struct BatchMarket {
  std::unique_ptr<DataDriver> driver;
  std::vector<QByteArray> files;  // each security's price file before the reply
  Json reply = Json::array();
};

// 64 catalogued securities with 1,000 stored days each, and a reply of the 250 days after.
BatchMarket& Market() {
  static BatchMarket market = [] {
    Platform::ProductFolder().removeRecursively();
    BatchMarket m;
    m.driver = std::make_unique<DataDriver>();
    {
      Quorvant::CatalogueTransaction transaction(*m.driver);
      for (int64_t id = 1; id <= Securities; ++id)
        m.driver->AddSecurity(id, 1, "Security", "S" + QString::number(id), "S.X");
      transaction.Commit();
    }
    for (int64_t id = 1; id <= Securities; ++id) {
      auto history = Quorvant::GeneratePriceHistory(uint64_t(id), StoredDays + NewDays, 20241231);
      std::vector<Quorvant::PriceRecord> stored(history.begin(), history.begin() + StoredDays);
      QByteArray bytes(StoredDays * Quorvant::PriceRecordSize, Qt::Uninitialized);
      for (int i = 0; i < StoredDays; ++i)
        Quorvant::EncodePriceRecord(stored[i], bytes.data() + i * Quorvant::PriceRecordSize);
      m.files.push_back(bytes);
      for (int i = StoredDays; i < StoredDays + NewDays; ++i) {
        const auto& r = history[i];
        m.reply.push_back(Json::array({id, r.date, r.open, r.high, r.low, r.close, r.volume}));
      }
    }
    return m;
  }();
  return market;
}

// The files and last dates as before the reply, so every run writes and moves them.
void Restore(BatchMarket& m) {
  for (int64_t id = 1; id <= Securities; ++id) {
    Quorvant::WritePriceBytes(m.driver->PriceFilePath(id), m.files[id - 1]);
    m.driver->SetLastDate(id, Quorvant::DecodePriceRecord(m.files[id - 1].constData() +
                                                          (StoredDays - 1) * Quorvant::PriceRecordSize)
                                  .date);
  }
}

void BM_WriteBatchReply64x250(benchmark::State& state) {
  BatchMarket& m = Market();
  Quorvant::PriceBatchWriter writer(*m.driver);
  for (auto _ : state) {
    state.PauseTiming();
    Restore(m);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(m.reply));
  }
}
BENCHMARK(BM_WriteBatchReply64x250)->Unit(benchmark::kMillisecond);

// A catalogue made anew (LastDate 0) over price files already there: the reply sends the
// whole history again. state.range(0) days stored and sent; with range(1) = 1 only every
// other day is stored, so half the rows are inserts, and with range(1) = 2 the file also
// holds its first day twice, as earlier builds could leave it. The time per row stays
// flat as the history grows (a walk back from the end would grow with it).
void BM_WriteBatchOverStoredHistory(benchmark::State& state) {
  DataDriver& driver = *Market().driver;
  const int days = static_cast<int>(state.range(0));
  const bool gaps = state.range(1) >= 1;
  const bool repeat = state.range(1) == 2;
  const auto history = Quorvant::GeneratePriceHistory(11, days, 20241231);
  QByteArray stored;
  Json reply = Json::array();
  char bytes[Quorvant::PriceRecordSize];
  for (int i = 0; i < days; ++i) {
    const auto& r = history[i];
    if (!gaps || i % 2 == 0) {
      Quorvant::EncodePriceRecord(r, bytes);
      stored.append(bytes, Quorvant::PriceRecordSize);
      if (repeat && i == 0) stored.append(bytes, Quorvant::PriceRecordSize);
    }
    reply.push_back(Json::array({1, r.date, r.open, r.high, r.low, r.close, r.volume}));
  }
  Quorvant::PriceBatchWriter writer(driver);
  for (auto _ : state) {
    state.PauseTiming();
    Quorvant::WritePriceBytes(driver.PriceFilePath(1), stored);
    driver.SetLastDate(1, 0);
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(reply));
  }
  state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_WriteBatchOverStoredHistory)
    ->Args({1000, 0})
    ->Args({5000, 0})
    ->Args({20000, 0})
    ->Args({1000, 1})
    ->Args({5000, 1})
    ->Args({20000, 1})
    ->Args({1000, 2})
    ->Args({5000, 2})
    ->Args({20000, 2})
    ->Unit(benchmark::kMillisecond);

// A day's update of a whole market: one new day for each of 10,000 securities of 250
// stored days, so that the batch's cost is mostly its files' syncs (run over a folder on a
// disk, TMPDIR, for figures that mean anything). Each round's files are cut back to their
// stored days between rounds.
void BM_WriteBatchReply10000x1(benchmark::State& state) {
  constexpr int kSecurities = 10000, kStored = 250;
  DataDriver& driver = *Market().driver;
  constexpr int64_t kFirst = 100000;  // apart from the 64 of Market()
  Json reply = Json::array();
  std::vector<int64_t> lastDates;
  {
    Quorvant::CatalogueTransaction transaction(driver);
    for (int64_t id = kFirst; id < kFirst + kSecurities; ++id)
      driver.AddSecurity(id, 1, "Security", "T" + QString::number(id), "T.X");
    transaction.Commit();
  }
  for (int64_t id = kFirst; id < kFirst + kSecurities; ++id) {
    const auto history = Quorvant::GeneratePriceHistory(uint64_t(id), kStored + 1, 20241231);
    QByteArray bytes(kStored * Quorvant::PriceRecordSize, Qt::Uninitialized);
    for (int i = 0; i < kStored; ++i) Quorvant::EncodePriceRecord(history[i], bytes.data() + i * Quorvant::PriceRecordSize);
    QFile file(driver.PriceFilePath(id));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
      state.SkipWithError("no price files");
      return;
    }
    lastDates.push_back(history[kStored - 1].date);
    const auto& r = history[kStored];
    reply.push_back(Json::array({id, r.date, r.open, r.high, r.low, r.close, r.volume}));
  }
  ::sync();  // the files made here are not the round's to sync
  Quorvant::PriceBatchWriter writer(driver);
  for (auto _ : state) {
    state.PauseTiming();
    {
      Quorvant::CatalogueTransaction transaction(driver);
      for (int64_t i = 0; i < kSecurities; ++i) {
        QFile::resize(driver.PriceFilePath(kFirst + i), kStored * Quorvant::PriceRecordSize);
        driver.SetLastDate(kFirst + i, lastDates[size_t(i)]);
      }
      transaction.Commit();
    }
    ::sync();
    state.ResumeTiming();
    benchmark::DoNotOptimize(writer.Write(reply));
  }
  state.SetItemsProcessed(state.iterations() * kSecurities);
}
BENCHMARK(BM_WriteBatchReply10000x1)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_WriteFullHistory5000(benchmark::State& state) {
  DataDriver& driver = *Market().driver;
  Json history = Json::object();
  for (const auto& r : Quorvant::GeneratePriceHistory(7, 5000, 20241231))
    history[std::to_string(r.date)] = Json::array({r.open, r.high, r.low, r.close, r.volume});
  Quorvant::FullHistoryWriter writer(driver);
  for (auto _ : state) benchmark::DoNotOptimize(writer.Write(1, history));
}
BENCHMARK(BM_WriteFullHistory5000)->Unit(benchmark::kMillisecond);

// A price batch reply as the Update window takes it: asked of the fake data service by a
// Socket on 127.0.0.1, read as it arrives, its rows taken as it is parsed on the socket's
// worker thread, then written into new price files with the window's pending events run
// every 100 rows. Reported: the peak memory above the process's before the request, over
// the reply's size, and the longest time the event loop went without a turn of a 10 ms
// timer (that interval included).
constexpr int64_t FirstReplyId = 1001;

qint64 StatusKiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(key)) return line.mid(int(qstrlen(key))).trimmed().split(' ').value(0).toLongLong();
  return -1;
}

// The peak (VmHWM) back to what the process holds now.
void ResetPeak() {
  if (std::FILE* file = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", file);
    std::fclose(file);
  }
}

// The fake data service on a thread of its own, as a service elsewhere would be: what it
// holds while it sends (its pieces, their encryption) is no part of a reply's cost, and the
// thread of the window only takes the reply.
class ServiceThread {
 public:
  ServiceThread() {
    mThread.start();
    mHost.moveToThread(&mThread);
    Run([this](TestSupport::FakeService*) {
      mService = std::make_unique<TestSupport::FakeService>();
      mService->SetRequireToken(false);
      mUrl = mService->Url();
    });
  }
  ~ServiceThread() {
    Run([this](TestSupport::FakeService*) { mService.reset(); });
    mThread.quit();
    mThread.wait();
  }
  QString Url() const { return mUrl; }
  // Calls `call` with the service on its thread, and waits for it.
  void Run(const std::function<void(TestSupport::FakeService*)>& call) {
    QMetaObject::invokeMethod(&mHost, [&] { call(mService.get()); }, Qt::BlockingQueuedConnection);
  }
  // The body in pieces of 256 kB, sent as the connection takes them.
  void Stream(const QString& endpoint, const QByteArray& body, const QByteArray& contentEncoding = QByteArray()) {
    Run([&](TestSupport::FakeService* service) {
      service->Stream(endpoint, [body](int64_t i) { return body.mid(i << 18, 1 << 18); }, body.size(), 200,
                      contentEncoding);
    });
  }

 private:
  QThread mThread;
  QObject mHost;  // lives on mThread
  std::unique_ptr<TestSupport::FakeService> mService;
  QString mUrl;
};

struct PriceReply {
  QByteArray body;
  Json batch = Json::array();
  std::unordered_set<int64_t> ids;
  int64_t rows = 0;
  bool noJson = false;  // ends as the window ends a body that is no JSON
};

// Whole histories of `securities` new securities, `days` rows each, the reply cut off before
// it would pass maxBytes; byDay: the same rows ordered by day, each row another security's.
PriceReply MakePriceReply(int securities, int days, qint64 maxBytes, bool byDay = false) {
  struct Row {
    int64_t id;
    Quorvant::PriceRecord record;
  };
  std::vector<Row> rows;
  PriceReply reply;
  reply.body = "{\"success\":true,\"data\":[";
  char text[160];
  auto format = [&text](const Row& row, bool first) {
    const Quorvant::PriceRecord& r = row.record;
    return std::snprintf(text, sizeof text, "%s[%lld,%u,%.2f,%.2f,%.2f,%.2f,%llu]", first ? "" : ",",
                         static_cast<long long>(row.id), r.date, r.open, r.high, r.low, r.close,
                         static_cast<unsigned long long>(r.volume));
  };
  qint64 size = reply.body.size();
  bool full = false;
  for (int s = 0; s < securities && !full; ++s) {
    const int64_t id = FirstReplyId + s;
    reply.batch.push_back({{"securityid", id}, {"lastdate", 0}});
    reply.ids.insert(id);
    for (const Quorvant::PriceRecord& r : Quorvant::GeneratePriceHistory(uint64_t(id), days, 20241231)) {
      const int length = format({id, r}, rows.empty());
      if (size + length + 2 > maxBytes) {
        full = true;
        break;
      }
      size += length;
      rows.push_back({id, r});
    }
  }
  if (byDay) {
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) { return a.record.date < b.record.date; });
  }
  reply.body.reserve(size + 2);
  for (const Row& row : rows) {
    const int length = format(row, reply.rows++ == 0);
    reply.body.append(text, length);
  }
  reply.body += "]}";
  return reply;
}

DataDriver& ReplyDriver() {
  static DataDriver& driver = [&]() -> DataDriver& {
    DataDriver& d = *Market().driver;
    Quorvant::CatalogueTransaction transaction(d);
    for (int64_t id = FirstReplyId; id < FirstReplyId + 64; ++id)
      d.AddSecurity(id, 1, "Reply security", "R" + QString::number(id), "R.X");
    transaction.Commit();
    return d;
  }();
  return driver;
}

struct ReplyRound {
  double seconds = 0;
  double peakPerByte = 0;  // the peak memory above the process's before the request
  double stallMs = 0;
  QString failure;
};

// One reply from its request to the end of its writing (a body that is no JSON: to its
// status and the text its response view shows); withWindowHooks: written with the
// Update window's own hooks, its progress bar shown and advanced a step per run of rows.
// With gzip given, those bytes are sent in the reply's place, under "Content-Encoding: gzip".
ReplyRound RunPriceReplyOnce(ServiceThread& service, const PriceReply& reply, bool withWindowHooks,
                             const QByteArray& gzip = QByteArray()) {
  DataDriver& driver = ReplyDriver();
  for (int64_t id : reply.ids) {
    QFile::remove(driver.PriceFilePath(id));
    driver.SetLastDate(id, 0);
  }
  // As the window sets it for a work list of a whole market of 10,000 securities.
  QProgressBar progress;
  progress.setRange(0, 10000);
  progress.show();
  const Quorvant::PriceBatchWriter::Hooks hooks =
      withWindowHooks ? Quorvant::WindowUpdate::PriceBatchHooks(&progress, [] { return false; }, {})
                      : Quorvant::PriceBatchWriter::Hooks{{}, {}, [] { QCoreApplication::processEvents(); }, {}};
  Halvorsk::Socket socket;
  socket.SetApiUrl(service.Url());
  socket.SetPriceRowTaker([tomorrow = Quorvant::PriceRow::Tomorrow(), ids = reply.ids] {
    return std::make_shared<Quorvant::PriceBatchRows>(tomorrow, ids);
  });
  bool done = false;
  ReplyRound round;
  QObject::connect(&socket, &Halvorsk::Socket::Response, [&](Halvorsk::Socket*, const Halvorsk::ApiReply& r) {
    done = true;
    if (reply.noJson) {
      if (QStringLiteral("ERROR: ") + r.Message() != "ERROR: Invalid JSON response." || !r.IsFallback())
        round.failure = "the body was read as JSON";
      QTextEdit view;
      view.setPlainText(r.ResponseInView());
      return;
    }
    Quorvant::PriceBatchWriter writer(driver, hooks);
    const auto* rows = dynamic_cast<const Quorvant::PriceBatchRows*>(r.Rows().get());
    const Quorvant::WriterResult result = rows ? writer.Write(*rows) : Quorvant::WriterResult::Failed("no rows");
    if (!result.ok) round.failure = result.error;
  });
  QObject::connect(&socket, &Halvorsk::Socket::Error, [&](Halvorsk::Socket*, const QString& message) {
    round.failure = message;
    done = true;
  });
  const QByteArray body = gzip.isEmpty() ? reply.body : gzip;
  service.Stream("data/eod/getbatch", body, gzip.isEmpty() ? QByteArray() : QByteArray("gzip"));
  QElapsedTimer clock;
  qint64 lastTurn = 0;
  qint64 longest = 0;
  QTimer ticker;
  ticker.setInterval(10);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    longest = std::max(longest, now - lastTurn);
    lastTurn = now;
  });
  QCoreApplication::processEvents();  // the bar's first paint is no part of the reply's
  malloc_trim(0);
  ResetPeak();
  const qint64 before = StatusKiB("VmRSS:");

  clock.start();
  ticker.start();
  socket.GetBatchPrices(reply.batch);
  while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  round.seconds = double(clock.nsecsElapsed()) / 1e9;
  const qint64 peak = StatusKiB("VmHWM:");
  ticker.stop();
  round.peakPerByte = double(peak - before) * 1024 / double(reply.body.size());
  // The handler's last run without a turn counts too: a reply ended in one call is held there.
  round.stallMs = double(std::max(longest, clock.elapsed() - lastTurn));
  return round;
}

// A figure of a row held to a bound: the counter it is read from, what the table calls it
// after the row's name, the bound and its unit.
struct Target {
  const char* counter;
  const char* what;
  double bound;
  const char* unit;
};

std::vector<Target> PriceReplyTargets(double peakBound = 6, double stallBoundMs = 500) {
  return {{"peak_per_reply_byte", ": peak memory over the reply's size", peakBound, "x"},
          {"longest_stall_ms", ": longest stall of the event loop", stallBoundMs, "ms"}};
}

void RecordTargets(const benchmark::State& state, const std::string& row, const std::vector<Target>& targets) {
  for (const Target& t : targets)
    BenchSupport::Targets::Get().Record(row + t.what, state.counters.at(t.counter), t.bound, t.unit);
}

void RunPriceReply(benchmark::State& state, const PriceReply& reply, const std::string& name,
                   const QByteArray& gzip = QByteArray(), const std::vector<Target>& targets = PriceReplyTargets()) {
  ServiceThread service;
  Platform::AppState::Get().UpdateWindowOpen = true;
  // A small reply first: what the first request of a process sets up (the TLS library and
  // its certificates, the socket's threads) is no part of any reply's cost.
  static const PriceReply small = MakePriceReply(1, 10, 1 << 20);
  RunPriceReplyOnce(service, small, false);
  double worstPeak = 0;
  double worstStall = 0;
  for (auto _ : state) {
    const ReplyRound round = RunPriceReplyOnce(service, reply, false, gzip);
    if (!round.failure.isEmpty()) {
      state.SkipWithError(round.failure.toStdString().c_str());
      break;
    }
    state.SetIterationTime(round.seconds);
    worstPeak = std::max(worstPeak, round.peakPerByte);
    worstStall = std::max(worstStall, round.stallMs);
  }
  Platform::AppState::Get().UpdateWindowOpen = false;
  state.counters["reply_mb"] = double(reply.body.size()) / (1 << 20);
  state.counters["rows"] = double(reply.rows);
  state.counters["peak_per_reply_byte"] = worstPeak;
  state.counters["longest_stall_ms"] = worstStall;
  RecordTargets(state, name, targets);
}

// ---- Rows measured alone ----
// Each row of BM_PriceReplyShapes and BM_ReplyShapesOther runs in a process of its own, this
// program again asked for that row alone, so that what the allocator kept of the rows before
// counts neither for nor against it; for the same reason it measures one reply there (after
// the small one that sets up what any first request does), since a second would start from
// what the first kept. The row here takes the child's counters and time, and holds them to
// its bounds.
constexpr char kAloneVariable[] = "QUORVANT_BENCH_ROW_ALONE";

bool InRowsOwnProcess() { return qEnvironmentVariableIsSet(kAloneVariable); }

void RunAlone(benchmark::State& state, const std::string& row, const std::vector<const char*>& counters,
              const std::vector<Target>& targets) {
  QTemporaryDir folder;
  const QString reportFile = folder.filePath(QStringLiteral("row.json"));
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kAloneVariable, QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setStandardOutputFile(QProcess::nullDevice());
  const QString errorFile = folder.filePath(QStringLiteral("row.err"));
  child.setStandardErrorFile(errorFile);  // shown only when the row fails
  child.start(QCoreApplication::applicationFilePath(),
              {QString::fromStdString("--benchmark_filter=^" + row + "/"), "--benchmark_out=" + reportFile,
               QStringLiteral("--benchmark_out_format=json")});
  const bool ran = child.waitForFinished(-1) && child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0;
  QFile file(reportFile);
  const Json report = ran && file.open(QIODevice::ReadOnly) ? Json::parse(file.readAll().toStdString(), nullptr, false)
                                                            : Json(Json::value_t::discarded);
  const Json* run = nullptr;
  if (report.is_object() && report.contains("benchmarks"))
    for (const Json& r : report["benchmarks"])
      if (r.value("run_type", "") == "iteration") run = &r;
  if (!run) {
    QFile errors(errorFile);
    if (errors.open(QIODevice::ReadOnly)) std::fputs(errors.readAll().constData(), stderr);
    state.SkipWithError("the row's own process gave no report");
    return;
  }
  if (run->value("error_occurred", false)) {
    state.SkipWithError(run->value("error_message", std::string("failed")).c_str());
    return;
  }
  const std::string unit = run->value("time_unit", "ns");
  const double perSecond = unit == "s" ? 1 : unit == "ms" ? 1e3 : unit == "us" ? 1e6 : 1e9;
  const double seconds = run->value("real_time", 0.0) / perSecond;
  for (auto _ : state) state.SetIterationTime(seconds);
  for (const char* counter : counters) state.counters[counter] = run->value(counter, 0.0);
  RecordTargets(state, row, targets);
}

const PriceReply& ReplyAtBound() {
  static const PriceReply reply = MakePriceReply(64, 21000, Halvorsk::Socket::PriceReplyBound);
  return reply;
}

// At the price batch's bound: 64 securities' histories of some 20,000 days, cut at 64 MB.
void BM_PriceReplyAtBound(benchmark::State& state) { RunPriceReply(state, ReplyAtBound(), "BM_PriceReplyAtBound"); }
BENCHMARK(BM_PriceReplyAtBound)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// The rows of BM_PriceReplyAtBound ordered by day, each row another security's (runs of one
// row), written with the Update window's own hooks; timed against BM_PriceReplyAtBound's
// reply in the same rounds, the order swapped every round, the ratio the median round's.
void BM_PriceReplyByDay(benchmark::State& state) {
  static const PriceReply reply = MakePriceReply(64, 21000, Halvorsk::Socket::PriceReplyBound, true);
  ServiceThread service;
  Platform::AppState::Get().UpdateWindowOpen = true;
  std::vector<double> ratios;
  double worstPeak = 0, worstStall = 0, groupedSeconds = 0;
  for (auto _ : state) {
    ReplyRound byDay, grouped;
    if (ratios.size() % 2 == 0) {
      byDay = RunPriceReplyOnce(service, reply, true);
      grouped = RunPriceReplyOnce(service, ReplyAtBound(), false);
    } else {
      grouped = RunPriceReplyOnce(service, ReplyAtBound(), false);
      byDay = RunPriceReplyOnce(service, reply, true);
    }
    const QString failure = byDay.failure.isEmpty() ? grouped.failure : byDay.failure;
    if (!failure.isEmpty()) {
      state.SkipWithError(failure.toStdString().c_str());
      break;
    }
    state.SetIterationTime(byDay.seconds);
    ratios.push_back(byDay.seconds / grouped.seconds);
    groupedSeconds += grouped.seconds;
    worstPeak = std::max(worstPeak, byDay.peakPerByte);
    worstStall = std::max(worstStall, byDay.stallMs);
  }
  Platform::AppState::Get().UpdateWindowOpen = false;
  if (ratios.empty()) return;
  std::nth_element(ratios.begin(), ratios.begin() + ratios.size() / 2, ratios.end());
  const double ratio = ratios[ratios.size() / 2];
  state.counters["reply_mb"] = double(reply.body.size()) / (1 << 20);
  state.counters["rows"] = double(reply.rows);
  state.counters["grouped_ms"] = groupedSeconds * 1000 / double(ratios.size());
  state.counters["over_grouped"] = ratio;
  state.counters["peak_per_reply_byte"] = worstPeak;
  state.counters["longest_stall_ms"] = worstStall;
  BenchSupport::Targets::Get().Record("BM_PriceReplyByDay: time over BM_PriceReplyAtBound's", ratio, 3, "x");
  BenchSupport::Targets::Get().Record("BM_PriceReplyByDay: peak memory over the reply's size", worstPeak, 6, "x");
  BenchSupport::Targets::Get().Record("BM_PriceReplyByDay: longest stall of the event loop", worstStall, 500, "ms");
}
BENCHMARK(BM_PriceReplyByDay)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

// A first update's usual batch: six whole histories, some 5 MB.
void BM_PriceReplyUsual(benchmark::State& state) {
  static const PriceReply reply = MakePriceReply(6, 18000, Halvorsk::Socket::PriceReplyBound);
  RunPriceReply(state, reply, "BM_PriceReplyUsual");
}
BENCHMARK(BM_PriceReplyUsual)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);

// A price reply of 63 MB sent gzip-compressed: read compressed, inflated and parsed on the
// socket's thread, written with events run. gzip_mb: the size sent.
void BM_PriceReplyGzip(benchmark::State& state) {
  using TestSupport::FakeService;
  static const PriceReply reply = MakePriceReply(64, 21000, qint64(63) << 20);
  static const QByteArray gzip = FakeService::Pack(reply.body, FakeService::Packing::Gzip);
  RunPriceReply(state, reply, "BM_PriceReplyGzip", gzip);
  state.counters["gzip_mb"] = double(gzip.size()) / (1 << 20);
}
BENCHMARK(BM_PriceReplyGzip)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);


// Replies of any shape within their bounds, through the socket's reader (and, for price
// batches, the price writer): what each costs at its peak above the memory before the
// request. A price batch reply of each shape, just under its 64 MB bound: real rows, the
// smallest rows that are written, elements that are no rows, rows that are too short, one
// row holding a long list of empty lists, and such a list in a member beside "data". Then
// bodies that are no JSON, each ended as the window ends it: two refused before any row,
// bytes that are no UTF-8 (0xFF) and ASCII text, and three refused at their end, cut off inside
// a text of some 64 MB, inside a literal after the empty rows, and a byte that starts no
// token after some 64 MB of line ends (the parser's token would hold all of them).
enum class PriceShape { RealRows, SmallestRows, Numbers, EmptyRows, ShortRows, OneLongRow, MemberBeside, NotUtf8, PlainText,
                        CutInText, CutInLiteral, SpaceThenBadByte };

// head, then element repeated with commas between, then tail, within maxBytes.
QByteArray Repeated(const QByteArray& head, const QByteArray& element, const QByteArray& tail, qint64 maxBytes,
                    int64_t* count = nullptr) {
  QByteArray body = head;
  body.reserve(maxBytes);
  const qint64 room = maxBytes - head.size() - tail.size();
  const int64_t n = room < element.size() ? 0 : (room + 1) / (element.size() + 1);
  for (int64_t i = 0; i < n; ++i) {
    if (i > 0) body += ',';
    body += element;
  }
  if (count) *count = n;
  return body + tail;
}

PriceReply ShapedPriceReply(PriceShape shape) {
  constexpr qint64 kBound = Halvorsk::Socket::PriceReplyBound - 1;
  if (shape == PriceShape::RealRows) return MakePriceReply(64, 21000, kBound);
  PriceReply reply;
  reply.batch.push_back({{"securityid", 1}, {"lastdate", 0}});
  reply.ids.insert(1);
  const QByteArray head = "{\"success\":true,\"data\":[";
  const QByteArray smallest = "[1,10101,0,0,0,0,0]";
  switch (shape) {
    case PriceShape::SmallestRows: reply.body = Repeated(head, smallest, "]}", kBound, &reply.rows); break;
    case PriceShape::Numbers: reply.body = Repeated(head, "1", "]}", kBound, &reply.rows); break;
    case PriceShape::EmptyRows: reply.body = Repeated(head, "[]", "]}", kBound, &reply.rows); break;
    case PriceShape::ShortRows: reply.body = Repeated(head, "[1]", "]}", kBound, &reply.rows); break;
    case PriceShape::OneLongRow:
      reply.body = Repeated(head + "[1,", "[]", "]]}", kBound);
      reply.rows = 1;
      break;
    case PriceShape::MemberBeside:
      reply.body = Repeated("{\"success\":true,\"beside\":[", "[]", "],\"data\":[" + smallest + "]}", kBound);
      reply.rows = 1;
      break;
    case PriceShape::NotUtf8:
      reply.body = QByteArray(kBound, '\xFF');
      reply.noJson = true;
      break;
    case PriceShape::PlainText:
      reply.body = Repeated("", "The data service is down for maintenance.\n", "", kBound);
      reply.noJson = true;
      break;
    case PriceShape::CutInText:
      reply.body = "{\"success\":false,\"message\":\"";
      reply.body += QByteArray(kBound - reply.body.size(), 'm');
      reply.noJson = true;
      break;
    case PriceShape::CutInLiteral:
      reply.body = Repeated(head, "[]", ",tru", kBound);
      reply.noJson = true;
      break;
    case PriceShape::SpaceThenBadByte:
      reply.body = head + QByteArray(kBound - head.size() - 1, '\n') + "#";
      reply.noJson = true;
      break;
    case PriceShape::RealRows: break;
  }
  return reply;
}

void BM_PriceReplyShapes(benchmark::State& state, PriceShape shape, const char* name) {
  const std::string row = std::string("BM_PriceReplyShapes/") + name;
  // A body refused before its rows costs little more than its bytes, and holds the window
  // no longer than a turn.
  const bool refusedFirst = shape == PriceShape::NotUtf8 || shape == PriceShape::PlainText;
  const std::vector<Target> targets = refusedFirst ? PriceReplyTargets(3, 100) : PriceReplyTargets();
  if (!InRowsOwnProcess()) {
    RunAlone(state, row, {"reply_mb", "rows", "peak_per_reply_byte", "longest_stall_ms"}, targets);
    return;
  }
  RunPriceReply(state, ShapedPriceReply(shape), row, QByteArray(), targets);
}
#define PRICE_SHAPE(name, shape) \
  BENCHMARK_CAPTURE(BM_PriceReplyShapes, name, PriceShape::shape, #name) \
      ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1)
PRICE_SHAPE(real_rows, RealRows);
PRICE_SHAPE(smallest_rows, SmallestRows);
PRICE_SHAPE(number_elements, Numbers);
PRICE_SHAPE(empty_rows, EmptyRows);
PRICE_SHAPE(one_value_rows, ShortRows);
PRICE_SHAPE(one_row_of_empty_lists, OneLongRow);
PRICE_SHAPE(empty_lists_beside_data, MemberBeside);
PRICE_SHAPE(bytes_not_utf8, NotUtf8);
PRICE_SHAPE(text_not_json, PlainText);
PRICE_SHAPE(cut_off_in_a_text, CutInText);
PRICE_SHAPE(cut_off_in_a_literal, CutInLiteral);
PRICE_SHAPE(white_space_then_a_bad_byte, SpaceThenBadByte);
#undef PRICE_SHAPE

// Any other reply keeps its 16 MB bound and is read whole as a tree: a securities list
// just under it of its costliest shapes, elements that are empty objects or empty lists,
// and one that is no JSON, a byte that starts no token after its line ends.
enum class OtherShape { EmptyObjects, EmptyLists, SpaceThenBadByte };

void BM_ReplyShapesOther(benchmark::State& state, OtherShape shape, const char* name) {
  const std::string row = std::string("BM_ReplyShapesOther/") + name;
  const std::vector<Target> targets = {{"peak_mb", ": peak memory above the start", 512, "MB"}};
  if (!InRowsOwnProcess()) {
    RunAlone(state, row, {"reply_mb", "peak_mb"}, targets);
    return;
  }
  const QByteArray head = "{\"success\":true,\"data\":[";
  constexpr qint64 kBound = Halvorsk::Socket::ReplyBound - 1;
  const bool refused = shape == OtherShape::SpaceThenBadByte;
  const QByteArray body = shape == OtherShape::EmptyObjects ? Repeated(head, "{}", "]}", kBound)
                          : shape == OtherShape::EmptyLists ? Repeated(head, "[]", "]}", kBound)
                                                            : head + QByteArray(kBound - head.size() - 1, '\n') + "#";
  ServiceThread service;
  Platform::AppState::Get().UpdateWindowOpen = true;
  // One list reply: its peak above the memory before the request, in MB; its time. A body
  // that is no JSON must come as the fallback reply.
  const auto listRound = [&service](const QByteArray& reply, bool noJson, double& seconds, QString& failure) {
    Halvorsk::Socket socket;
    socket.SetApiUrl(service.Url());
    bool done = false;
    QObject::connect(&socket, &Halvorsk::Socket::Response, [&](Halvorsk::Socket*, const Halvorsk::ApiReply& r) {
      if (noJson && !r.IsFallback()) failure = "the body was read as JSON";
      if (!noJson && !r.Success()) failure = r.Message();
      done = true;
    });
    QObject::connect(&socket, &Halvorsk::Socket::Error, [&](Halvorsk::Socket*, const QString& message) {
      failure = message;
      done = true;
    });
    service.Stream("data/securities/list", reply);
    malloc_trim(0);
    ResetPeak();
    const qint64 before = StatusKiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    socket.ListSecurities(1);
    while (!done) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    seconds = double(clock.nsecsElapsed()) / 1e9;
    return double(StatusKiB("VmHWM:") - before) / 1024;
  };
  double seconds = 0;
  QString failure;
  listRound("{\"success\":true,\"data\":[]}", false, seconds, failure);  // as RunPriceReply's small reply
  double worstMb = 0;
  for (auto _ : state) {
    const double peak = listRound(body, refused, seconds, failure);
    if (!failure.isEmpty()) {
      state.SkipWithError(failure.toStdString().c_str());
      break;
    }
    state.SetIterationTime(seconds);
    worstMb = std::max(worstMb, peak);
  }
  Platform::AppState::Get().UpdateWindowOpen = false;
  state.counters["reply_mb"] = double(body.size()) / (1 << 20);
  state.counters["peak_mb"] = worstMb;
  RecordTargets(state, row, targets);
}
BENCHMARK_CAPTURE(BM_ReplyShapesOther, empty_objects, OtherShape::EmptyObjects, "empty_objects")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_ReplyShapesOther, empty_lists, OtherShape::EmptyLists, "empty_lists")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK_CAPTURE(BM_ReplyShapesOther, white_space_then_a_bad_byte, OtherShape::SpaceThenBadByte,
                  "white_space_then_a_bad_byte")
    ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace

// ---- A securities list at its bound ----
namespace {

// The kinds of entries a securities list of 16 MB may be made of.
enum class ListEntries { Real, EmptyObjects, DistinctIds };

// A securities reply just under the 16 MB bound of a reply, of one kind of entries.
QByteArray SecurityListBody(ListEntries kind, int64_t& entries) {
  static const char* const kWords[] = {"Varnholt", "Mining", "Nordic", "Bancorp", "Kessler", "Energy",
                                       "Orvik",    "Group",  "Talmar", "Holdings", "Brask", "Pharma"};
  static const char* const kEndings[] = {" Inc", " Holdings", " Corp."};
  QByteArray body = R"({"success":true,"message":"","data":[)";
  const qint64 room = Halvorsk::Socket::ReplyBound - 2;
  body.reserve(Halvorsk::Socket::ReplyBound);
  char entry[256];
  for (entries = 0;; ++entries) {
    const char* comma = entries ? "," : "";
    int length = 0;
    if (kind == ListEntries::EmptyObjects) {
      length = std::snprintf(entry, sizeof entry, "%s{}", comma);
    } else if (kind == ListEntries::DistinctIds) {
      length = std::snprintf(entry, sizeof entry, R"(%s{"securityid":%lld})", comma, static_cast<long long>(entries + 1));
    } else {
      // As the service sends them: seven-digit ids, a name of two or three words, a symbol
      // of four letters and the full symbol of the exchange's.
      char symbol[5];
      for (int k = 0, v = static_cast<int>(entries); k < 4; ++k, v /= 26) symbol[k] = char('A' + v % 26);
      symbol[4] = 0;
      const size_t w = static_cast<size_t>(entries);
      length = std::snprintf(entry, sizeof entry,
                             R"(%s{"securityid":%lld,"exchangeid":7,"securityname":"%s %s%s","securitysymbol":"%s","fullsymbol":"NYSE:%s"})",
                             comma, static_cast<long long>(2000000 + entries), kWords[w % 12], kWords[(w / 12) % 12],
                             kEndings[w % 3], symbol, symbol);
    }
    if (body.size() + length > room) break;
    body.append(entry, length);
  }
  body += "]}";
  return body;
}

// A catalogue of its own, empty, in a data folder of its own: the lists' ids are none of
// the other benchmarks' rows.
struct ListCatalogue {
  QTemporaryDir home;
  std::unique_ptr<DataDriver> driver;

  void Renew() {
    driver.reset();
    QDir(home.path()).removeRecursively();
    QDir().mkpath(home.path());
    const QByteArray kept = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", home.path().toLocal8Bit());
    // Made, then opened again as every start but the first opens it; the driver keeps
    // its folder.
    driver = std::make_unique<DataDriver>();
    driver = std::make_unique<DataDriver>();
    qputenv("XDG_DATA_HOME", kept);
  }
};

// The reply parsed from its body as the socket parses it (on its worker thread), then
// written by the catalogue writer into an empty catalogue, as the Update window writes it
// in its reply handler. longest_stall_ms is the time the writer holds the thread, the
// median of five rounds (a round's commit waits on the disk, which other work may share);
// reply_freed_ms the time the parsed reply takes to go afterwards.
void BM_CatalogueListAtBound(benchmark::State& state, ListEntries kind, const char* row, double boundMs) {
  int64_t entries = 0;
  const QByteArray body = SecurityListBody(kind, entries);
  ListCatalogue catalogue;
  BenchSupport::RoundTimer timer, freed;
  for (auto _ : state) {
    state.PauseTiming();
    catalogue.Renew();
    auto reply = std::make_unique<Halvorsk::ApiReply>(Halvorsk::ApiReply::FromBody(body));
    state.ResumeTiming();
    Quorvant::WriterResult result;
    state.SetIterationTime(timer.Round([&] {
      result = Quorvant::CatalogueWriter::WriteSecurities(*catalogue.driver, 7, reply->Member("data"));
    }));
    state.PauseTiming();
    // The reply's last copy goes after the handler, on the same thread.
    freed.Round([&] { reply.reset(); });
    if (!result.ok) {
      state.SkipWithError(result.error.toStdString().c_str());
      break;
    }
    const int64_t expected = kind == ListEntries::EmptyObjects ? 1 : entries;
    if (catalogue.driver->SecuritiesUpdateList(0).size() != size_t(expected)) {
      state.SkipWithError("not every security written");
      break;
    }
    state.ResumeTiming();
  }
  state.counters["reply_mb"] = double(body.size()) / (1 << 20);
  state.counters["entries"] = double(entries);
  state.counters["longest_stall_ms"] = timer.MedianSeconds() * 1e3;
  state.counters["reply_freed_ms"] = freed.MedianSeconds() * 1e3;
  BenchSupport::Targets::Get().Record(std::string("BM_CatalogueListAtBound/") + row + ": writer's hold",
                                      timer.MedianSeconds() * 1e3, boundMs, "ms");
}
BENCHMARK_CAPTURE(BM_CatalogueListAtBound, real_entries, ListEntries::Real, "real_entries", 500.0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CatalogueListAtBound, empty_objects, ListEntries::EmptyObjects, "empty_objects", 500.0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_CatalogueListAtBound, distinct_ids, ListEntries::DistinctIds, "distinct_ids", 2000.0)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace

QUORVANT_BENCHMARK_MAIN_WITH(QApplication)
