// The price batch and full history replies as the Update Data window writes them into the
// price files of two securities, each input starting from the same files. A batch's rows
// taken as the reply is parsed must write what the same rows read as a tree write.
#include <cstdlib>
#include <vector>

#include "fuzz_support.h"
#include "net/api_reply.h"
#include "store/data_driver.h"
#include "update/full_history_writer.h"
#include "update/price_batch_writer.h"
#include "update/price_row.h"

namespace {

std::vector<QByteArray> Files(Quorvant::DataDriver& driver) {
  std::vector<QByteArray> files;
  for (const int64_t id : {1, 2}) {
    QFile file(driver.PriceFilePath(id));
    files.push_back(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>"));
  }
  return files;
}

void Reset(Quorvant::DataDriver& driver) {
  for (const int64_t id : {1, 2}) {
    QFile::remove(driver.PriceFilePath(id));
    driver.SetLastDate(id, 0);
  }
}

}  // namespace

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
  const std::unordered_set<int64_t> ids{1, 2};
  const QByteArray bytes = Fuzz::Bytes(data, size);
  Reset(driver);
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(bytes);
  auto taken = std::make_shared<Quorvant::PriceBatchRows>(Quorvant::PriceRow::Tomorrow(), ids);
  const Halvorsk::ApiReply streamed = Halvorsk::ApiReply::FromBody(bytes, taken);
  if (!reply.Success()) return 0;
  const Halvorsk::Json& rows = reply.Member("data");
  (void)Quorvant::PriceBatchWriter::BatchIds(rows);
  const Quorvant::WriterResult tree = Quorvant::PriceBatchWriter(driver).Write(rows, ids);
  const std::vector<QByteArray> treeFiles = Files(driver);
  Reset(driver);
  const auto write = [&] {
    return streamed.Rows() ? Quorvant::PriceBatchWriter(driver).Write(*taken)
                           : Quorvant::PriceBatchWriter(driver).Write(streamed.Member("data"), ids);
  };
  const Quorvant::WriterResult read = write();
  if (read.ok != tree.ok || read.error != tree.error || read.rowsLeftOut != tree.rowsLeftOut ||
      Files(driver) != treeFiles)
    std::abort();
  // Rows among the stored ones: the same reply again.
  write();
  Quorvant::FullHistoryWriter(driver).Write(1, rows);
  return 0;
}
