/*
 * Builds the window once in the constructor and keeps its check box in step with a one-word text
 * file. Event_Open carries the file's word into the box, and a click takes the opposite way
 * through chkShowStartup_Action, which writes the box back. Both get the path from StartFile,
 * which throws until the data folder is set, so that must happen before the window is opened or
 * the box is clicked.
 */
#include "kit/file_error_box.h"
#include "windows/window_getting_started.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <stdexcept>

#include "app/app.h"
#include "platform/pictures.h"
#include "kit/single_window.h"
#include "platform/ui.h"
#include "store/whole_file.h"

namespace Quorvant {

WindowGettingStarted::WindowGettingStarted(QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Getting Started"), QSize(376, 400)) {
  // A tool window stays above its parent; unlike the dialogs it has minimise and maximise.
  setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                 Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
  // This holds for show(); exec() would make the dialog modal all the same.
  setModal(false);
  CreateControls();
}

WindowGettingStarted* WindowGettingStarted::Get(QWidget* parent) {
  // An already open window keeps the parent it was made with, as only the lambda uses this one.
  return SingleWindow<WindowGettingStarted>([parent] { return new WindowGettingStarted(parent); });
}

QString WindowGettingStarted::StartFile() {
  const AppContext& app = App::Get();
  if (app.DataFolder().isEmpty()) throw std::logic_error("The data folder is not set up yet");
  return QDir(app.ProductFolder()).filePath(QStringLiteral("start.dat"));
}

void WindowGettingStarted::CreateControls() { _CreateControls0(); }

void WindowGettingStarted::_CreateControls0() {
  // Created in tab order: the box comes before the task buttons it lies below.
  mCanQuorvant = AddPicture("canQuorvant", imgQuorvantLogo, QRect(126, 20, 123, 32), Anchors::Top | Anchors::Right);

  mChkShowStartup = new QCheckBox(QStringLiteral("Show this window on startup"), this);
  // A starting state only: Event_Open sets the box again, whether or not the file exists.
  mChkShowStartup->setChecked(false);
  Place(mChkShowStartup, "chkShowStartup", QRect(20, 360, 336, 20));
  // clicked, not toggled: only the user's changes write the file, never the Open step's.
  connect(mChkShowStartup, &QCheckBox::clicked, this, [this] { chkShowStartup_Action(mChkShowStartup); });

  // The tops are 39 pixels apart and each button is 27 high, which leaves gaps of 12; the last
  // button ends at 277 + 27 = 304, above the box at 360.
  const struct {
    const char* name;
    const char* caption;
    int top;
  } tasks[] = {
      {"PushButton1", "View a specific security", 121}, {"PushButton2", "Track my portfolio", 160},
      {"PushButton3", "Find investment opportunities", 199}, {"PushButton4", "Monitor trends", 238},
      {"PushButton5", "Measure security movements", 277},
  };
  // The 5 must match both the rows of tasks and the size of mPushButtons.
  for (int i = 0; i < 5; ++i) {
    mPushButtons[i] = AddButton(tasks[i].name, QString::fromLatin1(tasks[i].caption), QRect(20, tasks[i].top, 336, 27),
                                kLeftTop);
    if (i == 0) {
      mLblWhat = AddLabel("lblWhat", QStringLiteral("What do you want to do?"), QRect(20, 76, 336, 20),
                          Qt::AlignHCenter, Anchors::Left | Anchors::Top | Anchors::Right);
      QFont bold = mLblWhat->font();
      bold.setBold(true);
      mLblWhat->setFont(bold);
    }
  }
}

void WindowGettingStarted::chkShowStartup_Action(QCheckBox* box) {
  // Qt emits clicked after the state has changed, so ticking a cleared box writes "true".
  const QByteArray word = box->isChecked() ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
  WholeFile::WriteFailure failure;
  if (!WholeFile::Write(StartFile(), word, &failure, WholeFile::kShownTextBound)) ReportWriteFailure(failure);
}

void WindowGettingStarted::Event_Open() {
  const QString path = StartFile();
  if (!QFileInfo::exists(path)) {
    mChkShowStartup->setChecked(true);
    return;
  }
  QString reason;
  const std::optional<QByteArray> bytes = WholeFile::Read(path, WholeFile::kShownTextBound, &reason);
  // A file that cannot be read is named to the user and counts as holding no "false".
  if (!bytes) Platform::Ui::Get().Message(ReadFailureMessage(path, reason));
  // Testing bytes first keeps a failed read from being dereferenced. " FALSE\n" becomes "false"
  // and clears the box; "0" or an empty file leaves it ticked.
  const bool hidden = bytes && QString::fromUtf8(*bytes).trimmed().toLower() == QLatin1String("false");
  mChkShowStartup->setChecked(!hidden);
}

}  // namespace Quorvant
