// A watchlist file: opened, then saved to another file as the program saves it.
#include "fuzz_support.h"
#include "store/watchlist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QDir folder = Fuzz::EmptyFolder("watchlists");
  const QString path = folder.filePath("fuzz1.wl");
  Fuzz::Put(path, Fuzz::Bytes(data, size));
  Quorvant::Watchlist w;
  try {
    w.Open(path);
  } catch (const Quorvant::WatchlistFileError&) {
    return 0;
  }
  w.Save(folder.filePath("saved1.wl"));
  return 0;
}
