// A drawing file read as each kind of drawing and written back, alone and as a save over
// the present file writes it: the list changed as the chart changes it (one drawing added,
// the first taken away) and merged with the present text. What is written must read back
// as a list.
#include <cstdlib>

#include "fuzz_support.h"
#include "store/drawing_items.h"

template <class Item>
static void ReadAndWrite(const QByteArray& present) {
  std::vector<std::shared_ptr<Item>> list;
  if (!Quorvant::ReadDrawingList(present, list).parsed) return;  // kept aside, never merged
  (void)Quorvant::DrawingListText(list);
  if (!list.empty()) {
    list.push_back(std::make_shared<Item>(*list.front()));
    list.erase(list.begin());
  }
  list.push_back(std::make_shared<Item>());
  const QByteArray written = Quorvant::DrawingListText(list, present);
  std::vector<std::shared_ptr<Item>> back;
  if (!Quorvant::ReadDrawingList(written, back).parsed || back.size() < list.size()) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Home();
  const QByteArray text = Fuzz::Bytes(data, size);
  ReadAndWrite<Quorvant::TrendlineItem>(text);
  ReadAndWrite<Quorvant::GainRulerItem>(text);
  ReadAndWrite<Quorvant::NoteItem>(text);
  return 0;
}
