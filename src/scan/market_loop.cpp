#include "scan/market_loop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <utility>

namespace Quorvant {
namespace {

using Json = Platform::Json;

SkippedSecurity Skipped(int64_t id, const std::string& symbol, const QString& reason) {
  return {id, QString::fromStdString(symbol), reason};
}

}  // namespace

const Json& Member(const Json& item, const char* key) {
  static const Json kNull;
  if (!item.is_object()) return kNull;
  const auto it = item.find(key);
  return it == item.end() ? kNull : *it;
}

void RunMarketLoop(const Json& securities, ScanHost& host, ScanResult& result,
                   const std::function<void(const ListedSecurity&)>& analyse) {
  const auto count = [&securities] {
    return securities.is_array() ? securities.size() : static_cast<size_t>(0);
  };
  host.StartProgress(static_cast<int64_t>(count()));
  host.ProcessEvents();
  for (size_t i = 0; i < count(); ++i) {
    if (!host.Analyzing()) {
      result.stopped = true;
      break;
    }
    const Json& item = securities[i];
    ListedSecurity listed{item, 0,
                          ReportText(Member(item, "exchangesymbol")) + ":" +
                              ReportText(Member(item, "securitysymbol"))};
    SkippedSecurity skipped;
    bool skip = false;
    if (!item.is_object() || !Platform::ToInt64(Member(item, "securityid"), listed.securityId)) {
      skipped = Skipped(0, listed.symbol, QStringLiteral("The list entry has no security id."));
      skip = true;
    } else {
      try {
        analyse(listed);
      } catch (const std::exception& e) {
        skipped = Skipped(listed.securityId, listed.symbol, QString::fromUtf8(e.what()));
        skip = true;
      }
    }
    if (skip) {
      host.NoteSkipped(skipped);
      result.skipped.push_back(std::move(skipped));
    }
    host.ProcessEvents();
    if (host.Analyzing()) host.AdvanceProgress();
  }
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

void SortRowsDescending(Json& rows, const char* key) {
  if (!rows.is_array() || rows.size() < 2) return;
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
  Json sorted = Json::array();
  auto& out = sorted.get_ref<Json::array_t&>();
  out.reserve(rows.size());
  auto& in = rows.get_ref<Json::array_t&>();
  for (const auto& k : keys) out.push_back(std::move(in[k.second]));
  rows = std::move(sorted);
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
