#include "kit/file_error_box.h"
#include "windows/window_announcement.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextCursor>
#include <QTextEdit>
#include <QUrl>
#include <algorithm>
#include <limits>
#include <string>

#include "kit/address_opener.h"
#include "app/app.h"
#include "app/json_file.h"
#include "platform/display_text.h"
#include "platform/pictures.h"
#include "kit/single_window.h"
#include "store/whole_file.h"
#include "windows/announcement_markup.h"

namespace Quorvant {
namespace {

constexpr QSize kContentSize(500, 200);

int ClampToInt(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Where the field's text ends: the view's cut, moved in front of a link label that it
// falls inside. Labels do not overlap, so at most one holds the cut.
qsizetype ShownEnd(const AnnouncementText& shown) {
  const qsizetype cut = Platform::ViewCut(shown.text);
  for (const AnnouncementLink& link : shown.links) {
    if (link.start >= cut) break;
    if (cut < link.start + link.length) return link.start;
  }
  return cut;
}

QTextCharFormat LinkFormat() {
  QTextCharFormat format;
  format.setForeground(QColor(0, 0, 204));
  format.setFontUnderline(true);
  return format;
}

}  // namespace

WindowAnnouncement::WindowAnnouncement(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Announcement"), kContentSize, Sizing::Growable) {
  _CreateControls0();
}

WindowAnnouncement* WindowAnnouncement::Get() {
  return SingleWindow<WindowAnnouncement>([] { return new WindowAnnouncement(QApplication::activeWindow()); });
}

void WindowAnnouncement::_CreateControls0() {
  mTxtMessage = AddReadOnlyText("txtMessage", QRect(20, 20, 460, 116));
  // The viewport gets the mouse events; tracking gives it moves without a button held.
  mTxtMessage->viewport()->setMouseTracking(true);
  mTxtMessage->viewport()->installEventFilter(this);

  mCanQuorvant = AddPicture("canQuorvant", imgQuorvantLogo, QRect(20, 148, 123, 32), Anchors::Left | Anchors::Bottom);

  mCmdOK = AddButton("cmdOK", QStringLiteral("OK"), QRect(380, 151, 100, 29), kRightBottom);
  connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });

  mChkDontShow = new QCheckBox(QStringLiteral("Don't show again"), this);
  mChkDontShow->setChecked(false);
  Place(mChkDontShow, "chkDontShow", QRect(241, 155, 127, 20), Anchors::Left | Anchors::Bottom);

  TabOrder({mTxtMessage, mCmdOK, mChkDontShow});
}

std::string WindowAnnouncement::DismissalKey(int64_t id) { return "_" + std::to_string(id); }

void WindowAnnouncement::Event_Open() { mAnnouncementLinks.clear(); }

void WindowAnnouncement::SetMessage(const QString& message) {
  mAnnouncementLinks.clear();
  const AnnouncementText shown = RenderAnnouncementMarkup(message);
  // The field lays out a long line at once: past the view's length the text is cut, in
  // front of a link whose label the cut would split, and the field says how much is left.
  const qsizetype cut = ShownEnd(shown);
  for (const AnnouncementLink& link : shown.links) {
    if (link.start + link.length > cut) break;
    mAnnouncementLinks.insert(AnnouncementLinkKey(link.start, link.length), link.address);
  }

  mTxtMessage->setPlainText(Platform::ShownInView(shown.text, cut));
  QTextDocument* document = mTxtMessage->document();
  // setPlainText takes the character format at the old caret; the new text starts plain.
  QTextCursor all(document);
  all.select(QTextCursor::Document);
  all.setCharFormat(QTextCharFormat());

  QTextCursor caret = mTxtMessage->textCursor();
  const qsizetype end = document->characterCount() - 1;  // without the closing paragraph mark
  // One edit block: the field lays the text out once, after the last link is styled.
  all.beginEditBlock();
  for (auto it = mAnnouncementLinks.cbegin(); it != mAnnouncementLinks.cend(); ++it) {
    qsizetype start = 0;
    qsizetype length = 0;
    if (!ParseAnnouncementLinkKey(it.key(), start, length)) continue;
    Q_ASSERT(start + length <= end);
    QTextCursor span(document);
    span.setPosition(static_cast<int>(std::min(start, end)));
    span.setPosition(static_cast<int>(std::min(start + length, end)), QTextCursor::KeepAnchor);
    span.mergeCharFormat(LinkFormat());
    caret = span;
    caret.clearSelection();
    caret.setPosition(span.selectionStart());
  }
  all.endEditBlock();
  mTxtMessage->setTextCursor(caret);
}

qsizetype WindowAnnouncement::PositionAt(QTextEdit* field, int64_t x, int64_t y) {
  return field->cursorForPosition(QPoint(ClampToInt(x), ClampToInt(y))).position();
}

const QString* WindowAnnouncement::LinkAt(qsizetype position, bool withAddress) const {
  for (auto it = mAnnouncementLinks.cbegin(); it != mAnnouncementLinks.cend(); ++it) {
    qsizetype start = 0;
    qsizetype length = 0;
    if (!ParseAnnouncementLinkKey(it.key(), start, length) || position < start || position >= start + length)
      continue;
    if (withAddress && it.value().isEmpty()) continue;
    return &it.value();
  }
  return nullptr;
}

void WindowAnnouncement::txtMessage_MouseMove(QTextEdit* field, int64_t x, int64_t y) {
  const bool overLink = LinkAt(PositionAt(field, x, y), false) != nullptr;
  // Set on every move: the field's own handling may have changed it meanwhile.
  field->viewport()->setCursor(overLink ? Qt::PointingHandCursor : Qt::IBeamCursor);
}

bool WindowAnnouncement::txtMessage_MouseDown(QTextEdit* field, int64_t x, int64_t y) {
  // Only web addresses open; a link that does not open shows nothing.
  if (const QString* address = LinkAt(PositionAt(field, x, y), true)) OpenAddress(QUrl(*address, QUrl::StrictMode));
  return false;
}

bool WindowAnnouncement::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mTxtMessage->viewport()) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseMove) {
      const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
      txtMessage_MouseMove(mTxtMessage, at.x(), at.y());
    } else if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      // The second press of a double click comes as a double click: it opens again.
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton) {
        const QPoint at = mouse->position().toPoint();
        if (txtMessage_MouseDown(mTxtMessage, at.x(), at.y())) return true;
      }
    }
  }
  return DialogFrame::eventFilter(watched, event);
}

void WindowAnnouncement::cmdOK_Action(QPushButton*) {
  if (mChkDontShow->isChecked()) {
    AppContext& app = App::Get();
    app.ViewedAnnouncements()[DismissalKey(mAnnouncementId)] = true;
    try {
      app.SaveViewedAnnouncements();
    } catch (const FileWriteError& error) {
      // viewann.dat keeps its old content; the dismissal holds for this run, and the
      // window stays open so that the user may try again.
      ReportWriteFailure(error.Failure());
      return;
    }
  }
  accept();
}

}  // namespace Quorvant
