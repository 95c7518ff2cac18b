// The price batch and full history replies as the Update Data window writes them into the
// price files of two securities, each input starting from the same files.
#include "fuzz_support.h"
#include "net/api_reply.h"
#include "store/data_driver.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Home();
  static Quorvant::DataDriver driver;
  static const bool listed = [] {
    driver.BeginTransaction();
    driver.AddExchange(1, QStringLiteral("X"), QStringLiteral("X"));
    driver.AddSecurity(1, 1, QStringLiteral("A"), QStringLiteral("A"), QStringLiteral("X:A"));
    driver.AddSecurity(2, 1, QStringLiteral("B"), QStringLiteral("B"), QStringLiteral("X:B"));
    return driver.Commit();
  }();
  (void)listed;
  for (const int64_t id : {1, 2}) {
    QFile::remove(driver.PriceFilePath(id));
    driver.SetLastDate(id, 0);
  }
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(Fuzz::Bytes(data, size));
  if (!reply.Success()) return 0;
  const Halvorsk::Json& rows = reply.Member("data");
  (void)Quorvant::PriceBatchWriter::BatchIds(rows);
  Quorvant::PriceBatchWriter(driver).Write(rows, std::unordered_set<int64_t>{1, 2});
  // Rows among the stored ones: the same reply again.
  Quorvant::PriceBatchWriter(driver).Write(rows, std::unordered_set<int64_t>{1, 2});
  Quorvant::FullHistoryWriter(driver).Write(1, rows);
  return 0;
}
