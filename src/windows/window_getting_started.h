#pragma once
// The Getting Started window: the product logo, the question "What do you want to do?"
// above five task buttons that carry no command, and the box "Show this window on
// startup", whose state lives in start.dat in the product folder, beside settings.dat.
// A fixed 376 x 400 tool window that floats above its parent, centred over it, and is
// shown without being modal. Opening reads start.dat; only the user's changes of the box
// write it. Nothing else reads the file, and the program's start does not show the window.

#include <QString>

#include "kit/dialog_frame.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace Quorvant {

class WindowGettingStarted : public DialogFrame {
  Q_OBJECT

 public:
  explicit WindowGettingStarted(QWidget* parent = nullptr);

  // The open window, or a new one over parent with its box set from start.dat.
  static WindowGettingStarted* Get(QWidget* parent);

  // The file of the flag, in the product folder; std::logic_error before the start-up has
  // set the data folder.
  static QString StartFile();

  QLabel* canQuorvant() const { return mCanQuorvant; }
  QCheckBox* chkShowStartup() const { return mChkShowStartup; }
  QPushButton* PushButton1() const { return mPushButtons[0]; }
  QLabel* lblWhat() const { return mLblWhat; }
  QPushButton* PushButton2() const { return mPushButtons[1]; }
  QPushButton* PushButton3() const { return mPushButtons[2]; }
  QPushButton* PushButton4() const { return mPushButtons[3]; }
  QPushButton* PushButton5() const { return mPushButtons[4]; }

  // The user changed the box: start.dat becomes "true" or "false", replaced whole. A
  // failed write is shown with the file and the reason; the box keeps its state.
  void chkShowStartup_Action(QCheckBox* box);
  // Sets the box from start.dat: cleared when the file's text, trimmed and in lower case,
  // is "false"; ticked for any other text and for no file. Writes nothing.
  void Event_Open() override;

 private:
  void CreateControls();
  void _CreateControls0();

  QLabel* mCanQuorvant = nullptr;
  QCheckBox* mChkShowStartup = nullptr;
  QLabel* mLblWhat = nullptr;
  QPushButton* mPushButtons[5] = {};
};

}  // namespace Quorvant
