#include "chart/dialogs/window_trend_line.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/app.h"
#include "kit/single_window.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"

namespace Quorvant {

WindowTrendLine::WindowTrendLine(QuorvantChart* chart)
    : DrawingPropertiesDialog(chart, QStringLiteral("Line Properties")) {
  CreateControls();
}

WindowTrendLine* WindowTrendLine::Get(QuorvantChart* chart) {
  return SingleWindow<WindowTrendLine>([chart] { return new WindowTrendLine(chart); });
}

void WindowTrendLine::Edit(QuorvantChart* chart, std::shared_ptr<LineItem> item, bool gainRuler) {
  Get(chart)->GainRuler = gainRuler;
  Get(chart)->SetTrendline(std::move(item));
  Get(chart)->exec();
}

void WindowTrendLine::CreateControls() { _CreateControls0(); }

void WindowTrendLine::_CreateControls0() {
  // In the form's order, which is also the tab order: the button, the colour row, the
  // width row above it, then the picker.
  AddConfirmButton();
  AddColorRow(150, 182);
  mLblLineWidth = AddLabel("lblLineWidth", QStringLiteral("Line Width"), QRect(20, 21, 150, 20), Qt::AlignRight);
  mTxtLineWidth = AddDigitField("txtLineWidth", QStringLiteral("1"), 2, QRect(182, 20, 80, 22));
  AddColorPicker();
}

void WindowTrendLine::SetTrendline(std::shared_ptr<LineItem> item) {
  if (!item) throw std::invalid_argument("WindowTrendLine: no line to edit");
  mTrendline = std::move(item);
  SetChosenColor(ColorOfText(mTrendline->Color));
  // The field takes digits only: a negative width shows as 0.
  const int64_t width = mTrendline->Stores("linewidth") ? std::max<int64_t>(mTrendline->LineWidth, 0) : 0;
  mTxtLineWidth->setText(QString::number(width));
  ShowUpdateCaption();
}

void WindowTrendLine::cmdAdd_Action(QPushButton*) {
  const double typed = FieldNumber(mTxtLineWidth);
  if (typed < 1) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("Invalid Line Width"),
                       QStringLiteral("Line width needs to be equal to or greater than 1."));
    return;
  }
  // Whole pixels; a width loaded from a file may be past what a 64-bit number holds.
  const auto width = static_cast<int64_t>(std::trunc(std::min(typed, 1e18)));
  const QString color = ChosenColorText();
  if (mTrendline) {
    mTrendline->Color = color;
    mTrendline->LineWidth = width;
  }
  Platform::Json style = Platform::Json::object();
  style["color"] = color.toStdString();
  style["linewidth"] = width;
  QuorvantChart* chart = Chart();
  if (mTrendline && chart) {
    // The store has shown why a save failed; the dialog stays open for another try.
    const bool saved = GainRuler ? chart->SaveGainRulers() : chart->SaveTrendlines();
    if (!saved) return;
  }
  if (chart) chart->DrawingsChanged();
  Platform::Settings::Get().Set(GainRuler ? "lastgruler" : "lasttline", std::move(style));
  try {
    App::Get().SaveSettings();
  } catch (const std::runtime_error& failure) {
    // settings.dat keeps its previous content; the dialog stays open.
    Platform::Ui::Show(Platform::MessageIcon::Stop, QStringLiteral("File Error"), QString::fromStdString(failure.what()));
    return;
  }
  accept();
}

}  // namespace Quorvant
