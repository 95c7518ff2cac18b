/*
 * Holds settings in a JSON object and converts its values to the type a reader asks for.
 * Settings::Get picks the object: the one installed for the calling thread, else the shared
 * instance. The typed lookups go through Find and then one of the converters, and fall back to the
 * caller's default when either step yields nothing. Nothing here locks, so one object must not be
 * read on one thread while another changes it.
 */
#include "platform/settings.h"

#include <cmath>
#include <limits>
#include <utility>

namespace Platform {

namespace {

// Not owned; null on a thread that has no ThreadSettings alive.
thread_local Settings* tThreadSettings = nullptr;

}  // namespace

Settings& Settings::Get() {
  if (tThreadSettings) return *tThreadSettings;
  static Settings instance;
  return instance;
}

// Keeps the pointer it replaces, so nested ones work as long as they are destroyed in reverse
// order of their making.
ThreadSettings::ThreadSettings(Settings& settings) : mPrevious(std::exchange(tThreadSettings, &settings)) {}

ThreadSettings::~ThreadSettings() { tThreadSettings = mPrevious; }

void Settings::Reset(Json object) {
  mObject = object.is_object() ? std::move(object) : Json::object();
}

bool Settings::Has(const std::string& key) const { return Find(key) != nullptr; }

// The pointer leads into the object itself: adding a key, Remove or Reset can leave it dangling,
// so use it before any change.
const Json* Settings::Find(const std::string& key) const {
  auto it = mObject.find(key);
  return it == mObject.end() ? nullptr : &*it;
}

int64_t Settings::LookupInt(const std::string& key, int64_t def) const {
  int64_t v = def;
  if (const Json* j = Find(key); j && ToInt64(*j, v)) return v;
  return def;
}

double Settings::LookupDouble(const std::string& key, double def) const {
  double v = def;
  if (const Json* j = Find(key); j && ToDouble(*j, v)) return v;
  return def;
}

bool Settings::LookupBool(const std::string& key, bool def) const {
  bool v = def;
  if (const Json* j = Find(key); j && ToBool(*j, v)) return v;
  return def;
}

QString Settings::LookupText(const std::string& key, const QString& def) const {
  QString v;
  if (const Json* j = Find(key); j && ToText(*j, v)) return v;
  return def;
}

Json Settings::Lookup(const std::string& key, const Json& def) const {
  const Json* j = Find(key);
  return j ? *j : def;
}

void Settings::Set(const std::string& key, Json value) { mObject[key] = std::move(value); }

void Settings::Remove(const std::string& key) { mObject.erase(key); }

bool ToInt64(const Json& value, int64_t& out) {
  if (value.is_number_integer()) {
    out = value.get<int64_t>();
    return true;
  }
  if (value.is_number_float()) {
    double d = value.get<double>();
    // Casting a double outside the range of int64_t is undefined. The range ends near 9.22e18, so
    // the limit stays just inside it; NaN and infinities are refused too.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return false;
    out = static_cast<int64_t>(d);
    return true;
  }
  if (value.is_boolean()) {
    out = value.get<bool>() ? 1 : 0;
    return true;
  }
  if (value.is_string()) {
    bool ok = false;
    QString s = QString::fromStdString(value.get<std::string>()).trimmed();
    qlonglong v = s.toLongLong(&ok);
    if (ok) {
      out = v;
      return true;
    }
    // A text that is no plain integer gets a second try as a double: "2.9" gives 2 and "1e3" gives
    // 1000.
    double d = s.toDouble(&ok);
    if (ok && std::isfinite(d) && std::fabs(d) < 9.2e18) {
      out = static_cast<int64_t>(d);
      return true;
    }
  }
  return false;
}

bool ToDouble(const Json& value, double& out) {
  if (value.is_number()) {
    out = value.get<double>();
    return true;
  }
  if (value.is_boolean()) {
    out = value.get<bool>() ? 1.0 : 0.0;
    return true;
  }
  if (value.is_string()) {
    bool ok = false;
    double d = QString::fromStdString(value.get<std::string>()).trimmed().toDouble(&ok);
    if (ok) {
      out = d;
      return true;
    }
  }
  return false;
}

bool ToBool(const Json& value, bool& out) {
  if (value.is_boolean()) {
    out = value.get<bool>();
    return true;
  }
  if (value.is_number()) {
    out = value.get<double>() != 0.0;
    return true;
  }
  if (value.is_string()) {
    QString s = QString::fromStdString(value.get<std::string>()).trimmed().toLower();
    // Only the two words convert, in any case. A text such as "1" or "yes" does not, so LookupBool
    // returns its default for it.
    if (s == "true") {
      out = true;
      return true;
    }
    if (s == "false") {
      out = false;
      return true;
    }
  }
  return false;
}

bool ToText(const Json& value, QString& out) {
  if (value.is_string()) {
    out = QString::fromStdString(value.get<std::string>());
    return true;
  }
  if (value.is_number_integer()) {
    out = QString::number(value.get<int64_t>());
    return true;
  }
  if (value.is_number_float()) {
    // Fifteen significant digits drop binary rounding noise: 0.1 + 0.2 is written as 0.3.
    out = QString::number(value.get<double>(), 'g', 15);
    return true;
  }
  if (value.is_boolean()) {
    out = value.get<bool>() ? QStringLiteral("True") : QStringLiteral("False");
    return true;
  }
  return false;
}

}  // namespace Platform
