#include "windows/window_about.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

#include "kit/address_opener.h"
#include "app/app_context.h"
#include "platform/pictures.h"
#include "kit/single_window.h"
#include "quorvant_config.h"

namespace Quorvant {

WindowAbout::WindowAbout(QWidget* parent) : DialogFrame(parent, QStringLiteral("About..."), QSize(400, 222)) {
  setModal(true);
  CreateControls();
}

WindowAbout* WindowAbout::Get() {
  return SingleWindow<WindowAbout>([] { return new WindowAbout(QApplication::activeWindow()); });
}

void WindowAbout::CreateControls() { _CreateControls0(); }

void WindowAbout::_CreateControls0() {
  mLblVersion = AddLabel("lblVersion", QStringLiteral("Version x.y.z"), QRect(20, 64, 360, 20), Qt::AlignHCenter);
  QFont bold = mLblVersion->font();
  bold.setBold(true);
  mLblVersion->setFont(bold);

  mLblCopyright = AddLabel("lblCopyright", QStringLiteral("Copyright \u00A9 2026 Halvorsk. All rights reserved."),
                           QRect(20, 190, 360, 20), Qt::AlignHCenter);

  mCanHalvorsk = AddPicture("canHalvorsk", imgHalvorskLargeFull, QRect(109, 116, 189, 32));

  // A plain label that looks like a link: navy and underlined, nothing else.
  mLblURL = AddLabel("lblURL", QString::fromUtf8(QuorvantConfig::WebSiteUrl), QRect(20, 158, 360, 20),
                     Qt::AlignHCenter);
  QFont underlined = mLblURL->font();
  underlined.setUnderline(true);
  mLblURL->setFont(underlined);
  QPalette navy = mLblURL->palette();
  navy.setColor(QPalette::WindowText, QColor(0, 0, 128));
  mLblURL->setPalette(navy);
  mLblURL->installEventFilter(this);

  mCanQuorvant = AddPicture("canQuorvant", imgQuorvantLogo, QRect(138, 20, 123, 32));

  mLblProduct = AddLabel("lblProduct", QStringLiteral("A product of"), QRect(109, 96, 189, 20));
  mLblProduct->setAutoFillBackground(true);
}

bool WindowAbout::eventFilter(QObject* watched, QEvent* event) {
  // The second press of a double click comes as its own kind of event: it opens the
  // address too.
  if (watched == mLblURL &&
      (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    return lblURL_MouseDown(mLblURL, at.x(), at.y());
  }
  return DialogFrame::eventFilter(watched, event);
}

bool WindowAbout::lblURL_MouseDown(QLabel* label, int64_t, int64_t) {
  OpenAddressOrTell(label->text(), QStringLiteral("About..."), QStringLiteral("Quorvant's web site is found at:"));
  return false;
}

void WindowAbout::Event_Open() {
  QLabel* label = lblVersion();
  QString line = QStringLiteral("Version ") + QString::number(AppContext::MajorVersion()) + u'.';
  line += QString::number(AppContext::MinorVersion()) + u'.';
  line += QString::number(AppContext::BugVersion());
  label->setText(line);
}

}  // namespace Quorvant
