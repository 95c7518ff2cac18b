#pragma once
// Writes one security's whole price history ({"yyyymmdd": [open, high, low, close,
// volume], ...}) as its price file anew, in date order with one record per date (the last
// given for a date wins). The new file is written beside the old one and replaces it only
// when it is complete, so a cancel, a malformed day (a name that is no calendar day, a
// price that is no finite number among them), a day later than tomorrow by the computer's
// clock or a failed write keeps the old file and its LastDate; after a complete rewrite
// LastDate is the newest date written, also when that is lower than before (so a reload
// mends a LastDate past any real day). Prices are stored as given, zero and below too.
//
// Window-free: the update window gives it the cancel test, its progress bar and a call
// that lets pending events run every 100 days.

#include <cstdint>
#include <functional>

#include "net/api_reply.h"
#include "update/writer_result.h"

namespace Quorvant {

class DataDriver;

class FullHistoryWriter {
 public:
  struct Hooks {
    std::function<bool()> cancelled;              // tested before every day
    std::function<void(int64_t)> setMaximum;      // the number of days
    std::function<void(int64_t)> setProgress;     // days written, after days 1, 101, 201, ...
    std::function<void()> processEvents;          // with each progress step
  };

  explicit FullHistoryWriter(DataDriver& driver, Hooks hooks = {});

  WriterResult Write(int64_t securityId, const Halvorsk::Json& history);

 private:
  DataDriver& mDriver;
  Hooks mHooks;
};

}  // namespace Quorvant
