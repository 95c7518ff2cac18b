// The synchronisation's watchlist replies as the main window takes them: a listing merged
// into the local watchlists and their folder, and a creation reply giving ids. Each input
// starts from the same three watchlist files.
#include "fuzz_support.h"
#include "main/watchlist_merge.h"
#include "net/api_reply.h"

namespace {

std::vector<Quorvant::WatchlistPtr> LocalWatchlists(const QDir& folder) {
  QDir(folder).removeRecursively();
  QDir().mkpath(folder.path());
  const std::pair<const char*, const char*> files[] = {
      {"a.wl", R"({"name":"A","watchlistid":7,"securities":[{"securityid":1,"shares":2}]})"},
      {"b.wl", R"({"name":"B","watchlistid":0,"securities":[]})"},
      {"3.swl", R"({"name":"S","watchlistid":0,"securities":[{"securityid":3,"shares":0}]})"},
  };
  std::vector<Quorvant::WatchlistPtr> lists;
  for (const auto& [name, text] : files) {
    Fuzz::Put(folder.filePath(name), text);
    auto list = std::make_shared<Quorvant::Watchlist>();
    list->Open(folder.filePath(name));
    list->System = QString(name).endsWith(".swl");
    lists.push_back(list);
  }
  lists[1]->TempID = 1;
  return lists;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QDir folder(Fuzz::Home().filePath("watchlists"));
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(Fuzz::Bytes(data, size));
  if (!reply.Success()) return 0;
  const Halvorsk::Json& body = reply.Member("data");
  namespace Merge = Quorvant::WatchlistMerge;
  if (Merge::IsListing(body)) Merge::MergeListing(body, LocalWatchlists(folder), folder);
  if (Merge::IsCreationReply(body)) {
    Merge::RecordCreated(body, LocalWatchlists(folder));
    (void)Merge::CreatedIds(body, 1);
  }
  return 0;
}
