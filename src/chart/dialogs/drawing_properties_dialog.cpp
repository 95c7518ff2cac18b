/*
 * Builds the controls shared by the dialogs that edit a drawing item, and keeps one chosen colour
 * in step with its swatch. A pick travels from the picker's signal through SetChosenColor to the
 * swatch, and ChosenColorText turns it into text for the derived dialog. AddColorRow has to run
 * before SetChosenColor, which writes to the swatch made there.
 */
#include "chart/dialogs/drawing_properties_dialog.h"

#include <QLabel>
#include <QPushButton>

#include "kit/color_swatch.h"
#include "chart/dialogs/color_picker.h"
#include "chart_core/price_pane_color.h"
#include "chart/quorvant_chart.h"

namespace Quorvant {

DrawingPropertiesDialog::DrawingPropertiesDialog(QuorvantChart* chart, const QString& title)
    : DialogFrame(chart ? chart->window() : nullptr, title, QSize(378, 320)), mChart(chart) {}

void DrawingPropertiesDialog::AddConfirmButton() {
  mCmdAdd = AddButton("cmdAdd", QStringLiteral("Add"), QRect(238, 271, 120, 29));
  // The click reaches the derived dialog's override, as cmdAdd_Action is pure virtual here.
  connect(mCmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Action(mCmdAdd); });
}

void DrawingPropertiesDialog::AddColorRow(int labelWidth, int swatchLeft) {
  mLblColor = AddLabel("lblColor", QStringLiteral("Color"), QRect(20, 53, labelWidth, 20), Qt::AlignRight);
  mCanColor = AddSwatch("canColor", mChosenColor, QRect(swatchLeft, 54, 50, 22));
}

void DrawingPropertiesDialog::AddColorPicker() {
  mColorPicker1 = new ColorPicker(this);
  Place(mColorPicker1, "ColorPicker1", QRect(20, 88, ColorPicker::kWidth, ColorPicker::kHeight));
  mColorPicker1->SetSelectedColor(QColor(0, 0, 0));
  mColorPicker1->updatingSliders = false;
  connect(mColorPicker1, &ColorPicker::ColorChanged, this, &DrawingPropertiesDialog::ColorPicker1_ColorChanged);
}

void DrawingPropertiesDialog::ColorPicker1_ColorChanged(ColorPicker*, const QColor& color) { SetChosenColor(color); }

// QColor::fromRgb ignores the alpha bits, so the colour is opaque although rgb starts at 0.
QColor DrawingPropertiesDialog::ColorOfText(const QString& text) {
  uint32_t rgb = 0;
  return ColorFromText(text, rgb) ? QColor::fromRgb(rgb) : QColor(0, 0, 0);
}

void DrawingPropertiesDialog::SetChosenColor(const QColor& color) {
  mChosenColor = color;
  mCanColor->SetColor(mChosenColor);
}

QString DrawingPropertiesDialog::ChosenColorText() const { return ColorToText(mChosenColor.rgb()); }

void DrawingPropertiesDialog::ShowUpdateCaption() { mCmdAdd->setText(QStringLiteral("Update")); }

}  // namespace Quorvant
