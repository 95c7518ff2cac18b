// settings.dat, chartlayout.dat and viewann.dat (chosen by the first byte): the reader, and
// what the program does with each item: keeps it, copies it and writes it back.
#include <exception>

#include "app/json_file.h"
#include "chart_core/chart_item.h"
#include "fuzz_support.h"
#include "platform/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const QDir home = Fuzz::EmptyFolder("files");
  const char* names[] = {"settings.dat", "chartlayout.dat", "viewann.dat"};
  const int which = data[0] % 3;
  const QString path = home.filePath(names[which]);
  Fuzz::Put(path, Fuzz::Bytes(data + 1, size - 1));
  std::optional<Platform::Json> value;
  try {
    value = Quorvant::ReadJsonFile(path, Quorvant::WholeFile::kOwnFileBound);
  } catch (const std::exception&) {
    return 0;  // unreadable: the start-up's own handling takes over
  }
  if (!value) return 0;
  constexpr auto replace = Platform::Json::error_handler_t::replace;
  if (which == 0) {
    Platform::Settings& settings = Platform::Settings::Get();
    settings.Reset(*value);
    (void)settings.Lookup("updatechecks", Platform::Json::object());
    (void)settings.Object().dump(-1, ' ', false, replace);
  } else if (which == 1) {
    if (auto layout = Quorvant::ChartItemsFromJson(*value))
      (void)Quorvant::ChartItemsToJson(*layout).dump(-1, ' ', false, replace);
  } else {
    const Platform::Json viewed = value->is_object() ? *value : Platform::Json::object();
    (void)viewed.dump(-1, ' ', false, replace);
  }
  return 0;
}
