#pragma once
// A Voderov Izavar report item holding every key the result table reads, in the order
// the run writes them.

#include "platform/settings.h"

inline Platform::Json VoderovIzavarItem() {
  return Platform::Json::parse(R"({"symbol":"XSE:ABC","title":"Abc Holdings","close":12,"volumeclose":4000000,
    "persday":2.34,"persweek":0,"trendfactor":-12.36,"ema8":1,"dtrends":3,"hlstatus":"-","rqc1":5,
    "rqc1signal":"u","rqc2":1.25,"rqc2signal":"-","frdivergence":"Buy","frmabreak":-1,"macdbreak":0,
    "securityid":7})");
}
