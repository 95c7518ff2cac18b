/*
 * Ties each popup row to the template in its item data, which RowTemplate reads back for RowName
 * and, through it, RowsNamed.
 */
#include "chart/dialogs/template_popup.h"

#include <QComboBox>

#include "platform/display_text.h"

namespace Quorvant::TemplatePopup {

void AddRow(QComboBox* popup, ChartTemplatePtr held) {
  // The name is read before the next line moves held away.
  const QString shown = held ? Platform::CutForDisplay(held->Name) : QString();
  popup->addItem(shown, QVariant::fromValue(std::move(held)));
}

ChartTemplatePtr RowTemplate(const QComboBox* popup, int row) {
  if (row < 0 || row >= popup->count()) return nullptr;
  return popup->itemData(row).value<ChartTemplatePtr>();
}

QString RowName(const QComboBox* popup, int row) {
  if (row < 0 || row >= popup->count()) return QString();
  const ChartTemplatePtr held = RowTemplate(popup, row);
  return held ? held->Name : popup->itemText(row);
}

// A row without a template is compared by its shown text, as RowName falls back to it.
std::vector<int> RowsNamed(const QComboBox* popup, const QString& name) {
  std::vector<int> rows;
  for (int row = 0; row < popup->count(); ++row) {
    if (RowName(popup, row).compare(name, Qt::CaseInsensitive) == 0) rows.push_back(row);
  }
  return rows;
}

}  // namespace Quorvant::TemplatePopup
