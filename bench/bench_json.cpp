// Speed of the one JSON reader: the widest object it accepts and objects of growing width,
// whose time must grow linearly with their size (a full-history reply is one object with
// a member per trading day), a price batch as the service sends it, the check of a 64 MB
// reply before its parse, and a saved report of 250,000 rows read whole and in parts.
#include "bench_main.h"

#include <cstdio>
#include <string>

#include "store/json_check.h"
#include "store/json_read.h"
#include "support/base/hostile_json.h"
#include "voderov_report.h"

namespace {

using Quorvant::JsonRead::ParseJson;

// An object of members keys "20240101"-style, each holding a price row.
QByteArray WideObject(size_t members) {
  std::string text = "{";
  text.reserve(members * 48);
  for (size_t i = 0; i < members; ++i) {
    if (i) text += ',';
    text += "\"" + std::to_string(19000000 + i) + "\":[10.5,12.25,9.75,11.0,123456]";
  }
  text += "}";
  return QByteArray::fromStdString(text);
}

void BM_ParseWideObject(benchmark::State& state) {
  const QByteArray text = WideObject(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ParseWideObject)
    ->RangeMultiplier(10)
    ->Range(1000, 100000)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_ParseWidestAcceptedObject(benchmark::State& state) {
  const QByteArray text = WideObject(Quorvant::JsonRead::kMaxJsonMembers);
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.size());
}
BENCHMARK(BM_ParseWidestAcceptedObject)->Unit(benchmark::kMillisecond)->Iterations(3);

// A batch of 10,000 rows of seven numbers: arrays only, the common large reply.
void BM_ParsePriceBatch(benchmark::State& state) {
  std::string text = "{\"success\":true,\"data\":[";
  for (int i = 0; i < 10000; ++i)
    text += std::string(i ? "," : "") + "[" + std::to_string(100 + i % 50) + ",20240103,10.5,12.0,10.0,11.25,2000]";
  text += "]}";
  const QByteArray bytes = QByteArray::fromStdString(text);
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ParsePriceBatch)->Unit(benchmark::kMillisecond);

// The check every text gets before the parser reads it, over a price batch reply of 64 MB
// as the service sends it (rows of seven numbers), over a text of as many bytes and over as
// many line ends: one pass, on the parse's thread.
void BM_CheckReply(benchmark::State& state) {
  constexpr size_t kBytes = size_t(64) << 20;
  std::string text;
  text.reserve(kBytes);
  if (state.range(0) == 0) {
    text = "{\"success\":true,\"data\":[";
    char row[160];
    for (int i = 0; text.size() + sizeof row + 2 < kBytes; ++i) {
      const double close = 10 + (i * 7919 % 10007) / 100.0;
      const int length = std::snprintf(row, sizeof row, "%s[%d,%d,%.2f,%.2f,%.2f,%.2f,%d]", i ? "," : "", 1001 + i / 21000,
                                       19700101 + i % 21000, close, close + 0.5, close - 0.5, close + 0.25, 1000 + i % 99991);
      text.append(row, size_t(length));
    }
    text += "]}";
  } else {
    const char filler = state.range(0) == 1 ? 'm' : '\n';
    text = state.range(0) == 1 ? "{\"message\":\"" : "{\"message\":[";
    text.append(kBytes - text.size() - 2, filler);
    text += state.range(0) == 1 ? "\"}" : "]}";
  }
  state.SetLabel(state.range(0) == 0 ? "price rows" : state.range(0) == 1 ? "one text" : "line ends");
  for (auto _ : state)
    benchmark::DoNotOptimize(Quorvant::JsonRead::CheckJsonText(text.data(), text.data() + text.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_CheckReply)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The 5 MB hostile texts every reader is fed in the tests: each is refused or read in well
// under a second.
void BM_ParseHostileFiveMegabytes(benchmark::State& state) {
  const auto& text = TestSupport::HostileJson::FiveMegabytes()[static_cast<size_t>(state.range(0))];
  state.SetLabel(text.name);
  for (auto _ : state) benchmark::DoNotOptimize(ParseJson(text.text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * text.text.size());
}
BENCHMARK(BM_ParseHostileFiveMegabytes)->DenseRange(0, 7)->Unit(benchmark::kMillisecond);

// A report of 250,000 rows (74 MB) as ParseJson reads it, in parts on several threads,
// against the same text read whole on one: the time the history's "View" waits for the
// parse. The values read are freed after the round, outside both times (the window keeps
// the report); the time the in-parts value takes to free is given beside.
void BM_ParseReportInParts(benchmark::State& state) {
  const QByteArray text = QByteArray::fromStdString(BenchSupport::VoderovReport(250000).dump());
  BenchSupport::PairTimer timer;
  BenchSupport::RoundTimer freed;
  for (auto _ : state) {
    Platform::Json inParts, whole;
    timer.Round([&] { inParts = ParseJson(text); }, [&] { whole = Quorvant::JsonRead::ParseJsonInParts(text, 1); });
    state.SetIterationTime(timer.LastA());
    if (inParts.size() != 250000 || inParts != whole) state.SkipWithError("not read as the whole text");
    freed.Round([&] { inParts = Platform::Json(); });
  }
  state.counters["whole_ms"] = timer.MedianB() * 1e3;
  state.counters["parts_over_whole"] = timer.MedianRatio();
  state.counters["free_ms"] = freed.MedianSeconds() * 1e3;
  BenchSupport::Targets::Get().Record("Report of 250,000 rows (74 MB) parsed", timer.MedianA() * 1e3, 500, "ms");
}
BENCHMARK(BM_ParseReportInParts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

QUORVANT_BENCHMARK_MAIN();
