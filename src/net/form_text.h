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

using FormField = std::pair<const char*, QString>;

QByteArray FormText(std::initializer_list<FormField> fields);

// An identifier in decimal digits, "-" in front when negative.
QString FormNumber(int64_t value);
// Compact JSON text of a value; a null value throws std::invalid_argument.
QString FormJson(const Json& value, const char* argument);

}  // namespace Halvorsk
