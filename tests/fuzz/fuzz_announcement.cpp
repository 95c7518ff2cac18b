// An announcement's text as the Announcement window renders it, and its link keys.
#include <cstdlib>

#include "fuzz_support.h"
#include "windows/announcement_markup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString source = QString::fromUtf8(Fuzz::Bytes(data, size));
  const Quorvant::AnnouncementText shown = Quorvant::RenderAnnouncementMarkup(source);
  for (const Quorvant::AnnouncementLink& link : shown.links) {
    // Every label lies within the shown text, and its key reads back.
    if (link.start < 0 || link.length < 0 || link.start + link.length > shown.text.size()) std::abort();
    qsizetype start = -1, length = -1;
    if (!Quorvant::ParseAnnouncementLinkKey(Quorvant::AnnouncementLinkKey(link.start, link.length), start, length) ||
        start != link.start || length != link.length)
      std::abort();
  }
  qsizetype start = 0, length = 0;
  (void)Quorvant::ParseAnnouncementLinkKey(source, start, length);
  return 0;
}
