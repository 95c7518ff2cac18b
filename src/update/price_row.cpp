#include "update/price_row.h"

#include <cmath>
#include <limits>

namespace Quorvant::PriceRow {

bool ReadId(const Halvorsk::Json& value, int64_t& out) {
  if (value.is_number_unsigned()) {
    if (value.get<uint64_t>() > uint64_t(std::numeric_limits<int64_t>::max())) return false;
    out = static_cast<int64_t>(value.get<uint64_t>());
  } else if (value.is_number_integer()) {
    out = value.get<int64_t>();
  } else {
    return false;
  }
  return out > 0;
}

bool ReadDate(const Halvorsk::Json& value, int64_t& out) {
  return ReadId(value, out) && out <= int64_t(std::numeric_limits<uint32_t>::max());
}

bool ReadPrice(const Halvorsk::Json& value, double& out) {
  if (!value.is_number()) return false;
  out = value.get<double>();
  return std::isfinite(out);
}

bool ReadVolume(const Halvorsk::Json& value, uint64_t& out) {
  if (value.is_number_unsigned()) {
    out = value.get<uint64_t>();
  } else if (value.is_number_integer()) {
    out = value.get<int64_t>() < 0 ? 0 : static_cast<uint64_t>(value.get<int64_t>());
  } else if (value.is_number_float()) {
    out = VolumeToStored(value.get<double>());
  } else {
    return false;
  }
  return true;
}

bool ReadBar(const Halvorsk::Json& values, size_t first, PriceRecord& record) {
  if (!values.is_array() || values.size() < first + 5) return false;
  return ReadPrice(values[first], record.open) && ReadPrice(values[first + 1], record.high) &&
         ReadPrice(values[first + 2], record.low) && ReadPrice(values[first + 3], record.close) &&
         ReadVolume(values[first + 4], record.volume);
}

bool HasNonFinitePrice(const Halvorsk::Json& values, size_t first) {
  if (!values.is_array() || values.size() < first + 4) return false;
  for (size_t i = first; i < first + 4; ++i)
    if (values[i].is_number_float() && !std::isfinite(values[i].get<double>())) return true;
  return false;
}

}  // namespace Quorvant::PriceRow
