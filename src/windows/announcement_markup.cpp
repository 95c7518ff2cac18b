#include "windows/announcement_markup.h"

namespace Quorvant {
namespace {

constexpr QLatin1String kOpenTag("[url=");
constexpr QLatin1String kCloseTag("[/url]");

// Links come in text order, so a link of the same start and length (empty labels side by
// side) can only be the last one: the check stays constant at any number of links.
void AddLink(std::vector<AnnouncementLink>& links, AnnouncementLink link) {
  if (!links.empty() && links.back().start == link.start && links.back().length == link.length) {
    links.back().address = std::move(link.address);
  } else {
    links.push_back(std::move(link));
  }
}

}  // namespace

AnnouncementText RenderAnnouncementMarkup(const QString& source) {
  QString text = source;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));

  AnnouncementText out;
  qsizetype p = 0;
  while (p < text.size()) {
    const qsizetype open = text.indexOf(kOpenTag, p, Qt::CaseInsensitive);
    const qsizetype close = open < 0 ? -1 : text.indexOf(QLatin1Char(']'), open + kOpenTag.size());
    const qsizetype end = close < 0 ? -1 : text.indexOf(kCloseTag, close + 1, Qt::CaseInsensitive);
    if (end < 0) {
      // No further complete link: a later one would supply the "]" and "[/url]" missing here.
      out.text += QStringView(text).mid(p);
      break;
    }
    out.text += QStringView(text).mid(p, open - p);
    const qsizetype addressStart = open + kOpenTag.size();
    const QStringView label = QStringView(text).mid(close + 1, end - close - 1);
    AddLink(out.links, {out.text.size(), label.size(), text.mid(addressStart, close - addressStart)});
    out.text += label;
    p = end + kCloseTag.size();
  }
  return out;
}

QString AnnouncementLinkKey(qsizetype start, qsizetype length) {
  return QString::number(start) + QLatin1Char(':') + QString::number(length);
}

bool ParseAnnouncementLinkKey(const QString& key, qsizetype& start, qsizetype& length) {
  const qsizetype colon = key.indexOf(QLatin1Char(':'));
  if (colon < 0) return false;
  bool startOk = false;
  bool lengthOk = false;
  start = QStringView(key).left(colon).toLongLong(&startOk);
  length = QStringView(key).mid(colon + 1).toLongLong(&lengthOk);
  return startOk && lengthOk;
}

}  // namespace Quorvant
