// The exchanges and securities replies as the Update Data window writes them into the
// catalogue.
#include "fuzz_support.h"
#include "net/api_reply.h"
#include "store/data_driver.h"
#include "update/catalogue_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Home();
  static Quorvant::DataDriver driver;
  const Halvorsk::ApiReply reply = Halvorsk::ApiReply::FromBody(Fuzz::Bytes(data, size));
  if (!reply.Success()) return 0;
  const Halvorsk::Json& rows = reply.Member("data");
  Quorvant::CatalogueWriter::WriteExchanges(driver, rows);
  Quorvant::CatalogueWriter::WriteSecurities(driver, 1, rows);
  (void)driver.ListExchanges();
  return 0;
}
