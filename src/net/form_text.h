#pragma once
// Query and form bodies of the data service: name=value pairs joined by "&", each value
// percent-encoded from its UTF-8 bytes, so "+", "&", "=" and "%" arrive as typed.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

#include "net/api_reply.h"

namespace Halvorsk {

// A field's name and its value as UTF-8 bytes: a text is taken as its UTF-8, and a value
// made as bytes (a JSON text of some megabytes) is taken as it is.
struct FormField {
  FormField(const char* fieldName, const QString& text) : name(fieldName), utf8(text.toUtf8()) {}
  FormField(const char* fieldName, QByteArray bytes) : name(fieldName), utf8(std::move(bytes)) {}
  FormField(const char* fieldName, const char* text) : name(fieldName), utf8(text) {}
  const char* name;
  QByteArray utf8;
};

QByteArray FormText(std::initializer_list<FormField> fields);

// An identifier in decimal digits, "-" in front when negative.
QString FormNumber(int64_t value);
// Compact JSON text of a value, as UTF-8; a null value throws std::invalid_argument.
QByteArray FormJson(const Json& value, const char* argument);

}  // namespace Halvorsk
