#pragma once
// The modal "Options" dialog: the six whole-number settings of the indicator panes and of
// the Voderov Izavar scanner on the tabs "Data", "Stochastic", "RSI" and "RMI", each tab
// with a Reset button. Every opening starts on "Data" with the values loaded afresh; OK
// stores them, closes the dialog and has the chart that the opener handed over recompute
// its panes and repaint; Cancel and the close box store nothing. One instance at a time,
// through Get().

#include <QPointer>

#include "kit/dialog_frame.h"
#include "options/settings_fields.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QuorvantChart;

namespace Quorvant {

class WindowOptions : public DialogFrame {
  Q_OBJECT

 public:
  // The fields, in the order in which they are loaded and stored.
  static std::span<const SettingsField> Fields();

  WindowOptions(QuorvantChart* chart, QWidget* parent = nullptr);

  // The open dialog, or a new one, loaded, for the chart to refresh after OK.
  static WindowOptions* Get(QuorvantChart* chart);

  QTabWidget* tabOptions() const { return mTabOptions; }
  QLabel* canHalvorsk1() const { return mCanHalvorsk1; }
  QPushButton* cmdDataReset() const { return mCmdDataReset; }
  QLineEdit* txtData_AEMaximumPeriods() const { return mTxtData_AEMaximumPeriods; }
  QLineEdit* txtStochastic_Period() const { return mTxtStochastic_Period; }
  QLineEdit* txtStochastic_SmoothPeriod() const { return mTxtStochastic_SmoothPeriod; }
  QPushButton* cmdStochasticReset() const { return mCmdStochasticReset; }
  QLineEdit* txtRSI_Period() const { return mTxtRSI_Period; }
  QPushButton* cmdRSIReset() const { return mCmdRSIReset; }
  QLineEdit* txtRMI_Period() const { return mTxtRMI_Period; }
  QPushButton* cmdRMIReset() const { return mCmdRMIReset; }
  QLineEdit* txtRMI_LookbackPeriod() const { return mTxtRMI_LookbackPeriod; }
  QPushButton* cmdOK() const { return mCmdOK; }
  QPushButton* cmdCancel() const { return mCmdCancel; }

  void cmdDataReset_Action(QPushButton* button);
  void cmdStochasticReset_Action(QPushButton* button);
  void cmdRSIReset_Action(QPushButton* button);
  void cmdRMIReset_Action(QPushButton* button);
  void cmdOK_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);

  void LoadOptions();
  // Stores the six fields and writes settings.dat; false when a field was refused or the
  // file could not be written (the user has been told, nothing is stored).
  bool SaveOptions();

 protected:
  void Event_Open() override;

 private:
  void CreateControls();
  void _CreateControls0();

  QPointer<QuorvantChart> mChart;
  SettingsFields mFields{Fields()};

  QTabWidget* mTabOptions = nullptr;
  QPushButton* mCmdDataReset = nullptr;
  QLineEdit* mTxtData_AEMaximumPeriods = nullptr;
  QLineEdit* mTxtStochastic_Period = nullptr;
  QLineEdit* mTxtStochastic_SmoothPeriod = nullptr;
  QPushButton* mCmdStochasticReset = nullptr;
  QLineEdit* mTxtRSI_Period = nullptr;
  QPushButton* mCmdRSIReset = nullptr;
  QLineEdit* mTxtRMI_Period = nullptr;
  QPushButton* mCmdRMIReset = nullptr;
  QLineEdit* mTxtRMI_LookbackPeriod = nullptr;
  QPushButton* mCmdOK = nullptr;
  QPushButton* mCmdCancel = nullptr;
  QLabel* mCanHalvorsk1 = nullptr;
};

}  // namespace Quorvant
