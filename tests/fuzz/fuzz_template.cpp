// A file in the templates folder: the loader, and what saving and copying a template do.
#include "app/template_loader.h"
#include "chart_core/chart_template.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QDir folder(Fuzz::Home().filePath("templates"));
  Fuzz::Put(folder.filePath("t.kvs"), Fuzz::Bytes(data, size));
  for (const Quorvant::ChartTemplatePtr& t : Quorvant::LoadTemplateFolder(folder.path())) {
    (void)Quorvant::ChartTemplateToJson(*t).dump(-1, ' ', false, Platform::Json::error_handler_t::replace);
    (void)Quorvant::CopyChartTemplate(*t);
  }
  return 0;
}
