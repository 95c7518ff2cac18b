/*
 * Builds a four-tab dialog for six whole-number settings, creating each control by its own call
 * and keeping pointers to the fields and buttons. The table kFields ties every text field to its
 * settings key, default and tab, and mFields loads, resets and stores by that table once Bind has
 * matched the names. Opening the dialog loads the stored values, and a Reset button changes only
 * the texts of its tab. OK stores first, then closes and has the chart recalculate and repaint.
 */
#include "options/window_options.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "platform/pictures.h"
#include "kit/single_window.h"
#include "chart/quorvant_chart.h"

namespace Quorvant {
namespace {

// The first member must equal the name given to AddDigitField below, and the last one both the
// tab's caption and the text its Reset handler passes. A mismatch in the first makes Bind throw.
constexpr SettingsField kFields[] = {
    {"txtData_AEMaximumPeriods", "aemaxperiods", 1000, "Voderov Izavar Maximum Periods", "Data"},
    {"txtStochastic_Period", "stochperiod", 14, "Period", "Stochastic"},
    {"txtStochastic_SmoothPeriod", "stochsmoothperiod", 4, "Smooth Period", "Stochastic"},
    {"txtRSI_Period", "rsiperiod", 9, "Period", "RSI"},
    {"txtRMI_Period", "rmiperiod", 9, "Period", "RMI"},
    {"txtRMI_LookbackPeriod", "rmilookbackperiod", 5, "Lookback Period", "RMI"},
};

// Pages of the tab panel, counted from 1 in the order of the tabs.
enum Page { kData = 1, kStochastic = 2, kRSI = 3, kRMI = 4 };

// Shared by all six digit fields; the largest default, 1000, has four digits.
constexpr int kDigits = 5;

}  // namespace

std::span<const SettingsField> WindowOptions::Fields() { return kFields; }

WindowOptions::WindowOptions(QuorvantChart* chart, QWidget* parent)
    : DialogFrame(parent, QStringLiteral("Options"), QSize(506, 320)), mChart(chart) {
  CreateControls();
}

// The chart is handed over only when the lambda creates a dialog. A null chart gives a dialog
// without a parent, whose OK stores and closes but has nothing to refresh.
WindowOptions* WindowOptions::Get(QuorvantChart* chart) {
  return SingleWindow<WindowOptions>(
      [chart] { return new WindowOptions(chart, chart ? chart->window() : nullptr); });
}

void WindowOptions::CreateControls() { _CreateControls0(); }

void WindowOptions::_CreateControls0() {
  // In the form's order; each button is set up before its handler is connected.
  const QString reset = QStringLiteral("Reset");
  // The panel comes first because the controls below are placed on its pages by number. The
  // captions must stay in the order of Page: "Data" is page 1 and "RMI" page 4.
  mTabOptions = AddTabPanel("tabOptions", {QStringLiteral("Data"), QStringLiteral("Stochastic"),
                                           QStringLiteral("RSI"), QStringLiteral("RMI")},
                            QRect(20, 20, 466, 239));

  mCmdDataReset = AddButton("cmdDataReset", reset, QRect(259, 91, 120, 29), kLeftTop, kData);
  connect(mCmdDataReset, &QPushButton::clicked, this, [this] { cmdDataReset_Action(mCmdDataReset); });
  // The label ends at 40 + 207 = 247, 12 before its field at 259. The other pages keep that gap
  // with narrower labels: 40 + 98 = 138 before 150, and 40 + 108 = 148 before 160 on RMI.
  AddLabel("lblData_AEMaximumPeriods", QStringLiteral("Voderov Izavar Maximum Periods"), QRect(40, 59, 207, 20),
           Qt::AlignRight, kLeftTop, kData);
  mTxtData_AEMaximumPeriods =
      AddDigitField("txtData_AEMaximumPeriods", QString(), kDigits, QRect(259, 58, 101, 22), kLeftTop, kData);

  mTxtStochastic_Period =
      AddDigitField("txtStochastic_Period", QString(), kDigits, QRect(150, 58, 101, 22), kLeftTop, kStochastic);
  AddLabel("lblStochastic_Period", QStringLiteral("Period"), QRect(40, 59, 98, 20), Qt::AlignRight, kLeftTop,
           kStochastic);
  mTxtStochastic_SmoothPeriod = AddDigitField("txtStochastic_SmoothPeriod", QString(), kDigits,
                                              QRect(150, 92, 101, 22), kLeftTop, kStochastic);
  AddLabel("lblStochastic_SmoothPeriod", QStringLiteral("Smooth Period"), QRect(40, 93, 98, 20), Qt::AlignRight,
           kLeftTop, kStochastic);
  mCmdStochasticReset = AddButton("cmdStochasticReset", reset, QRect(150, 126, 120, 29), kLeftTop, kStochastic);
  connect(mCmdStochasticReset, &QPushButton::clicked, this,
          [this] { cmdStochasticReset_Action(mCmdStochasticReset); });

  mTxtRSI_Period = AddDigitField("txtRSI_Period", QString(), kDigits, QRect(150, 58, 101, 22), kLeftTop, kRSI);
  AddLabel("lblRSI_Period", QStringLiteral("Period"), QRect(40, 59, 98, 20), Qt::AlignRight, kLeftTop, kRSI);
  mCmdRSIReset = AddButton("cmdRSIReset", reset, QRect(150, 92, 120, 29), kLeftTop, kRSI);
  connect(mCmdRSIReset, &QPushButton::clicked, this, [this] { cmdRSIReset_Action(mCmdRSIReset); });

  mTxtRMI_Period = AddDigitField("txtRMI_Period", QString(), kDigits, QRect(160, 58, 101, 22), kLeftTop, kRMI);
  AddLabel("lblRMI_Period", QStringLiteral("Period"), QRect(40, 59, 108, 20), Qt::AlignRight, kLeftTop, kRMI);
  mCmdRMIReset = AddButton("cmdRMIReset", reset, QRect(160, 125, 120, 29), kLeftTop, kRMI);
  connect(mCmdRMIReset, &QPushButton::clicked, this, [this] { cmdRMIReset_Action(mCmdRMIReset); });
  mTxtRMI_LookbackPeriod =
      AddDigitField("txtRMI_LookbackPeriod", QString(), kDigits, QRect(160, 92, 101, 22), kLeftTop, kRMI);
  AddLabel("lblRMI_LookbackPeriod", QStringLiteral("Lookback Period"), QRect(40, 93, 108, 20), Qt::AlignRight,
           kLeftTop, kRMI);

  mCmdOK = AddButton("cmdOK", QStringLiteral("OK"), QRect(366, 271, 120, 29));
  connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });
  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(234, 271, 120, 29));
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });
  mCanHalvorsk1 = AddPicture("canHalvorsk1", imgQuorvantLogo, QRect(20, 268, 123, 32), kRightBottom);

  // The form's focus order, page by page: on the RSI page Reset follows the field, on the
  // RMI page it comes before the look-back field, and OK comes before Cancel.
  TabOrder({mTabOptions, mTxtData_AEMaximumPeriods, mCmdDataReset, mTxtStochastic_Period,
            mTxtStochastic_SmoothPeriod, mCmdStochasticReset, mTxtRSI_Period, mCmdRSIReset, mTxtRMI_Period,
            mCmdRMIReset, mTxtRMI_LookbackPeriod, mCmdOK, mCmdCancel});
  // Bind runs last, when all six fields exist under their names, and fills them with the defaults,
  // as they were created empty.
  mFields.Bind(this, mTabOptions);
}

