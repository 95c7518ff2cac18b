/*
 * Turns overlay records held as JSON into typed values for drawing, dialogs and captions, and
 * writes edited values back. Readers start from defaults and pass each key through one helper,
 * which changes a value only after a successful conversion. The drawing reader stops at the first
 * bad key and reports it, while the form and caption readers ignore the helper's result and so
 * keep their defaults. KindOf decides which keys matter to the drawing reader and the caption. No
 * state is kept between calls.
 */
#include "chart_core/indicator_item.h"

#include "chart_core/price_pane_color.h"
#include "platform/number_format.h"

using Platform::Json;

namespace Quorvant {
namespace {

// An absent key keeps out as it is; true unless a present key does not convert.
template <class T>
bool ReadKey(const Json& record, const char* key, T& out, bool (*convert)(const Json&, T&), QString* fault = nullptr) {
  const auto it = record.find(key);
  if (it == record.end()) return true;
  // The conversion works on a copy, so a failed one cannot leave a half-changed value in out;
  // callers that ignore the result rely on this.
  T value = out;
  if (convert(*it, value)) {
    out = value;
    return true;
  }
  if (fault) *fault = QStringLiteral("\"%1\" holds %2").arg(QLatin1String(key), QString::fromStdString(it->dump()));
  return false;
}

// A dialog's colour of a record: black unless "color" is six hexadecimal digits.
uint32_t FormColor(const Json& record) {
  QString text;
  uint32_t color = 0x000000;
  // An absent key leaves text empty and goes through the same colour check as a present one.
  if (!ReadKey(record, "color", text, Platform::ToText) || !ColorFromText(text, color)) return 0x000000;
  return color;
}

}  // namespace

IndicatorKind KindOf(const Json& record) {
  if (!record.is_object()) return IndicatorKind::Other;
  QString type;
  if (!ReadKey(record, "type", type, Platform::ToText)) return IndicatorKind::Other;
  type = type.toLower();
  if (type == QLatin1String("simplema")) return IndicatorKind::SimpleAverage;
  if (type == QLatin1String("expma")) return IndicatorKind::ExponentialAverage;
  if (type == QLatin1String("zigzag")) return IndicatorKind::ZigZag;
  return IndicatorKind::Other;
}

bool ReadIndicatorDrawing(const Json& record, IndicatorDrawing& drawing, QString& fault) {
  if (!record.is_object()) {
    fault = QStringLiteral("not an object");
    return false;
  }
  QString type;
  // KindOf reads a type that does not convert as Other, which would pass below as success, so the
  // key is checked here first to report the fault.
  if (!ReadKey(record, "type", type, Platform::ToText, &fault)) return false;
  drawing.kind = KindOf(record);
  if (drawing.kind == IndicatorKind::Other) return true;
  // Only the kind's own key is read: a zig-zag with an unreadable "period" still draws.
  if (drawing.kind == IndicatorKind::ZigZag) {
    if (!ReadKey(record, "percentage", drawing.percentage, Platform::ToDouble, &fault)) return false;
  } else if (!ReadKey(record, "period", drawing.period, Platform::ToInt64, &fault)) {
    return false;
  }
  QString color = QStringLiteral("000000");
  if (!ReadKey(record, "color", color, Platform::ToText, &fault)) return false;
  // On failure here, kind and period or percentage are already set in drawing, so callers must go
  // by the result.
  if (!ColorFromText(color, drawing.color)) {
    fault = QStringLiteral("colour \"%1\" is not six hexadecimal digits").arg(color);
    return false;
  }
  return ReadKey(record, "linewidth", drawing.lineWidth, Platform::ToInt64, &fault);
}

MovingAverageForm ReadMovingAverageForm(const Json& record) {
  MovingAverageForm form;
  if (!record.is_object()) return form;
  form.kind = KindOf(record);
  ReadKey(record, "period", form.period, Platform::ToInt64);
  form.color = FormColor(record);
  ReadKey(record, "linewidth", form.lineWidth, Platform::ToInt64);
  return form;
}

ZigZagForm ReadZigZagForm(const Json& record) {
  ZigZagForm form;
  if (!record.is_object()) return form;
  ReadKey(record, "percentage", form.percentage, Platform::ToDouble);
  form.color = FormColor(record);
  ReadKey(record, "linewidth", form.lineWidth, Platform::ToInt64);
  return form;
}

QString IndicatorCaption(const Json& record) {
  const IndicatorKind kind = KindOf(record);
  if (kind == IndicatorKind::ZigZag) {
    double percentage = 4;
    ReadKey(record, "percentage", percentage, Platform::ToDouble);
    return QStringLiteral("ZigZag (") + Platform::NumberText(percentage) + QLatin1Char(')');
  }
  if (kind == IndicatorKind::Other) {
    QString type;
    // Other also covers records that are not objects, hence the check before looking up a key.
    if (record.is_object()) ReadKey(record, "type", type, Platform::ToText);
    return type;
  }
  int64_t period = 0;
  ReadKey(record, "period", period, Platform::ToInt64);
  const QString name = kind == IndicatorKind::SimpleAverage ? QStringLiteral("Simple Moving Average (")
                                                            : QStringLiteral("Exponential Moving Average (");
  return name + QString::number(period) + QLatin1Char(')');
}

void WriteMovingAverage(Json& record, bool exponential, int64_t period, uint32_t color, int64_t lineWidth) {
  record["type"] = exponential ? "expma" : "simplema";
  record["period"] = period;
  record["color"] = ColorToText(color).toStdString();
  record["linewidth"] = lineWidth;
}

void WriteZigZag(Json& record, int64_t percentage, uint32_t color, int64_t lineWidth) {
  record["type"] = "zigzag";
  record["percentage"] = percentage;
  record["color"] = ColorToText(color).toStdString();
  record["linewidth"] = lineWidth;
}

Json* IndicatorRef::Record() const {
  // The order matters: each test makes the next one valid. With three records, index 3 gives null.
  if (!list || !list->is_array() || index >= list->size()) return nullptr;
  // The pointer leads into the shared array itself, so edits show there at once; fetch it again
  // after the array changes.
  Json& record = (*list)[index];
  return record.is_object() ? &record : nullptr;
}

}  // namespace Quorvant
