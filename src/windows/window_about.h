#pragma once
// The About window: the product logo, the running version, "A product of" above the
// maker's logo, the maker's web address and the copyright line. A fixed 400 x 222 dialog
// with no button: the close box closes it. A press on the address opens it in the
// browser, at every press. The Help menu's About command shows it modally.

#include <cstdint>

#include "kit/dialog_frame.h"

class QLabel;

namespace Quorvant {

class WindowAbout : public DialogFrame {
  Q_OBJECT

 public:
  explicit WindowAbout(QWidget* parent = nullptr);

  // The open window, or a new one with its version line written.
  static WindowAbout* Get();

  QLabel* lblVersion() const { return mLblVersion; }
  QLabel* lblCopyright() const { return mLblCopyright; }
  QLabel* canHalvorsk() const { return mCanHalvorsk; }
  QLabel* lblURL() const { return mLblURL; }
  QLabel* canQuorvant() const { return mCanQuorvant; }
  QLabel* lblProduct() const { return mLblProduct; }

  // A press on the address label, x and y in its pixels: opens the label's text, as it
  // stands. False: the label does not claim the press.
  bool lblURL_MouseDown(QLabel* label, int64_t x, int64_t y);
  // Writes "Version major.minor.third" into lblVersion.
  void Event_Open() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void _CreateControls0();

  QLabel* mLblVersion = nullptr;
  QLabel* mLblCopyright = nullptr;
  QLabel* mCanHalvorsk = nullptr;
  QLabel* mLblURL = nullptr;
  QLabel* mCanQuorvant = nullptr;
  QLabel* mLblProduct = nullptr;
};

}  // namespace Quorvant
