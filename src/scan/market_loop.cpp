#include "scan/market_loop.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <exception>
#include <optional>
#include <thread>
#include <utility>

namespace Quorvant {
namespace {

using Json = Platform::Json;

SkippedSecurity Skipped(int64_t id, const std::string& symbol, const QString& reason) {
  return {id, QString::fromStdString(symbol), reason};
}

size_t WorkerCount(int asked, size_t entries) {
  const size_t threads = asked > 0 ? static_cast<size_t>(asked) : std::max(1u, std::thread::hardware_concurrency());
  return std::min(threads, entries);
}

// What a worker made of one entry.
struct EntryOutcome {
  EntryRows rows;
  std::vector<ReportRowTexts::Place> texts;  // of the rows, when the run keeps them
  std::optional<SkippedSecurity> skipped;
  std::exception_ptr failure;  // thrown again when the entry is taken
  std::atomic<bool> done{false};
};

// Entries the run's thread lets complete before it is woken again when it has to wait:
// a wake-up costs the worker that gives it more than a short analysis, and the run's
// thread then takes the finished entries in one go.
constexpr size_t kEntriesPerWake = 32;

// Each row's text, as the report's dump() will write it, appended to the worker's block;
// none where it cannot be made, left for the report's writing to meet again.
void MakeRowTexts(EntryOutcome& out, std::string& block, uint32_t blockIndex) {
  out.texts.reserve(out.rows.rows.size());
  for (const auto& [index, row] : out.rows.rows) {
    ReportRowTexts::Place place{blockIndex, block.size(), 0};
    try {
      block += row.dump();
      place.size = block.size() - place.start;
    } catch (...) {
      block.resize(place.start);
    }
    out.texts.push_back(place);
  }
}

void AnalyseEntry(const EntryAnalysis& analyse, const Json& item, EntryOutcome& out) {
  ListedSecurity listed{item, 0,
                        ReportText(Member(item, "exchangesymbol")) + ":" +
                            ReportText(Member(item, "securitysymbol"))};
  if (!item.is_object() || !Platform::ToInt64(Member(item, "securityid"), listed.securityId)) {
    out.skipped = Skipped(0, listed.symbol, QStringLiteral("The list entry has no security id."));
    return;
  }
  try {
    analyse(listed, out.rows);
  } catch (const std::exception& e) {
    out.skipped = Skipped(listed.securityId, listed.symbol, QString::fromUtf8(e.what()));
  } catch (...) {
    out.failure = std::current_exception();
  }
}

// The worker threads of one run. Each takes the next entry not yet taken, in list order,
// and leaves its outcome in the entry's slot, where the run's thread waits for it. No
// lock: the slot's flag hands an outcome over, and the workers share only the counters of
// entries given out and finished. The run's thread, when it has to wait for an entry,
// sleeps until kEntriesPerWake entries from it on have finished (or the list's end), and
// the worker that finishes the last of them wakes it.
class WorkerPool {
 public:
  WorkerPool(const ScanSources& sources, const Json& list, size_t workers, const MakeEntryAnalysis& make,
             bool rowTexts)
      : mSources(sources), mList(list), mSlots(list.size()), mRowTexts(rowTexts), mTextBlocks(rowTexts ? workers : 0) {
    try {
      for (size_t w = 0; w < workers; ++w) mThreads.emplace_back([this, &make, w] { Work(make, w); });
    } catch (...) {
      Stop();
      throw;
    }
  }
  ~WorkerPool() { Stop(); }
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  // Entry i's outcome, once analysed.
  EntryOutcome& Wait(size_t i) {
    EntryOutcome& out = mSlots[i];
    // Every entry below the wake-up count is given out and will finish, so the count is
    // reached; should entry i still be running then, the next finish is waited for.
    size_t wakeAt = std::min(i + kEntriesPerWake, mSlots.size());
    while (!out.done.load(std::memory_order_acquire)) {
      mWakeAt.store(wakeAt);
      const size_t finished = mFinished.load();
      if (out.done.load(std::memory_order_acquire)) break;
      if (finished < wakeAt)
        mFinished.wait(finished);
      else
        wakeAt = finished + 1;
    }
    return out;
  }

