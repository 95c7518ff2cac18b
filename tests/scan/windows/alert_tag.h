#pragma once
// The tag of an alert's row in a Spotlight list: the members that its paint and the
// selection read, in the list's order, as far as the alert holds them.

#include "platform/settings.h"
#include "scan/windows/spotlight_alerts.h"

inline Platform::Json AlertTag(const Platform::Json& alert, const Quorvant::AlertSide& side) {
  Platform::Json tag = Platform::Json::object();
  for (const char* key : {"trendfactor", side.p1Key, side.p2Key, "securityid"})
    if (alert.contains(key)) tag[key] = alert[key];
  return tag;
}
