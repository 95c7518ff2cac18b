#pragma once
// A Voderov Izavar report item holding every key the result table reads, in the order
// the run writes them, and the tag of its row.

#include "platform/settings.h"

inline Platform::Json VoderovIzavarItem() {
  return Platform::Json::parse(R"({"symbol":"XSE:ABC","title":"Abc Holdings","close":12,"volumeclose":4000000,
    "persday":2.34,"persweek":0,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"-","rqc1":5,
    "rqc1signal":"u","rqc2":1.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0,
    "securityid":7})");
}

// The tag of an item's row: the members that the paint and the selection read, in the
// table's order, as far as the item holds them.
inline Platform::Json VoderovIzavarTag(const Platform::Json& item) {
  Platform::Json tag = Platform::Json::object();
  for (const char* key : {"hlstatus", "persday", "persweek", "trendfactor", "rqc1", "rqc2", "dtrends", "ema8",
                          "securityid"})
    if (item.contains(key)) tag[key] = item[key];
  return tag;
}
