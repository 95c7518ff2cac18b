#include "kit/file_error_box.h"
#include "options/settings_fields.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QTabWidget>
#include <cmath>
#include <stdexcept>

#include "app/app.h"
#include "app/json_file.h"
#include "platform/number_format.h"
#include "platform/ui.h"
#include "store/whole_file.h"

namespace Quorvant {

FieldReading ReadFieldText(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {FieldReading::Number, 0};
  bool ok = false;
  const double number = Platform::ParseNumber(trimmed, &ok);
  if (!ok) {
    // The parser also gives up on a number too large for a double ("1e400").
    static const QRegularExpression leadingDigit(QStringLiteral("^[+-]?\\.?[0-9]"));
    return {leadingDigit.match(trimmed).hasMatch() ? FieldReading::OutOfRange : FieldReading::NotANumber, 0};
  }
  // A number without an exponent is taken from its whole digits, exactly: a double would
  // round the largest 64-bit integers, and a value that loaded would then not store.
  static const QRegularExpression decimal(QStringLiteral("^([+-]?[0-9]++)(?:\\.[0-9]*+)?+(?![eE][+-]?[0-9])"));
  const QRegularExpressionMatch whole = decimal.match(trimmed);
  if (whole.hasMatch()) {
    const qlonglong value = whole.captured(1).toLongLong(&ok);
    return ok ? FieldReading{FieldReading::Number, value} : FieldReading{FieldReading::OutOfRange, 0};
  }
  const double truncated = std::trunc(number);
  // -2^63 is the lowest value; 2^63 is the first one beyond the range.
  if (!std::isfinite(truncated) || truncated < -9223372036854775808.0 || truncated >= 9223372036854775808.0)
    return {FieldReading::OutOfRange, 0};
  return {FieldReading::Number, static_cast<int64_t>(truncated)};
}

QString StoredValueText(const Platform::Json* value, int64_t def) {
  if (!value) return QString::number(def);
  if (value->is_string()) return QString::fromStdString(value->get<std::string>());
  // An integer dumps as its decimal digits, signed or not.
  return QString::fromStdString(value->dump());
}

void SettingsFields::Bind(QWidget* window, QTabWidget* tabs) {
  mTabs = tabs;
  mFields.clear();
  for (const SettingsField& row : mRows) {
    auto* field = window->findChild<QLineEdit*>(QString::fromLatin1(row.field));
    if (!field) throw std::logic_error(std::string("The window has no field ") + row.field);
    field->setText(QString::number(row.def));
    mFields.push_back(field);
  }
}

void SettingsFields::Load() {
  const Platform::Settings& settings = Platform::Settings::Get();
  for (size_t i = 0; i < mRows.size(); ++i) mFields[i]->setText(StoredValueText(settings.Find(mRows[i].key), mRows[i].def));
}

void SettingsFields::Reset(const QString& tab) {
  for (size_t i = 0; i < mRows.size(); ++i) {
    if (tab == QString::fromUtf8(mRows[i].tab)) mFields[i]->setText(QString::number(mRows[i].def));
  }
}

bool SettingsFields::Store() {
  std::vector<int64_t> values;
  values.reserve(mRows.size());
  for (size_t i = 0; i < mRows.size(); ++i) {
    const FieldReading reading = ReadFieldText(mFields[i]->text());
    if (reading.kind != FieldReading::Number) {
      Refuse(i, reading.kind);
      return false;
    }
    values.push_back(reading.value);
  }
  Platform::Settings& settings = Platform::Settings::Get();
  Platform::Json before = settings.Object();
  for (size_t i = 0; i < mRows.size(); ++i) settings.Set(mRows[i].key, Platform::Json(values[i]));
  try {
    App::Get().SaveSettings();
  } catch (const FileWriteError& error) {
    // Nothing of this OK stays in memory, where the next save by any window would write it.
    settings.Object() = std::move(before);
    ReportWriteFailure(error.Failure());
    return false;
  } catch (...) {
    settings.Object() = std::move(before);
    throw;
  }
  return true;
}

void SettingsFields::Refuse(size_t row, FieldReading::Kind kind) {
  const SettingsField& r = mRows[row];
  QLineEdit* field = mFields[row];
  if (mTabs) {
    for (int page = 0; page < mTabs->count(); ++page) {
      if (mTabs->widget(page)->isAncestorOf(field)) mTabs->setCurrentIndex(page);
    }
  }
  field->setFocus();
  const QString where = QStringLiteral("\"%1\" on the \"%2\" tab").arg(QString::fromUtf8(r.label), QString::fromUtf8(r.tab));
  const QString text = kind == FieldReading::NotANumber
                           ? QStringLiteral("Please enter a whole number for %1.").arg(where)
                           : QStringLiteral("The number for %1 is too large.").arg(where);
  Platform::Ui::Show(Platform::MessageIcon::Stop, QString::fromUtf8(r.refusal), text);
  field->setFocus();
}

}  // namespace Quorvant