void WindowOptions::Event_Open() { LoadOptions(); }

void WindowOptions::LoadOptions() { mFields.Load(); }

bool WindowOptions::SaveOptions() { return mFields.Store(); }

// The text selects the rows of kFields whose tab is "Data", here the single one that goes back to
// 1000. Nothing is stored until OK.
void WindowOptions::cmdDataReset_Action(QPushButton*) { mFields.Reset(QStringLiteral("Data")); }

// Two rows carry this tab, so both fields change together, to 14 and 4.
void WindowOptions::cmdStochasticReset_Action(QPushButton*) { mFields.Reset(QStringLiteral("Stochastic")); }

void WindowOptions::cmdRSIReset_Action(QPushButton*) { mFields.Reset(QStringLiteral("RSI")); }

void WindowOptions::cmdRMIReset_Action(QPushButton*) { mFields.Reset(QStringLiteral("RMI")); }

void WindowOptions::cmdOK_Action(QPushButton*) {
  // A refused text or a failed write ends the handler here, with the dialog still open and the
  // chart unchanged.
  if (!SaveOptions()) return;
  accept();
  // Every pane again with the values just stored, then one repaint of the whole chart.
  if (mChart) {
    // The recalculation comes before the repaint, so that the repaint shows the new values.
    mChart->CalculateData();
    mChart->Invalidate(false);
  }
}

// Needs no undo, because typing and Reset alter only the field texts and never the settings.
void WindowOptions::cmdCancel_Action(QPushButton*) { reject(); }

}  // namespace Quorvant
