#pragma once
// The modal "Announcement" window: one announcement of the data service, its marked links
// shown as blue, underlined labels that open in the browser when pressed, the product
// logo, "Don't show again" and OK. OK with the box ticked records the announcement among
// the application's viewed announcements and saves them. One window at a time, reached
// through Get(); callers set AnnouncementId, then Message, then run it with exec().

#include <QMap>
#include <QString>
#include <cstdint>
#include <string>

#include "kit/dialog_frame.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTextEdit;

namespace Quorvant {

class WindowAnnouncement : public DialogFrame {
  Q_OBJECT

 public:
  explicit WindowAnnouncement(QWidget* parent = nullptr);

  // The open window, or a new one.
  static WindowAnnouncement* Get();

  QTextEdit* txtMessage() const { return mTxtMessage; }
  QLabel* canQuorvant() const { return mCanQuorvant; }
  QPushButton* cmdOK() const { return mCmdOK; }
  QCheckBox* chkDontShow() const { return mChkDontShow; }

  // The key under which the viewed announcements record a dismissed one: "_" and the id.
  static std::string DismissalKey(int64_t id);

  int64_t AnnouncementId() const { return mAnnouncementId; }
  void SetAnnouncementId(int64_t id) { mAnnouncementId = id; }
  // Shows the announcement's text with its links (announcement_markup.h) as plain text,
  // each label blue and underlined, and rebuilds the link map. A text past the view's
  // length (display_text.h) is cut in front of the link it would split, and the field
  // says how many characters it leaves out; the map holds the links shown.
  void SetMessage(const QString& message);
  // Link key ("start:length") to address, for the text shown last.
  const QMap<QString, QString>& AnnouncementLinks() const { return mAnnouncementLinks; }

  // Pointer handlers of the text field, at a point in its viewport.
  void txtMessage_MouseMove(QTextEdit* field, int64_t x, int64_t y);
  // Opens the address of the link under the point; false always, so that the field
  // handles the press as any other.
  bool txtMessage_MouseDown(QTextEdit* field, int64_t x, int64_t y);
  void cmdOK_Action(QPushButton* button);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  // A new, empty link map; the accessor runs it before it hands out a new window.
  void Event_Open() override;

 private:
  void _CreateControls0();
  // The caret position of a point in the field's viewport.
  static qsizetype PositionAt(QTextEdit* field, int64_t x, int64_t y);
  // The address of the first link whose label holds the caret position, passing over
  // links without an address when withAddress; nullptr when none.
  const QString* LinkAt(qsizetype position, bool withAddress) const;

  int64_t mAnnouncementId = 0;
  QMap<QString, QString> mAnnouncementLinks;
  QTextEdit* mTxtMessage = nullptr;
  QLabel* mCanQuorvant = nullptr;
  QPushButton* mCmdOK = nullptr;
  QCheckBox* mChkDontShow = nullptr;
};

}  // namespace Quorvant