  // The workers' blocks of row texts, once they have stopped.
  std::vector<std::string> TakeTextBlocks() {
    Stop();
    return std::move(mTextBlocks);
  }

  // Entry i taken: what it held is freed.
  void Taken(size_t i) {
    EntryOutcome& out = mSlots[i];
    out.rows = EntryRows();
    out.texts = {};
    out.skipped.reset();
  }

 private:
  // The workers finish the entries they are on and take no more.
  void Stop() {
    mStop.store(true, std::memory_order_relaxed);
    for (std::thread& thread : mThreads) thread.join();
    mThreads.clear();
  }

  void Work(const MakeEntryAnalysis& make, size_t worker) {
    // In this order, so the analysis goes first, then the settings view, then its copy.
    std::optional<ScanSources> own;
    std::optional<Platform::ThreadSettings> settings;
    EntryAnalysis analyse;
    std::exception_ptr failure;
    try {
      own.emplace(mSources);
      settings.emplace(own->Settings());
      analyse = make(*own);
    } catch (...) {
      // The entries this worker takes end the run with the failure.
      failure = std::current_exception();
    }
    while (!mStop.load(std::memory_order_relaxed)) {
      const size_t i = mNext.fetch_add(1, std::memory_order_relaxed);
      if (i >= mSlots.size()) return;
      EntryOutcome& out = mSlots[i];
      if (failure)
        out.failure = failure;
      else
        AnalyseEntry(analyse, mList[i], out);
      if (mRowTexts) MakeRowTexts(out, mTextBlocks[worker], static_cast<uint32_t>(worker));
      out.done.store(true, std::memory_order_release);
      // Sequentially consistent with the waiting side's store and load: either it sees
      // this finish or this sees its wake-up count.
      if (mFinished.fetch_add(1) + 1 >= mWakeAt.load()) mFinished.notify_one();
    }
  }

