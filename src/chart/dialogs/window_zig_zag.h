#pragma once
// The "ZigZag" dialog: adds a zig-zag overlay to the price panes of a chart (add mode,
// button "Add"), or changes one of the chart's overlay records (edit mode, after
// SetIndicator, button "Update"). Nothing reaches the record before the button; the close
// box only closes. A press on the swatch opens the colour chooser. One instance at a time,
// through Get(); the opener hands it the chart and shows it with exec().

#include <QColor>
#include <QPointer>

#include "kit/dialog_frame.h"
#include "chart_core/indicator_item.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QuorvantChart;

namespace Quorvant {

class ColorSwatch;

class WindowZigZag : public DialogFrame {
  Q_OBJECT

 public:
  WindowZigZag(QuorvantChart* chart, QWidget* parent = nullptr);

  // The open dialog, or a new one in add mode, centred over the chart's window.
  static WindowZigZag* Get(QuorvantChart* chart);

  // The record being edited; none in add mode.
  const IndicatorRef& Indicator() const { return mIndicator; }
  // Loads a record of the chart's overlays into the controls (edit mode). Writes nothing
  // into it. std::invalid_argument when indicator names no record.
  void SetIndicator(const IndicatorRef& indicator);

  // The line colour that the swatch shows and the button writes.
  QColor SLColor() const { return mSLColor; }

  QPushButton* cmdAdd() const { return mCmdAdd; }
  QLabel* lblPercentage() const { return mLblPercentage; }
  QLineEdit* txtPercentage() const { return mTxtPercentage; }
  QLabel* lblColor() const { return mLblColor; }
  ColorSwatch* canColor() const { return mCanColor; }
  QLabel* lblLineWidth() const { return mLblLineWidth; }
  QLineEdit* txtLineWidth() const { return mTxtLineWidth; }

  // Checks the percentage, then the width; writes the record (or appends a new one to the
  // chart), has the chart drawn anew and closes.
  void cmdAdd_Action(QPushButton* button);
  // The colour chooser, from the swatch's colour; a confirmed colour becomes SLColor.
  void canColor_MouseDown(ColorSwatch* swatch);

 private:
  void CreateControls();
  void _CreateControls0();

  QPointer<QuorvantChart> mChart;
  IndicatorRef mIndicator;
  QColor mSLColor = QColor(0, 0, 0);

  QPushButton* mCmdAdd = nullptr;
  QLabel* mLblPercentage = nullptr;
  QLineEdit* mTxtPercentage = nullptr;
  QLabel* mLblColor = nullptr;
  ColorSwatch* mCanColor = nullptr;
  QLabel* mLblLineWidth = nullptr;
  QLineEdit* mTxtLineWidth = nullptr;
};

}  // namespace Quorvant
