#pragma once
// The link markup of the data service's announcements: a link is written "[url=",
// the address, "]", the label, "[/url]". Rendering replaces each link by its label and
// records where the label stands in the shown text. Tags ignore letter case, do not nest
// and have no escapes; a tag that forms no complete link, and everything after it, stays
// plain text. Positions and lengths count the text's UTF-16 units, as the text field does.

#include <QString>
#include <vector>

namespace Quorvant {

struct AnnouncementLink {
  qsizetype start = 0;   // units of the shown text in front of the label
  qsizetype length = 0;  // units of the label
  QString address;       // as written, possibly empty

  bool operator==(const AnnouncementLink&) const = default;
};

struct AnnouncementText {
  QString text;                         // what the field shows
  std::vector<AnnouncementLink> links;  // in text order, one per start and length
};

// The shown text and the links of an announcement. Line endings ("\r\n" and a lone "\r")
// become "\n" first: the text field keeps one character for each, so the positions fall
// on the labels it shows. Two links with the same start and length (empty labels side by
// side) keep one entry, with the later address.
AnnouncementText RenderAnnouncementMarkup(const QString& source);

// The key of a link in the window's link map: start and length joined by ":".
QString AnnouncementLinkKey(qsizetype start, qsizetype length);
// The start and length of a key; false for a text that is no key.
bool ParseAnnouncementLinkKey(const QString& key, qsizetype& start, qsizetype& length);

}  // namespace Quorvant
