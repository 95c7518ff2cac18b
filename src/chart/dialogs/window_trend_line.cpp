#include "chart/dialogs/window_trend_line.h"

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "app/app.h"
#include "app/json_file.h"
#include "kit/file_error_box.h"
#include "kit/single_window.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"
#include "store/whole_file.h"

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
  QuorvantChart* chart = Chart();
  if (mTrendline) {
    const QString oldColor = mTrendline->Color;
    const int64_t oldWidth = mTrendline->LineWidth;
    mTrendline->Color = color;
    mTrendline->LineWidth = width;
    // The store has shown why a save failed. The line goes back to what its files hold;
    // the dialog stays open with what was typed, for another try.
    if (chart && !(GainRuler ? chart->SaveGainRulers() : chart->SaveTrendlines())) {
      mTrendline->Color = oldColor;
      mTrendline->LineWidth = oldWidth;
      return;
    }
  }
  if (chart) chart->DrawingsChanged();
  Platform::Json style = Platform::Json::object();
  style["color"] = color.toStdString();
  style["linewidth"] = width;
  const char* const key = GainRuler ? "lastgruler" : "lasttline";
  Platform::Settings& settings = Platform::Settings::Get();
  const std::optional<Platform::Json> oldStyle =
      settings.Has(key) ? std::optional<Platform::Json>(*settings.Find(key)) : std::nullopt;
  settings.Set(key, std::move(style));
  Platform::MessageRequest failed;
  try {
    App::Get().SaveSettings();
  } catch (const FileWriteError& failure) {
    failed = WriteFailureMessage(failure.Failure());
  } catch (const std::runtime_error& failure) {
    failed.icon = Platform::MessageIcon::Stop;
    failed.title = QStringLiteral("File Error");
    failed.text = QString::fromStdString(failure.what());
  }
  if (failed.title.isEmpty()) {
    accept();
    return;
  }
  // The drawing is saved; the style stays as settings.dat holds it, and the dialog open.
  if (oldStyle) {
    settings.Set(key, *oldStyle);
  } else {
    settings.Remove(key);
  }
  failed.text = (GainRuler ? QStringLiteral("The gain ruler was saved, but its style was not saved.\n\n")
                           : QStringLiteral("The line was saved, but its style was not saved.\n\n")) +
                failed.text;
  Platform::Ui::Get().Message(failed);
}

}  // namespace Quorvant
