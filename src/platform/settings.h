#pragma once
// The program's one settings object: an ordered JSON object that the application
// object loads from and saves to settings.dat. Readers look keys up with their own
// default at every use, so a value stored by an options window takes effect at the
// next calculation. A lookup never changes the object.
//
// The object belongs to the GUI thread. A worker thread that calculates reads a copy of
// its own instead, installed for that thread with ThreadSettings.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <QString>

namespace Platform {

using Json = nlohmann::ordered_json;

class Settings {
 public:
  // The process-wide instance; on a thread with a ThreadSettings, that thread's copy.
  static Settings& Get();

  Json& Object() { return mObject; }
  const Json& Object() const { return mObject; }
  // Replaces the whole object; anything but an object becomes an empty object.
  void Reset(Json object = Json::object());

  bool Has(const std::string& key) const;
  const Json* Find(const std::string& key) const;

  // Lookup with a default: the stored value converted, or the default when the key is
  // absent or its value cannot be converted.
  int64_t LookupInt(const std::string& key, int64_t def) const;
  double LookupDouble(const std::string& key, double def) const;
  bool LookupBool(const std::string& key, bool def) const;
  QString LookupText(const std::string& key, const QString& def) const;
  Json Lookup(const std::string& key, const Json& def) const;

  void Set(const std::string& key, Json value);
  void Remove(const std::string& key);

 private:
  Json mObject = Json::object();
};

// While it lives, Settings::Get() on the thread that made it answers with `settings`,
// which must outlive it. Made and destroyed on one thread.
class ThreadSettings {
 public:
  explicit ThreadSettings(Settings& settings);
  ~ThreadSettings();
  ThreadSettings(const ThreadSettings&) = delete;
  ThreadSettings& operator=(const ThreadSettings&) = delete;

 private:
  Settings* mPrevious;
};

// Conversions of a JSON value, as the settings lookup and the record readers use them.
// Numbers convert to each other (doubles truncate toward zero), texts are parsed
// leniently, booleans are 0 or 1. They return false when the value does not convert.
bool ToInt64(const Json& value, int64_t& out);
bool ToDouble(const Json& value, double& out);
bool ToBool(const Json& value, bool& out);
bool ToText(const Json& value, QString& out);

}  // namespace Platform
