#pragma once
// Rows of a Voderov Izavar report as the engine writes them.

#include "platform/settings.h"

namespace BenchSupport {

inline Platform::Json VoderovReportRow() {
  return Platform::Json::parse(R"({"symbol":"XSE:ABC","title":"Abc Holdings","close":12,"volumeclose":4000000,
    "persday":2.34,"persweek":0.5,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"H","rqc1":55.2,
    "rqc1signal":"u","rqc2":41.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0,
    "securityid":7})");
}

// A report of n such rows, their ids, trend factors and closes differing.
inline Platform::Json VoderovReport(int n) {
  const Platform::Json base = VoderovReportRow();
  Platform::Json report = Platform::Json::array();
  for (int i = 0; i < n; ++i) {
    Platform::Json item = base;
    item["securityid"] = i + 1;
    item["trendfactor"] = 100.0 - i * 0.01;
    item["close"] = 10 + i % 500;
    report.push_back(std::move(item));
  }
  return report;
}

}  // namespace BenchSupport
