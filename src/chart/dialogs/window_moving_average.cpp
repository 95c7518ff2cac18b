/*
 * Runs a form whose controls feed a live preview. In edit mode each change goes through
 * PreviewChanges into the chart's own record, while mCopyIndicator keeps the values that
 * RevertChanges puts back. In add mode mIndicator has no list, so both do nothing until
 * cmdApply_Action appends a record and points mIndicator at it. SetIndicator switches to edit mode
 * and has to be called before the user starts changing controls.
 */
#include "chart/dialogs/window_moving_average.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <stdexcept>

#include "kit/color_swatch.h"
#include "kit/single_window.h"
#include "chart/chart_canvas.h"
#include "chart/dialogs/color_picker.h"
#include "chart_core/price_pane_color.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"

using Platform::Json;

namespace Quorvant {
namespace {

constexpr int kTypeSimple = 0;
constexpr int kTypeExponential = 1;

// Drops the alpha byte that QColor::rgb() puts on top: 0xFF00CC00 becomes 0x00CC00.
uint32_t Rgb(const QColor& color) { return color.rgb() & 0xFFFFFFu; }

// A count or width as the field shows it: the whole number, never a sign.
QString WholeText(int64_t value) { return QString::number(value < 0 ? 0 : value); }

// The number typed into a field with its fraction dropped.
int64_t Whole(double typed) { return static_cast<int64_t>(std::trunc(typed)); }

// A missing list counts as empty, so Apply can compare the counts before and after an append even
// when the first record creates the list.
size_t CountOf(const IndicatorListPtr& list) { return list && list->is_array() ? list->size() : 0; }

}  // namespace

WindowMovingAverage::WindowMovingAverage(QuorvantChart* chart, QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Moving Average"), QSize(378, 386)), mChart(chart) {
  CreateControls();
}

// The chart is used only when a dialog is created; one that is already open keeps its own.
WindowMovingAverage* WindowMovingAverage::Get(QuorvantChart* chart) {
  return SingleWindow<WindowMovingAverage>(
      [chart] { return new WindowMovingAverage(chart, chart ? chart->window() : nullptr); });
}

void WindowMovingAverage::CreateControls() { _CreateControls0(); }

void WindowMovingAverage::_CreateControls0() {
  // In tab order; each control is set up before its handler is connected, so the form's
  // values run no handler.
  mCmdApply = AddButton("cmdApply", QStringLiteral("Apply"), QRect(238, 337, 120, 29));
  connect(mCmdApply, &QPushButton::clicked, this, [this] { cmdApply_Action(mCmdApply); });

  mLblType = AddLabel("lblType", QStringLiteral("Moving Average Type"), QRect(20, 20, 160, 20), Qt::AlignRight);

  mComType = new QComboBox(this);
  mComType->addItems({QStringLiteral("Simple"), QStringLiteral("Exponential")});
  mComType->setCurrentIndex(kTypeSimple);
  Place(mComType, "comType", QRect(192, 20, 166, 22));
  connect(mComType, &QComboBox::currentIndexChanged, this, [this] { comType_Change(mComType); });

  mLblPeriod = AddLabel("lblPeriod", QStringLiteral("Period"), QRect(20, 53, 160, 20), Qt::AlignRight);

  mTxtPeriod = AddDigitField("txtPeriod", QStringLiteral("20"), 5, QRect(192, 54, 80, 22));
  connect(mTxtPeriod, &QLineEdit::textChanged, this, [this] { txtPeriod_TextChange(mTxtPeriod); });

  mLblColor = AddLabel("lblColor", QStringLiteral("Color"), QRect(20, 118, 160, 20), Qt::AlignRight);
  mCanColor = AddSwatch("canColor", mMAColor, QRect(192, 119, 50, 22));
  mLblLineWidth = AddLabel("lblLineWidth", QStringLiteral("Line Width"), QRect(20, 86, 160, 20), Qt::AlignRight);

  mTxtLineWidth = AddDigitField("txtLineWidth", QStringLiteral("1"), 2, QRect(192, 85, 80, 22));
  connect(mTxtLineWidth, &QLineEdit::textChanged, this, [this] { txtLineWidth_TextChange(mTxtLineWidth); });

  mColorPicker1 = new ColorPicker(this);
  Place(mColorPicker1, "ColorPicker1", QRect(20, 153, ColorPicker::kWidth, ColorPicker::kHeight));
  // The picker starts at black while the swatch shows mMAColor, so a new average keeps that
  // default colour unless the user picks another.
  mColorPicker1->SetSelectedColor(QColor(0, 0, 0));
  mColorPicker1->updatingSliders = false;
  connect(mColorPicker1, &ColorPicker::ColorChanged, this, &WindowMovingAverage::ColorPicker1_ColorChanged);

  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(106, 337, 120, 29));
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
}