  const ScanSources& mSources;
  const Json& mList;
  std::vector<EntryOutcome> mSlots;
  std::atomic<size_t> mNext{0};  // the next entry to give out
  std::atomic<size_t> mFinished{0};  // entries analysed, in any order
  std::atomic<size_t> mWakeAt{SIZE_MAX};  // the finished count that wakes the run's thread
  std::atomic<bool> mStop{false};
  const bool mRowTexts;
  std::vector<std::string> mTextBlocks;  // one per worker, written by it alone
  std::vector<std::thread> mThreads;
};

}  // namespace

const Json& Member(const Json& item, const char* key) {
  static const Json kNull;
  if (!item.is_object()) return kNull;
  const auto it = item.find(key);
  return it == item.end() ? kNull : *it;
}

void RunMarketLoop(const ScanSources& sources, Json securities, ScanHost& host, ScanResult& result,
                   const std::vector<Json*>& lists, const MakeEntryAnalysis& makeAnalysis) {
  // The loop's own list: the event passes cannot change what the workers read.
  const Json list = securities.is_array() ? std::move(securities) : Json::array();
  host.StartProgress(static_cast<int64_t>(list.size()));
  host.ProcessEvents();
  if (list.empty()) return;
  if (!host.Analyzing()) {
    result.stopped = true;
    return;
  }
  // Texts only for a report that is the one list, begun empty.
  const bool rowTexts = host.KeepsRowTexts() && lists.size() == 1 && lists[0] == &result.report &&
                        result.report.is_array() && result.report.empty();
  result.reportRowTexts = {};
  WorkerPool pool(sources, list, WorkerCount(sources.Workers(), list.size()), makeAnalysis, rowTexts);
  for (size_t i = 0; i < list.size(); ++i) {
    if (!host.Analyzing()) {
      result.stopped = true;
      break;
    }
    EntryOutcome& out = pool.Wait(i);
    result.drawingsLeftOut += out.rows.drawingsLeftOut;
    for (auto& [index, row] : out.rows.rows) lists.at(index)->push_back(std::move(row));
    if (rowTexts) {
      auto& places = result.reportRowTexts.rows;
      places.insert(places.end(), out.texts.begin(), out.texts.end());
    }
    if (out.failure) std::rethrow_exception(out.failure);
    if (out.skipped) {
      host.NoteSkipped(*out.skipped);
      result.skipped.push_back(std::move(*out.skipped));
    }
    pool.Taken(i);
    host.ProcessEvents();
    if (host.Analyzing()) host.AdvanceProgress();
  }
  if (rowTexts) result.reportRowTexts.blocks = pool.TakeTextBlocks();
}

std::vector<std::string_view> ReportRowTexts::Views() const {
  std::vector<std::string_view> views;
  views.reserve(rows.size());
  for (const Place& place : rows) {
    std::string_view text;
    if (place.block < blocks.size() && place.start <= blocks[place.block].size() &&
        place.size <= blocks[place.block].size() - place.start)
      text = std::string_view(blocks[place.block]).substr(place.start, place.size);
    views.push_back(text);
  }
  return views;
}

Json ListedRow(const ListedSecurity& listed, size_t keys) {
  const auto member = [&listed](const char* key, Json absent) {
    const auto it = listed.item.find(key);
    return it != listed.item.end() ? *it : absent;
  };
  Json row = Json::object();
  auto& fields = row.get_ref<Json::object_t&>();
  fields.reserve(keys);
  fields.emplace_back("symbol", listed.symbol);
  fields.emplace_back("title", member("securityname", ""));
  fields.emplace_back("securityid", member("securityid", 0));
  return row;
}

namespace {

// The stable order of the rows by their value under key, greatest first.
std::vector<size_t> DescendingOrder(const Json& rows, const char* key) {
  std::vector<std::pair<double, size_t>> keys;
  keys.reserve(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    double value = -INFINITY;
    const Json& v = Member(rows[i], key);
    if (v.is_number()) value = v.get<double>();
    if (std::isnan(value)) value = -INFINITY;
    keys.emplace_back(value, i);
  }
  std::stable_sort(keys.begin(), keys.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<size_t> order;
  order.reserve(keys.size());
  for (const auto& k : keys) order.push_back(k.second);
  return order;
}

template <class T>
void Reorder(std::vector<T>& in, const std::vector<size_t>& order) {
  std::vector<T> out;
  out.reserve(in.size());
  for (const size_t i : order) out.push_back(std::move(in[i]));
  in = std::move(out);
}

}  // namespace

void SortRowsDescending(Json& rows, const char* key) {
  if (!rows.is_array() || rows.size() < 2) return;
  Reorder(rows.get_ref<Json::array_t&>(), DescendingOrder(rows, key));
}

void SortRowsDescending(ScanResult& result, const char* key) {
  Json& rows = result.report;
  ReportRowTexts& texts = result.reportRowTexts;
  if (!rows.is_array() || texts.rows.size() != rows.size()) texts = {};
  if (!rows.is_array() || rows.size() < 2) return;
  const std::vector<size_t> order = DescendingOrder(rows, key);
  Reorder(rows.get_ref<Json::array_t&>(), order);
  if (!texts.rows.empty()) Reorder(texts.rows, order);
}

double ReportFloat(float value) {
  if (!std::isfinite(value)) return 0;
  char text[32];
  const auto printed = std::to_chars(text, text + sizeof text, value);
  double shortest = value;
  std::from_chars(text, printed.ptr, shortest);
  return shortest;
}

std::string ReportText(const Json& value) {
  if (value.is_string()) return value.get_ref<const std::string&>();
  QString text;
  if (!value.is_null() && Platform::ToText(value, text)) return text.toStdString();
  return {};
}

}  // namespace Quorvant
