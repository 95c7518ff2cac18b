#include "net/api_reply.h"

#include <QStringDecoder>

#include "platform/settings.h"
#include "store/whole_file.h"

namespace Halvorsk {

namespace {

const Json& NullJson() {
  static const Json null;
  return null;
}

}  // namespace

ApiReply::ApiReply() : mObject(std::make_shared<const Json>(Json::object())) {}

ApiReply::ApiReply(Json object) : mObject(std::make_shared<const Json>(std::move(object))) {}

ApiReply ApiReply::Fallback(const QString& response) {
  Json object =
      Json::parse(R"({"success":false,"message":"Invalid JSON response.","error_code":-1})");
  object["response"] = response.toStdString();
  ApiReply reply(std::move(object));
  reply.mFallback = true;
  return reply;
}

ApiReply ApiReply::FromBody(const QByteArray& body) {
  QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
  QString text = decoder(body);
  // Invalid UTF-8 cannot be read as JSON; the owner gets what could be decoded.
  if (decoder.hasError()) return Fallback(text);

  QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return ApiReply();
  Json object = Quorvant::WholeFile::ParseJson(trimmed.toUtf8());
  if (!object.is_object()) return Fallback(text);
  return ApiReply(std::move(object));
}

bool ApiReply::Has(const std::string& key) const { return mObject->contains(key); }

const Json& ApiReply::Member(const std::string& key) const {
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
