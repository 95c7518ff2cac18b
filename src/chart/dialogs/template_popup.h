#pragma once
// The rows of the main window's template popup, which the "Save Template" dialog reads and
// selects as well. Each row shows its template's name cut for display and holds a copy of
// the template as its item data; rows are found and named by that copy, never by the text
// shown, so a long name picks the template it belongs to.

#include <QMetaType>
#include <QString>
#include <vector>

#include "chart_core/chart_template.h"

class QComboBox;

Q_DECLARE_METATYPE(Quorvant::ChartTemplatePtr)

namespace Quorvant::TemplatePopup {

// Appends a row holding held.
void AddRow(QComboBox* popup, ChartTemplatePtr held);
// The template a row holds; nullptr for a row without one or out of range.
ChartTemplatePtr RowTemplate(const QComboBox* popup, int row);
// The whole name of a row's template; the row's text for a row without one, empty out of
// range.
QString RowName(const QComboBox* popup, int row);
// The rows whose template is named name, letter case ignored, in order.
std::vector<int> RowsNamed(const QComboBox* popup, const QString& name);

}  // namespace Quorvant::TemplatePopup
