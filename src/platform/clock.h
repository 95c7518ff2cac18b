#pragma once
// The calendar clock of the program. Tests fix it with SetFixed; everything that asks
// for "today" or "now" goes through here.

#include <QDate>
#include <QDateTime>
#include <optional>

namespace Platform {

class Clock {
 public:
  static QDateTime Now();
  static QDate Today() { return Now().date(); }
  static void SetFixed(std::optional<QDateTime> now);
};

}  // namespace Platform
