/*
 * Checks which addresses get past the gate and reach the browser. The predicate and the opening
 * call must agree on each address, and a fresh scripted Ui for each case records what was handed
 * on, so a refused address must leave that record empty.
 */
#include "kit/address_opener.h"

#include <gtest/gtest.h>

#include "support/base/scripted_ui.h"

using namespace Quorvant;

TEST(AddressOpener, HandsOnOnlyWebAddressesWithAHost) {
  const struct {
    const char* address;
    bool handedOn;
  } cases[] = {
      {"https://www.halvorsk.com/", true},
      {"http://example.org/news?id=4#top", true},
      {"HTTPS://EXAMPLE.ORG/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"mailto:support@example.org", false},
      {"ftp://example.org/file", false},
      {"data:text/html,<b>x</b>", false},
      {"https://", false},
      {"https:///no-host", false},
      {"www.example.org", false},  // no scheme: a relative path
      {"/usr/bin/xterm", false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    TestSupport::ScopedScriptedUi ui;
    const QUrl url(QString::fromUtf8(c.address));
    EXPECT_EQ(IsOpenableAddress(url), c.handedOn);
    // No answer is queued here, so the accepted cases also rely on the scripted Ui reporting
    // success by default.
    EXPECT_EQ(OpenAddress(url), c.handedOn);
    EXPECT_EQ(ui->urls.size(), c.handedOn ? 1u : 0u);
  }
}

TEST(AddressOpener, TellsWhetherTheBrowserOpenedIt) {
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened);
    TestSupport::ScopedScriptedUi ui;
    // The queued answer comes back as the result; a false still leaves exactly one recorded
    // address.
    ui->openAnswers.push_back(opened);
    EXPECT_EQ(OpenAddress(QUrl("https://example.org/")), opened);
    ASSERT_EQ(ui->urls.size(), 1u);
    EXPECT_EQ(ui->urls[0], QUrl("https://example.org/"));
  }
}
