#pragma once
// The modal "Developer Options" dialog: the 31 whole-number tuning settings of the
// program's own indicators on the tabs "Trend Factor", "RQ1" to "RQ5", "RQC1" and "RQC2"
// (the trend-factor periods, the RQ oscillator periods and the buy and sell lines of the
// two cyclic signals per trend band), each tab with a Reset button. Every opening starts
// on "Trend Factor" with the values loaded afresh; OK stores them, closes the dialog and
// has the chart that the opener handed over recompute its panes and its RQC series and
// repaint; Cancel and the close box store nothing. One instance at a time, through Get().
//
// Every control is found by its name (Control<T>(name)); the form builds them in three
// blocks from tables in window coordinates, each page in its own focus order.

#include <QPointer>
#include <span>

#include "kit/dialog_frame.h"
#include "options/settings_fields.h"

class QLabel;
class QPushButton;
class QTabWidget;
class QuorvantChart;

namespace Quorvant {

class WindowDeveloperOptions : public DialogFrame {
  Q_OBJECT

 public:
  // The fields, in the order in which they are loaded and stored.
  static std::span<const SettingsField> Fields();

  WindowDeveloperOptions(QuorvantChart* chart, QWidget* parent = nullptr);

  // The open dialog, or a new one, loaded, for the chart to refresh after OK.
  static WindowDeveloperOptions* Get(QuorvantChart* chart);

  // The control of the window that bears name, or null when there is none of that kind.
  template <class T = QWidget>
  T* Control(const char* name) const {
    return findChild<T*>(QLatin1String(name));
  }
  QTabWidget* tabOptions() const;
  QPushButton* cmdTrendFactorReset() const;
  QPushButton* cmdRQ1Reset() const;
  QPushButton* cmdRQ2Reset() const;
  QPushButton* cmdRQ3Reset() const;
  QPushButton* cmdRQ4Reset() const;
  QPushButton* cmdRQC1Reset() const;
  QPushButton* cmdRQ5Reset() const;
  QPushButton* cmdRQC2Reset() const;
  QPushButton* cmdOK() const;
  QPushButton* cmdCancel() const;
  QLabel* canHalvorsk1() const;

  void cmdTrendFactorReset_Action(QPushButton* button);
  void cmdRQ1Reset_Action(QPushButton* button);
  void cmdRQ2Reset_Action(QPushButton* button);
  void cmdRQ3Reset_Action(QPushButton* button);
  void cmdRQ4Reset_Action(QPushButton* button);
  void cmdRQC1Reset_Action(QPushButton* button);
  void cmdRQ5Reset_Action(QPushButton* button);
  void cmdRQC2Reset_Action(QPushButton* button);
  void cmdOK_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);

  void LoadOptions();
  // Stores the 31 fields and writes settings.dat; false when a field was refused or the
  // file could not be written (the user has been told, nothing is stored).
  bool SaveOptions();

  // One control of a form block, in window coordinates.
  struct FormControl {
    enum Kind { Label, Field, Button };
    Kind kind;
    const char* name;
    int page;          // 1 to 8 in the order of the tabs
    const char* text;  // a label's text or a button's caption; a field's comes from Fields()
    QRect design;
    int tab;  // place in the focus order of its page
    void (WindowDeveloperOptions::*action)(QPushButton*) = nullptr;
  };

 protected:
  void Event_Open() override;

 private:
  void CreateControls();
  void _CreateControls0();
  void _CreateControls1();
  void _CreateControls2();
  void Build(std::span<const FormControl> block);
  void Connect(QPushButton* button, void (WindowDeveloperOptions::*action)(QPushButton*));
  // The focus chain: the tab panel, each page's controls by their tab index, OK, Cancel.
  void ChainFocus();

  QPointer<QuorvantChart> mChart;
  SettingsFields mFields{Fields()};
  QTabWidget* mTabOptions = nullptr;
  // The controls that take the focus, with their page and tab index.
  struct Focusable {
    int page;
    int tab;
    QWidget* control;
  };
  std::vector<Focusable> mFocusable;
};

}  // namespace Quorvant
