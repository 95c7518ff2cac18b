#pragma once
// The overlay record of the price panes: a JSON object with "type" ("simplema",
// "expma" or "zigzag"), then "period" (moving averages) or "percentage" (zig-zag), then
// "color" (six hexadecimal digits RRGGBB) and "linewidth". The writers give a new record
// its keys in that order and replace the values of a record's present keys in place;
// other keys are left alone. Each reader has its own defaults for absent keys. Types are
// matched with letter case ignored and colour texts read in either case.
//
// The chart keeps its overlays in one JSON array of its own (a copy of the applied
// template's); a dialog reaches the record it edits through that array and the record's
// position.

#include <QString>
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/settings.h"

// The overlays of the price panes: a JSON array of overlay records, shared with whoever
// handed it in. Null: no array yet.
using IndicatorListPtr = std::shared_ptr<Platform::Json>;

namespace Quorvant {

enum class IndicatorKind { Other, SimpleAverage, ExponentialAverage, ZigZag };

// The kind that "type" names; Other when it is missing, not a text or none of the three.
IndicatorKind KindOf(const Platform::Json& record);

// A record as the price panes draw it: absent keys read a period of 2, a percentage of
// 4, black and a pen of 1 pixel.
struct IndicatorDrawing {
  IndicatorKind kind = IndicatorKind::Other;
  int64_t period = 2;
  double percentage = 4;
  uint32_t color = 0x000000;  // 0x00RRGGBB, always opaque
  int64_t lineWidth = 1;
};
// False, with fault naming the key, for a record that cannot be drawn: not an object, a
// key that does not convert, a colour that is not six hexadecimal digits. A record of
// another type is no fault: it reads as kind Other and draws nothing.
bool ReadIndicatorDrawing(const Platform::Json& record, IndicatorDrawing& drawing, QString& fault);

// A moving average as its dialog loads it: absent keys read a period of 0, black and a
// width of 1; a key that does not convert and a colour that is not six hexadecimal
// digits read as absent. Never fails.
struct MovingAverageForm {
  IndicatorKind kind = IndicatorKind::Other;
  int64_t period = 0;
  uint32_t color = 0x000000;
  int64_t lineWidth = 1;
};
MovingAverageForm ReadMovingAverageForm(const Platform::Json& record);

// A zig-zag as its dialog loads it: absent keys read a percentage of 4, black and a width
// of 1; a key that does not convert and a colour that is not six hexadecimal digits read
// as absent. Never fails.
struct ZigZagForm {
  double percentage = 4;
  uint32_t color = 0x000000;
  int64_t lineWidth = 1;
};
ZigZagForm ReadZigZagForm(const Platform::Json& record);

// The caption of a record in the chart menu's lists: "Simple Moving Average (20)",
// "Exponential Moving Average (50)", "ZigZag (4)"; for another type the "type" text
// itself, empty when it is missing.
QString IndicatorCaption(const Platform::Json& record);

// The keys that the moving-average writer writes, in its order.
inline constexpr const char* kMovingAverageKeys[] = {"type", "period", "color", "linewidth"};

// Writes "type", "period", "color" and "linewidth" into record (an object).
void WriteMovingAverage(Platform::Json& record, bool exponential, int64_t period, uint32_t color, int64_t lineWidth);
// Writes "type" "zigzag", "percentage", "color" and "linewidth" into record (an object).
void WriteZigZag(Platform::Json& record, int64_t percentage, uint32_t color, int64_t lineWidth);

// One record of an overlay list, reached through the shared list and its position, so
// that it never dangles when the list changes.
struct IndicatorRef {
  IndicatorListPtr list;
  size_t index = 0;

  // The record, or nullptr once the list holds no object at the position.
  Platform::Json* Record() const;
  explicit operator bool() const { return Record() != nullptr; }
};

}  // namespace Quorvant
