/*
 * Joins the update lists of several exchanges into one JSON array and cuts weighted batches off
 * its front, shortening the array in place.
 */
#include "update/price_work_list.h"

#include "platform/settings.h"
#include "store/data_driver.h"

namespace Quorvant::PriceWorkList {

Halvorsk::Json Build(const DataDriver& driver, const std::vector<int64_t>& exchangeIds) {
  Halvorsk::Json workList = Halvorsk::Json::array();
  for (int64_t exchangeId : exchangeIds) {
    for (Halvorsk::Json& item : driver.SecuritiesUpdateList(exchangeId))
      workList.push_back(std::move(item));
  }
  return workList;
}

Halvorsk::Json TakeBatch(Halvorsk::Json& workList) {
  Halvorsk::Json batch = Halvorsk::Json::array();
  if (!workList.is_array()) return batch;
  int64_t capacity = BatchCapacity;
  size_t taken = 0;
  while (static_cast<int64_t>(taken) < capacity && taken < workList.size()) {
    int64_t lastDate = 0;
    const Halvorsk::Json& item = workList[taken];
    if (item.is_object() && item.contains("lastdate")) Platform::ToInt64(item["lastdate"], lastDate);
    // The item lowers the limit by 10 and also counts as taken: with new securities alone the
    // limit falls 54, 44, 34, 24, 14, 4, and the batch ends at 6 items.
    if (lastDate == 0) capacity -= NewSecurityCost;
    batch.push_back(item);
    ++taken;
  }
  workList.erase(workList.begin(), workList.begin() + static_cast<std::ptrdiff_t>(taken));
  return batch;
}

}  // namespace Quorvant::PriceWorkList
