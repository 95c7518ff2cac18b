// The link markup of announcements: shown text and links for the arrangements of tags
// that the service may send.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "windows/announcement_markup.h"

namespace Quorvant {
void PrintTo(const AnnouncementLink& link, std::ostream* os) {
  *os << link.start << ":" << link.length << " " << link.address.toStdString();
}
}  // namespace Quorvant

using namespace Quorvant;

TEST(AnnouncementMarkup, TextsBecomeTheShownTextAndTheirLinks) {
  struct Case {
    const char* name;
    QString source;
    QString shown;
    // Start and length count characters of the shown text, not of the source. In the first case
    // "See " takes 0 to 3, so the link starts at 4 and "our site" gives it length 8.
    std::vector<AnnouncementLink> links;
  };
  // Two rows need counting. In the nested one the label runs to the first closing tag, so "one
  // [url=b]two" makes 4 + 7 + 3 = 14 and the second closing tag stays as text. In the line-ending
  // one \r\n shrinks to one character but \n\r is two endings, which puts "d" at 7.
  const std::vector<Case> cases = {
      {"one link", "See [url=http://x.y/z]our site[/url] now", "See our site now", {{4, 8, "http://x.y/z"}}},
      {"no markup", "Plain words ] and [/url", "Plain words ] and [/url", {}},
      {"empty text", "", "", {}},
      {"link at the very start", "[url=a]go[/url] on", "go on", {{0, 2, "a"}}},
      {"text ending with the closing tag", "x [url=a]go[/url]", "x go", {{2, 2, "a"}}},
      {"tags in capitals and mixed case, address and label keep theirs",
       "[URL=Http://A.b/C]Label[/URL] and [Url=x]y[/uRl]",
       "Label and y",
       {{0, 5, "Http://A.b/C"}, {10, 1, "x"}}},
      {"an address is cut at its first ]", "[url=http://a]b]c[/url]", "b]c", {{0, 3, "http://a"}}},
      {"an opening tag inside a label stays in the label",
       "[url=a]one [url=b]two[/url] three[/url]",
       "one [url=b]two three[/url]",
       {{0, 14, "a"}}},
      {"a lone closing tag", "a [/url] b", "a [/url] b", {}},
      {"an opening tag without ] stays plain, with what follows",
       "[url=a]x[/url] then [url=broken and more",
       "x then [url=broken and more",
       {{0, 1, "a"}}},
      {"an opening tag whose ] has no closing tag",
       "[url=a]x[/url] then [url=b]y [url=c]z",
       "x then [url=b]y [url=c]z",
       {{0, 1, "a"}}},
      {"an empty label", "ab[url=a][/url]cd", "abcd", {{2, 0, "a"}}},
      {"two empty labels side by side keep the later address", "ab[url=a][/url][url=b][/url]cd", "abcd",
       {{2, 0, "b"}}},
      {"an empty address", "[url=]label[/url]", "label", {{0, 5, ""}}},
      {"adjacent links", "[url=a]ab[/url][url=b]cd[/url]", "abcd", {{0, 2, "a"}, {2, 2, "b"}}},
      {"every line ending counts one character", "a\r\nb\rc\n\r[url=x]d[/url]", "a\nb\nc\n\nd", {{7, 1, "x"}}},
      {"letters beyond ASCII", QString::fromUtf8("é [url=a]ü[/url] ß"), QString::fromUtf8("é ü ß"), {{2, 1, "a"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const AnnouncementText out = RenderAnnouncementMarkup(c.source);
    // Both checks are non-fatal, so a wrong text still lets the links be compared and the
    // remaining cases run.
    EXPECT_EQ(out.text, c.shown);
    EXPECT_EQ(out.links, c.links);
  }
}
