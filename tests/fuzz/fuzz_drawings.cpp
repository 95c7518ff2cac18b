// A drawing file read as each kind of drawing, and written back.
#include "fuzz_support.h"
#include "store/drawing_items.h"

template <class Item>
static void ReadAndWrite(const QByteArray& text) {
  std::vector<std::shared_ptr<Item>> list;
  Quorvant::ReadDrawingList(text, list);
  (void)Quorvant::DrawingListText(list);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Fuzz::Home();
  const QByteArray text = Fuzz::Bytes(data, size);
  ReadAndWrite<Quorvant::TrendlineItem>(text);
  ReadAndWrite<Quorvant::GainRulerItem>(text);
  ReadAndWrite<Quorvant::NoteItem>(text);
  return 0;
}