void WindowMovingAverage::SetIndicator(const IndicatorRef& indicator) {
  // Checked before anything is changed, so a throw leaves the dialog as it was.
  const Json* record = indicator.Record();
  if (!record) throw std::invalid_argument("WindowMovingAverage: no overlay record to edit");
  // Filling the controls runs their change handlers at once. Without this flag, setting the period
  // would already write the previous colour and line width into the record.
  loading = true;
  mIndicator = indicator;
  mCopyIndicator = *record;
  const MovingAverageForm form = ReadMovingAverageForm(*record);
  // A record of neither kind leaves the popup's row as it stands.
  if (form.kind == IndicatorKind::ExponentialAverage) mComType->setCurrentIndex(kTypeExponential);
  if (form.kind == IndicatorKind::SimpleAverage) mComType->setCurrentIndex(kTypeSimple);
  mTxtPeriod->setText(WholeText(form.period));
  mMAColor = QColor::fromRgb(form.color);
  mCanColor->SetColor(mMAColor);
  mColorPicker1->SetSelectedColor(mMAColor);
  mTxtLineWidth->setText(WholeText(form.lineWidth));
  mCmdApply->setText(QStringLiteral("Apply"));
  loading = false;
}

bool WindowMovingAverage::ExponentialChosen() const {
  return mComType->currentText().compare(QLatin1String("exponential"), Qt::CaseInsensitive) == 0;
}

// The limits that Apply checks do not hold here: on the way to a period of 15, the 1 is written
// and drawn too.
void WindowMovingAverage::PreviewChanges() {
  if (loading || !mIndicator.list) return;
  Json* record = mIndicator.Record();
  if (!record) return;
  // The fields take digits only, so no number is negative.
  WriteMovingAverage(*record, ExponentialChosen(), Whole(FieldNumber(mTxtPeriod)), Rgb(mMAColor),
                     Whole(FieldNumber(mTxtLineWidth)));
  RepaintChart();
}

void WindowMovingAverage::RevertChanges() {
  if (!mIndicator.list) return;
  Json* record = mIndicator.Record();
  if (!record) return;
  // Only the keys this dialog writes are put back, so other changes made to the record meanwhile
  // remain.
  for (const char* key : kMovingAverageKeys) {
    const auto kept = mCopyIndicator.find(key);
    if (kept != mCopyIndicator.end()) {
      (*record)[key] = *kept;
    } else {
      record->erase(key);
    }
  }
  RepaintChart();
}

void WindowMovingAverage::RepaintChart() {
  if (!mChart) return;
  // This only queues a paint, unlike the canvas's repaint below.
  mChart->window()->update();
  mChart->IndicatorsChanged();
  // Drawn now, while the dialog stays open: the preview shows before its handler returns.
  mChart->canChart()->repaint();
}

// Both limits are checked before Apply writes anything, and a refusal leaves the dialog open. A
// period of 1 is refused, 2 passes.
void WindowMovingAverage::cmdApply_Action(QPushButton*) {
  const double period = FieldNumber(mTxtPeriod);
  if (period < 2) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Period"),
                       QStringLiteral("Period value needs to be equal to or greater than 2."));
    return;
  }
  const double lineWidth = FieldNumber(mTxtLineWidth);
  if (lineWidth < 1) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Line Width"),
                       QStringLiteral("Line width needs to be equal to or greater than 1."));
    return;
  }
  const bool adding = !mIndicator.list;
  Json added = Json::object();
  Json* record = adding ? &added : mIndicator.Record();
  if (!record) record = &added;  // the edited record is gone: nothing to write into
  WriteMovingAverage(*record, ExponentialChosen(), Whole(period), Rgb(mMAColor), Whole(lineWidth));
  // Stays without a list when adding appends nothing, so the dialog then remains in add mode.
  IndicatorRef applied = mIndicator;
  if (adding && mChart) {
    const size_t before = CountOf(mChart->Indicators());
    mChart->AppendIndicator(added);
    // Appended only while the chart shows a security.
    const size_t after = CountOf(mChart->Indicators());
    // The new record is the last one: a count going from 2 to 3 gives index 2.
    if (after > before) applied = IndicatorRef{mChart->Indicators(), after - 1};
  }
  if (mChart) mChart->IndicatorsChanged();
  mIndicator = applied;
  // The copy must take the applied values before the dialog closes, because closing reverts to it.
  // With 20 loaded and 50 applied, the revert then writes 50 again.
  if (const Json* kept = mIndicator.Record()) mCopyIndicator = *kept;
  accept();
}

void WindowMovingAverage::cmdCancel_Action(QPushButton*) {
  RevertChanges();
  // Still needed in add mode, where RevertChanges returns before it repaints.
  if (mChart) mChart->window()->update();
  reject();
}

void WindowMovingAverage::comType_Change(QComboBox*) { PreviewChanges(); }

void WindowMovingAverage::txtPeriod_TextChange(QLineEdit*) { PreviewChanges(); }

void WindowMovingAverage::txtLineWidth_TextChange(QLineEdit*) { PreviewChanges(); }

// The colour is stored first because PreviewChanges reads it from mMAColor, not from the picker.
void WindowMovingAverage::ColorPicker1_ColorChanged(ColorPicker*, const QColor& color) {
  mMAColor = color;
  mCanColor->SetColor(mMAColor);
  PreviewChanges();
}

// Reverting a second time after Cancel writes the same values again.
void WindowMovingAverage::Event_Close() { RevertChanges(); }

}  // namespace Quorvant
