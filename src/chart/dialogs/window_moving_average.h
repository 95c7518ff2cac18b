#pragma once
// The "Moving Average" dialog: adds a simple or exponential moving average to the price
// panes of a chart (add mode), or edits one of the chart's overlay records (edit mode,
// after SetIndicator). In edit mode every change of a control is written into the
// chart's own record and drawn before the handler returns; every close gives the record
// back the values it had when it was loaded, or last applied. One instance at a time,
// through Get(); the opener hands it the chart and shows it with exec().

#include <QColor>
#include <QPointer>

#include "kit/dialog_frame.h"
#include "chart_core/indicator_item.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QuorvantChart;

namespace Quorvant {

class ColorPicker;
class ColorSwatch;

class WindowMovingAverage : public DialogFrame {
  Q_OBJECT

 public:
  WindowMovingAverage(QuorvantChart* chart, QWidget* parent = nullptr);

  // The open dialog, or a new one in add mode, centred over the chart's window.
  static WindowMovingAverage* Get(QuorvantChart* chart);

  // The record being edited; none in add mode until Apply.
  const IndicatorRef& Indicator() const { return mIndicator; }
  // Loads a record of the chart's overlays into the controls (edit mode). Writes nothing
  // into it. std::invalid_argument when indicator names no record.
  void SetIndicator(const IndicatorRef& indicator);

  // The line colour that the swatch shows and the preview and Apply write.
  QColor MAColor() const { return mMAColor; }

  QPushButton* cmdApply() const { return mCmdApply; }
  QLabel* lblType() const { return mLblType; }
  QComboBox* comType() const { return mComType; }
  QLabel* lblPeriod() const { return mLblPeriod; }
  QLineEdit* txtPeriod() const { return mTxtPeriod; }
  QLabel* lblColor() const { return mLblColor; }
  ColorSwatch* canColor() const { return mCanColor; }
  QLabel* lblLineWidth() const { return mLblLineWidth; }
  QLineEdit* txtLineWidth() const { return mTxtLineWidth; }
  Quorvant::ColorPicker* ColorPicker1() const { return mColorPicker1; }
  QPushButton* cmdCancel() const { return mCmdCancel; }

  void cmdApply_Action(QPushButton* button);
  void comType_Change(QComboBox* popup);
  void txtPeriod_TextChange(QLineEdit* field);
  void txtLineWidth_TextChange(QLineEdit* field);
  void ColorPicker1_ColorChanged(Quorvant::ColorPicker* picker, const QColor& color);
  void cmdCancel_Action(QPushButton* button);

  // Edit mode: writes the four keys from the controls into the record and has the chart
  // drawn with them before returning. Nothing while loading or in add mode.
  void PreviewChanges();
  // Edit mode: gives the record back the four keys of the copy, removing a key the copy
  // lacks, and has the chart drawn. Nothing in add mode.
  void RevertChanges();

 protected:
  void Event_Close() override;

 private:
  void CreateControls();
  void _CreateControls0();
  // The popup's row names the exponential average.
  bool ExponentialChosen() const;
  // The window and the chart's canvas repainted, the canvas at once.
  void RepaintChart();

  QPointer<QuorvantChart> mChart;
  bool loading = false;
  QColor mMAColor = QColor(0x00, 0xCC, 0x00);
  IndicatorRef mIndicator;
  Platform::Json mCopyIndicator;  // the record as loaded or last applied; null in add mode

  QPushButton* mCmdApply = nullptr;
  QLabel* mLblType = nullptr;
  QComboBox* mComType = nullptr;
  QLabel* mLblPeriod = nullptr;
  QLineEdit* mTxtPeriod = nullptr;
  QLabel* mLblColor = nullptr;
  ColorSwatch* mCanColor = nullptr;
  QLabel* mLblLineWidth = nullptr;
  QLineEdit* mTxtLineWidth = nullptr;
  Quorvant::ColorPicker* mColorPicker1 = nullptr;
  QPushButton* mCmdCancel = nullptr;
};

}  // namespace Quorvant
