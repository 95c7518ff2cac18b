#include "net/form_text.h"

#include <stdexcept>
#include <string>

#include "store/json_write.h"

namespace Halvorsk {

QByteArray FormText(std::initializer_list<FormField> fields) {
  QByteArray text;
  for (const FormField& field : fields) {
    if (!text.isEmpty()) text += '&';
    text += field.name;
    text += '=';
    text += field.utf8.toPercentEncoding();
  }
  return text;
}

QString FormNumber(int64_t value) { return QString::number(value); }

QByteArray FormJson(const Json& value, const char* argument) {
  if (value.is_null()) throw std::invalid_argument(std::string("no JSON value for ") + argument);
  // dump()'s text, a long array written on several threads: a watchlist of a whole market
  // is some hundred thousand entries.
  const std::string text = Quorvant::JsonWrite::DumpJson(value);
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace Halvorsk
