#pragma once
// The "Save Template" dialog: stores the application's current pane layout and the
// chart's overlays under a typed name as a template file of the templates folder, then
// has the main window's template popup refilled and the saved template selected there.
// The file is written first; the application's templates and the popup change only once
// it is written. One instance at a time, through Get(); the opener hands it what it
// reaches of the main window and shows it with exec().

#include <QPointer>
#include <functional>

#include "kit/dialog_frame.h"
#include "chart_core/chart_item.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QuorvantChart;

namespace Quorvant {

class WindowTemplate : public DialogFrame {
  Q_OBJECT

 public:
  // What the dialog reaches of its opener.
  struct Host {
    QuorvantChart* chart = nullptr;      // whose overlays are saved
    QComboBox* templatePopup = nullptr;  // rows: TemplatePopup's; selecting one applies it
    std::function<void()> loadTemplates;  // refills the popup from the application's templates
  };

  WindowTemplate(Host host, QWidget* parent = nullptr);

  // The open dialog, or a new one whose name field holds the popup's selected row.
  static WindowTemplate* Get(Host host);

  // The chart's pane list as the opener hands it over. Kept only: what is saved is the
  // application's chart layout.
  const ChartItemListPtr& Layout() const { return mLayout; }
  void SetLayout(ChartItemListPtr layout) { mLayout = std::move(layout); }

  QLabel* lblTemplateName() const { return mLblTemplateName; }
  QLineEdit* txtTemplateName() const { return mTxtTemplateName; }
  QPushButton* cmdOK() const { return mCmdOK; }
  QPushButton* cmdCancel() const { return mCmdCancel; }

  void cmdOK_Action(QPushButton* button);
  void cmdCancel_Action(QPushButton* button);

 protected:
  void Event_Open() override;

 private:
  void CreateControls();
  // Selects every row of the popup whose template is named name, letter case ignored, in turn.
  void SelectSavedRows(const QString& name);

  QPointer<QuorvantChart> mChart;
  QPointer<QComboBox> mTemplatePopup;
  std::function<void()> mLoadTemplates;
  ChartItemListPtr mLayout;

  QLabel* mLblTemplateName = nullptr;
  QLineEdit* mTxtTemplateName = nullptr;
  QPushButton* mCmdOK = nullptr;
  QPushButton* mCmdCancel = nullptr;
};

}  // namespace Quorvant
