#pragma once
// The whole-number settings that an options window edits, one text field each. A window
// gives one table of rows (a static array, in the order of loading and storing) and binds
// it to its form once the fields exist; loading, Reset and storing all go by that table:
//
//   constexpr SettingsField kRows[] = {
//       {"txtRSI_Period", "rsiperiod", 9, "Period", "RSI"},
//       {"txtRQC1_tf1buyLine", "rqc1tf1buyline", 50, "40 <= TF: Buy line", "RQC1", "Invalid Signal Line"},
//   };
//   SettingsFields mFields{kRows};
//   ... after the form: mFields.Bind(this, mTabOptions);
//   Event_Open: mFields.Load();   a tab's Reset: mFields.Reset("RSI");
//   OK: if (mFields.Store()) { close(); recompute the chart; }
//
// Loading shows a stored integer as its decimal digits and a stored text unchanged; any
// other value shows its compact JSON text, and a missing key the row's default.
//
// Storing reads every field by one rule (ReadFieldText) before it sets any key. A text
// that is empty once trimmed stores 0; otherwise the number at its start, read leniently
// with its fraction dropped toward zero, is stored as a signed 64-bit JSON integer, so a
// sign that a hand-edited settings.dat gave a value is kept. A text that does not start
// with a number, or a number beyond the signed 64-bit range, is refused: a stop box titled
// with the row's refusal title names its label and tab, the tab is shown, the field gets
// the focus and nothing is stored. Otherwise all keys are set (new ones at the end of the
// settings object) and settings.dat is written once; when it cannot be written, the
// settings object is put back as it was, the whole-file message names the file and the
// reason, and Store() says false, so the window stays open with what was typed.

#include <QString>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/settings.h"

class QLineEdit;
class QTabWidget;
class QWidget;

namespace Quorvant {

struct SettingsField {
  const char* field;  // the text field's name on the window
  const char* key;    // the settings key
  int64_t def;        // what a missing key loads as, and what Reset puts back
  const char* label;  // the field's caption, as a refusal names it
  const char* tab;    // the caption of the tab that holds the field
  const char* refusal = "Invalid Period";  // the title of the box that refuses its text
};

// How a field's text reads for storing.
struct FieldReading {
  enum Kind { Number, NotANumber, OutOfRange };
  Kind kind = Number;
  int64_t value = 0;  // the value to store, for a Number
};
FieldReading ReadFieldText(const QString& text);

// The text that a stored value shows; the default's digits when value is null.
QString StoredValueText(const Platform::Json* value, int64_t def);

class SettingsFields {
 public:
  explicit SettingsFields(std::span<const SettingsField> rows) : mRows(rows) {}

  // Finds each row's text field among the window's controls and gives it its default
  // text, the form's initial text. tabs is the panel whose pages hold the fields (may be
  // null). std::logic_error for a row whose field the window lacks.
  void Bind(QWidget* window, QTabWidget* tabs);

  std::span<const SettingsField> Rows() const { return mRows; }
  QLineEdit* Field(size_t row) const { return mFields.at(row); }

  // Every field from the settings object, in the table's order.
  void Load();
  // The default texts of the rows of one tab, in the table's order; stores nothing.
  void Reset(const QString& tab);
  // Reads, checks, sets and saves as the header says; true when settings.dat was written.
  bool Store();

 private:
  void Refuse(size_t row, FieldReading::Kind kind);

  std::span<const SettingsField> mRows;
  std::vector<QLineEdit*> mFields;
  QTabWidget* mTabs = nullptr;
};

}  // namespace Quorvant
