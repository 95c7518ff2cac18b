#include "chart/dialogs/window_zig_zag.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "kit/color_swatch.h"
#include "kit/single_window.h"
#include "chart/quorvant_chart.h"
#include "platform/number_format.h"
#include "platform/ui.h"

using Platform::Json;

namespace Quorvant {
namespace {

// A number of a field as stored: its fraction dropped, within an unsigned 32-bit number
// (a value loaded from a file may be beyond what the record keeps).
int64_t Stored(double typed) {
  constexpr double kMost = std::numeric_limits<uint32_t>::max();
  return static_cast<int64_t>(std::trunc(std::clamp(typed, 0.0, kMost)));
}

}  // namespace

WindowZigZag::WindowZigZag(QuorvantChart* chart, QWidget* parent)
    : DialogFrame(parent, QStringLiteral("ZigZag"), QSize(296, 167), Sizing::Resizable), mChart(chart) {
  CreateControls();
}

WindowZigZag* WindowZigZag::Get(QuorvantChart* chart) {
  return SingleWindow<WindowZigZag>([chart] { return new WindowZigZag(chart, chart ? chart->window() : nullptr); });
}

void WindowZigZag::CreateControls() { _CreateControls0(); }

void WindowZigZag::_CreateControls0() {
  // In tab order; every control keeps to the left and top edges, so a larger window only
  // adds space. Each is set up before its handler is connected.
  mCmdAdd = AddButton("cmdAdd", QStringLiteral("Add"), QRect(156, 118, 120, 29), kLeftTop);
  connect(mCmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Action(mCmdAdd); });
  mLblPercentage = AddLabel("lblPercentage", QStringLiteral("Percentage"), QRect(20, 21, 124, 20), Qt::AlignRight);
  mTxtPercentage = AddDigitField("txtPercentage", QStringLiteral("4"), 5, QRect(156, 20, 80, 22));
  mTxtPercentage->setAlignment(Qt::AlignLeft);
  mLblColor = AddLabel("lblColor", QStringLiteral("Color"), QRect(20, 53, 124, 20), Qt::AlignRight);
  mCanColor = AddSwatch("canColor", mSLColor, QRect(156, 53, 50, 22));
  connect(mCanColor, &ColorSwatch::Pressed, this, [this] { canColor_MouseDown(mCanColor); });
  mLblLineWidth = AddLabel("lblLineWidth", QStringLiteral("Line Width"), QRect(20, 85, 124, 20), Qt::AlignRight);
  mTxtLineWidth = AddDigitField("txtLineWidth", QStringLiteral("1"), 2, QRect(156, 84, 80, 22));
}

void WindowZigZag::SetIndicator(const IndicatorRef& indicator) {
  const Json* record = indicator.Record();
  if (!record) throw std::invalid_argument("WindowZigZag: no overlay record to edit");
  mIndicator = indicator;
  const ZigZagForm form = ReadZigZagForm(*record);
  // A percentage shows with its fraction (2.5), which Update drops; a width as a whole number.
  mTxtPercentage->setText(Platform::NumberText(form.percentage));
  mSLColor = QColor::fromRgb(form.color);
  mCanColor->SetColor(mSLColor);
  mTxtLineWidth->setText(QString::number(std::max<int64_t>(form.lineWidth, 0)));
  mCmdAdd->setText(QStringLiteral("Update"));
}

void WindowZigZag::cmdAdd_Action(QPushButton*) {
  const double percentage = FieldNumber(mTxtPercentage);
  if (!(percentage > 0)) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Percentage"),
                       QStringLiteral("Percentage needs to be a positive value."));
    return;
  }
  const double lineWidth = FieldNumber(mTxtLineWidth);
  if (!(lineWidth >= 1)) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Line Width"),
                       QStringLiteral("Line width needs to be equal to or greater than 1."));
    return;
  }
  Json added = Json::object();
  Json* record = mIndicator.list ? mIndicator.Record() : &added;
  if (!record) record = &added;  // the edited record is gone: nothing to write into
  WriteZigZag(*record, Stored(percentage), mSLColor.rgb() & 0xFFFFFFu, Stored(lineWidth));
  // Appended only while the chart shows a security.
  if (!mIndicator.list && mChart) mChart->AppendIndicator(std::move(added));
  if (mChart) mChart->IndicatorsChanged();
  accept();
}

void WindowZigZag::canColor_MouseDown(ColorSwatch*) {
  const std::optional<QColor> chosen = Platform::Ui::Get().ChooseColor(mSLColor, QStringLiteral("Select a Color"));
  if (!chosen || !chosen->isValid()) return;
  mSLColor = QColor::fromRgb(chosen->rgb());  // opaque
  mCanColor->SetColor(mSLColor);
}

}  // namespace Quorvant
