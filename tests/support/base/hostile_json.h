#pragma once
// JSON texts that every reader of the program is fed: nesting at and past the depth limit
// of JsonRead::ParseJson, an object one member wider than its bound, and 5 MB texts of
// the shapes that can crash a reader or make it crawl. A refused text must be handled
// like any text that is not JSON; an accepted one must simply be read.

#include <QByteArray>
#include <string>
#include <vector>

#include "store/json_read.h"

namespace TestSupport::HostileJson {

// depth arrays nested around inner: "[[inner]]".
inline QByteArray Nested(int depth, const QByteArray& inner = QByteArray()) {
  return QByteArray(depth, '[') + inner + QByteArray(depth, ']');
}

// An object of `members` distinct keys "0", "1", ..., each holding 0.
inline QByteArray WideObject(size_t members) {
  std::string text = "{";
  text.reserve(members * 10 + 2);
  for (size_t i = 0; i < members; ++i) {
    if (i) text += ',';
    text += '"' + std::to_string(i) + "\":0";
  }
  text += '}';
  return QByteArray::fromStdString(text);
}

// The object one member wider than the reader accepts; made once.
inline const QByteArray& TooWide() {
  static const QByteArray text = WideObject(Quorvant::JsonRead::kMaxJsonMembers + 1);
  return text;
}

struct Text {
  const char* name;
  QByteArray text;
  bool refused;  // by the parse itself, whatever the reader wants of its shape
};

// Texts of about 5 MB each; made once.
inline const std::vector<Text>& FiveMegabytes() {
  static const std::vector<Text> texts = [] {
    constexpr int kSize = 5 * 1024 * 1024;
    std::vector<Text> t;
    t.push_back({"deep arrays", Nested(kSize / 2), true});
    QByteArray objects;
    for (int i = 0; i < kSize / 6; ++i) objects += "{\"a\":";
    t.push_back({"deep objects", objects + "0" + QByteArray(kSize / 6, '}'), true});
    t.push_back({"deep, never closed", QByteArray(kSize, '['), true});
    t.push_back({"wide object", WideObject(kSize / 9), false});
    QByteArray repeated = "{";
    for (int i = 0; i < kSize / 8; ++i) repeated += "\"key\":1,";
    t.push_back({"one key repeated", repeated + "\"key\":2}", false});
    QByteArray spread = "{";  // wide, then every key again
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < kSize / 20; ++i) spread += "\"" + QByteArray::number(i) + "\":" + QByteArray::number(pass) + ",";
    t.push_back({"wide object, every key twice", spread + "\"end\":0}", false});
    t.push_back({"long text", "\"" + QByteArray(kSize, 'x') + "\"", false});
    QByteArray small = "[";
    for (int i = 0; i < kSize / 10; ++i) small += "{\"a\":[1]},";
    t.push_back({"many small objects", small + "{}]", false});
    return t;
  }();
  return texts;
}

}  // namespace TestSupport::HostileJson
