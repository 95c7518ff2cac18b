#include "net/api_reply.h"

#include <QStringDecoder>
#include <mutex>

#include "platform/display_text.h"
#include "platform/settings.h"
#include "store/json_read.h"

namespace Halvorsk {

namespace {

const Json& NullJson() {
  static const Json null;
  return null;
}

QString Decoded(const QByteArray& body) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  return decoder(body);
}

}  // namespace

ApiReply::ApiReply() : mObject(std::make_shared<const Json>(Json::object())) {}

ApiReply::ApiReply(Json object) : mObject(std::make_shared<const Json>(std::move(object))) {}

struct ApiReply::Kept {
  QByteArray body;
  QString inView;  // of the decoded body
  std::once_flag decoded;
  Json whole;
};

ApiReply ApiReply::Fallback(const QByteArray& body) {
  static const Json envelope =
      Json::parse(R"({"success":false,"message":"Invalid JSON response.","error_code":-1})");
  ApiReply reply(envelope);
  reply.mKept = std::make_shared<Kept>();
  reply.mKept->body = body;
  reply.mKept->inView = Platform::Utf8ForView(body);
  return reply;
}

QByteArray ApiReply::Body() const { return mKept ? mKept->body : QByteArray(); }

QString ApiReply::ResponseInView() const {
  if (mKept) return mKept->inView;
  return Platform::CutForView(LookupText("response", QString()));
}

const Json& ApiReply::Whole() const {
  std::call_once(mKept->decoded, [this] {
    Json whole = *mObject;
    whole["response"] = Decoded(mKept->body).toStdString();
    mKept->whole = std::move(whole);
  });
  return mKept->whole;
}

const Json& ApiReply::Object() const { return mKept ? Whole() : *mObject; }

namespace {

// The length of the UTF-8 sequence that starts with lead (the body is valid UTF-8).
int SequenceLength(unsigned char lead) { return lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4; }

char32_t CodePoint(const char* at, int length) {
  const auto byte = [at](int i) { return static_cast<unsigned char>(at[i]); };
  if (length == 1) return byte(0);
  char32_t c = byte(0) & (0x7F >> length);
  for (int i = 1; i < length; ++i) c = (c << 6) | (byte(i) & 0x3F);
  return c;
}

// The part of valid UTF-8 bytes without a leading byte order mark (the decoder skips it) and
// without the white space at both ends that QString::trimmed takes away, found in place.
QByteArrayView Trimmed(const QByteArray& body) {
  const char* begin = body.constData();
  const char* end = begin + body.size();
  if (body.startsWith("\xEF\xBB\xBF")) begin += 3;
  while (begin < end) {
    const int length = SequenceLength(static_cast<unsigned char>(*begin));
    if (!QChar::isSpace(CodePoint(begin, length))) break;
    begin += length;
  }
  while (end > begin) {
    const char* lead = end - 1;
    while (lead > begin && (static_cast<unsigned char>(*lead) & 0xC0) == 0x80) --lead;
    if (!QChar::isSpace(CodePoint(lead, static_cast<int>(end - lead)))) break;
    end = lead;
  }
  return QByteArrayView(begin, end - begin);
}

}  // namespace

ApiReply ApiReply::FromBody(const QByteArray& body) { return FromBody(body, nullptr); }

ApiReply ApiReply::FromBody(const QByteArray& body, std::shared_ptr<ReplyRows> rows) {
  // Invalid UTF-8 cannot be read as JSON; the owner gets what could be decoded.
  if (!QByteArrayView(body).isValidUtf8()) return Fallback(body);
  const QByteArrayView trimmed = Trimmed(body);
  if (trimmed.isEmpty()) return ApiReply();
  // Read in place: the body's bytes are not copied.
  const QByteArray text = QByteArray::fromRawData(trimmed.data(), trimmed.size());
  static const std::vector<std::string> kEnvelope = {"success", "message", "error_code", "servertime", "token"};
  Json object = rows ? Quorvant::JsonRead::ParseServiceReply(
                           text, kEnvelope, "data", ReplyRows::kRowValues,
                           [&rows](Json&& element) { rows->Take(std::move(element)); })
                     : Quorvant::JsonRead::ParseJson(text);
  if (!object.is_object()) return Fallback(body);
  const bool taken = rows && object.contains("data") && object["data"].is_array();
  ApiReply reply(std::move(object));
  if (taken) reply.mRows = std::move(rows);
  return reply;
}

bool ApiReply::Has(const std::string& key) const { return mObject->contains(key) || (mKept && key == "response"); }

const Json& ApiReply::Member(const std::string& key) const {
  if (mKept && key == "response") return Whole().at("response");
  auto it = mObject->find(key);
  return it == mObject->end() ? NullJson() : *it;
}

bool ApiReply::LookupBool(const std::string& key, bool def) const {
  bool v = def;
  return Has(key) && Platform::ToBool(Member(key), v) ? v : def;
}

int64_t ApiReply::LookupInt(const std::string& key, int64_t def) const {
  int64_t v = def;
  return Has(key) && Platform::ToInt64(Member(key), v) ? v : def;
}

QString ApiReply::LookupText(const std::string& key, const QString& def) const {
  QString v = def;
  return Has(key) && Platform::ToText(Member(key), v) ? v : def;
}

}  // namespace Halvorsk
