#pragma once
// The envelope of every data-service reply: a JSON object with "success", "message",
// "error_code", "data", "servertime" and "token", shared by the socket and the window
// that owns it. Copies share one immutable object, so handing a large price reply to a
// handler copies nothing. The elements of a reply's "data" array may instead go one by
// one, as they are parsed, to a taker that keeps them in a form of its own (ReplyRows).

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>

namespace Halvorsk {

using Json = nlohmann::ordered_json;

// Takes the elements of a reply's "data" array as they are parsed, on the parse's thread.
class ReplyRows {
 public:
  // The values of a row; an element is handed on with at most one more.
  static constexpr size_t kRowValues = 7;
  virtual ~ReplyRows() = default;
  // Each element in order, in short: one that is an array as an array of its first values
  // (kRowValues + 1 at most), each number as read and anything else null; any other
  // element as null. A discarded value where a "data" array opens: what was taken before
  // belongs to an earlier "data" member, which the later one replaces.
  virtual void Take(Json&& element) = 0;
};
using ReplyRowsMaker = std::function<std::shared_ptr<ReplyRows>()>;

class ApiReply {
 public:
  ApiReply();  // an empty object
  explicit ApiReply(Json object);

  // Reads a reply body: strict UTF-8, trimmed, white space alone is an empty object.
  // A body that is not a JSON object becomes the fallback reply, whose "response" holds
  // the body text untrimmed.
  static ApiReply FromBody(const QByteArray& body);
  // FromBody, where the elements of the object's "data" array go to rows as they are read;
  // "data" then stays an empty array and Rows() holds them. Of the rest only the envelope's
  // scalars are kept ("success", "message", "error_code", "servertime", "token"; one that
  // is an array or an object stands empty): every other member is checked and passed over,
  // so that no shape of the reply costs more than its rows. A "data" that is no array stays
  // in the object (an object there empty), and Rows() is empty.
  static ApiReply FromBody(const QByteArray& body, std::shared_ptr<ReplyRows> rows);
  // {"success":false,"message":"Invalid JSON response.","error_code":-1,"response":text},
  // text being the body as QStringDecoder's stateless Utf8 decoder reads it (invalid
  // sequences replaced). The body's bytes are kept as they came; what a view shows of the
  // text is made here, in parts, and the whole text only when "response" is asked for.
  static ApiReply Fallback(const QByteArray& body);
  // Whether this is the fallback reply made for a body that was no JSON object, rather
  // than an object the service sent.
  bool IsFallback() const { return mKept != nullptr; }
  // The fallback reply's body as it came, sharing its bytes; empty for any other reply.
  QByteArray Body() const;
  // What a text view shows of "response" (Platform::CutForView); the fallback reply's is
  // made with the reply, so that asking decodes nothing.
  QString ResponseInView() const;

  // The object; the fallback reply's "response" is decoded whole the first time it is asked
  // for, here or by a lookup (a view takes ResponseInView instead).
  const Json& Object() const;
  // The taker that holds the elements of "data", when they were taken as read.
  const std::shared_ptr<ReplyRows>& Rows() const { return mRows; }
  bool Has(const std::string& key) const;
  // The member, or a null value when it is absent.
  const Json& Member(const std::string& key) const;

  // Lookups with a default, for members the owners read that way.
  bool LookupBool(const std::string& key, bool def) const;
  int64_t LookupInt(const std::string& key, int64_t def) const;
  QString LookupText(const std::string& key, const QString& def) const;

  // "success" as the owners read it: absent means no result.
  bool HasSuccess() const { return Has("success"); }
  bool Success() const { return LookupBool("success", false); }
  QString Message() const { return LookupText("message", QString()); }
  int64_t ErrorCode() const { return LookupInt("error_code", 0); }
  int64_t ServerTime() const { return LookupInt("servertime", 0); }

 private:
  struct Kept;
  // The fallback reply's envelope with "response", made when first asked for.
  const Json& Whole() const;

  std::shared_ptr<const Json> mObject;  // of the fallback reply, without "response"
  std::shared_ptr<ReplyRows> mRows;
  std::shared_ptr<Kept> mKept;  // of the fallback reply: its body
};

}  // namespace Halvorsk

Q_DECLARE_METATYPE(Halvorsk::ApiReply)
