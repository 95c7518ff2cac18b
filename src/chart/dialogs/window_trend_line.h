#pragma once
// The "Line Properties" dialog: the colour and the line width of one trendline (sloped or
// horizontal) or gain ruler of a chart. Its Update writes them into the chart's own item,
// saves that kind's three lists, repaints the chart and keeps the style in the settings
// ("lasttline" or "lastgruler") for the next new drawing of the kind. A failed save is
// shown and leaves the dialog open. One instance at a time, through Get(); Edit() is
// what the chart's double-click and its menu run.

#include <memory>

#include "chart/dialogs/drawing_properties_dialog.h"
#include "store/drawing_items.h"

class QLineEdit;

namespace Quorvant {

class WindowTrendLine : public DrawingPropertiesDialog {
  Q_OBJECT

 public:
  WindowTrendLine(QuorvantChart* chart);

  // The open dialog, or a new one centred over the chart's window.
  static WindowTrendLine* Get(QuorvantChart* chart);
  // Loads the item into the dialog for the chart and shows it modally; returns once it
  // has closed. gainRuler: the item is one of the chart's gain rulers, not a trendline.
  static void Edit(QuorvantChart* chart, std::shared_ptr<LineItem> item, bool gainRuler);

  // True while the edited item is a gain ruler; set by the opener before Trendline.
  bool GainRuler = false;

  // The edited item itself, not a copy; null until set.
  const std::shared_ptr<LineItem>& Trendline() const { return mTrendline; }
  // Shows the item's colour in the swatch and its width in the field (0 when the item
  // stores none); the picker stays at black. std::invalid_argument for no item.
  void SetTrendline(std::shared_ptr<LineItem> item);

  QColor TLColor() const { return ChosenColor(); }

  QLabel* lblLineWidth() const { return mLblLineWidth; }
  QLineEdit* txtLineWidth() const { return mTxtLineWidth; }

  void cmdAdd_Action(QPushButton* button) override;

 private:
  void CreateControls();
  void _CreateControls0();

  std::shared_ptr<LineItem> mTrendline;
  QLabel* mLblLineWidth = nullptr;
  QLineEdit* mTxtLineWidth = nullptr;
};

}  // namespace Quorvant
