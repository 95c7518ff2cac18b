#include "chart/dialogs/window_template.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/app.h"
#include "chart/dialogs/template_popup.h"
#include "kit/file_error_box.h"
#include "kit/single_window.h"
#include "chart_core/chart_template.h"
#include "chart/quorvant_chart.h"
#include "platform/ui.h"

namespace Quorvant {
namespace {

const QString kTitle = QStringLiteral("Save Template");

QWidget* ParentOf(const WindowTemplate::Host& host) {
  if (host.chart) return host.chart->window();
  return host.templatePopup ? host.templatePopup->window() : nullptr;
}

}  // namespace

WindowTemplate::WindowTemplate(Host host, QWidget* parent)
    : DialogFrame(parent, kTitle, QSize(392, 169)),
      mChart(host.chart),
      mTemplatePopup(host.templatePopup),
      mLoadTemplates(std::move(host.loadTemplates)) {
  CreateControls();
}

WindowTemplate* WindowTemplate::Get(Host host) {
  return SingleWindow<WindowTemplate>([&host] {
    QWidget* parent = ParentOf(host);
    return new WindowTemplate(std::move(host), parent);
  });
}

void WindowTemplate::CreateControls() {
  // In the form's order; each control is set up before its handler is connected.
  mLblTemplateName = AddLabel("lblTemplateName", QStringLiteral("Template Name"), QRect(20, 20, 241, 20));
  mTxtTemplateName = AddTextField("txtTemplateName", QString(), QRect(20, 45, 352, 22));

  const int rightTop = Anchors::Right | Anchors::Top;
  mCmdOK = AddButton("cmdOK", QStringLiteral("OK"), QRect(252, 120, 120, 29), rightTop);
  connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });
  mCmdCancel = AddButton("cmdCancel", QStringLiteral("Cancel"), QRect(120, 120, 120, 29), rightTop);
  connect(mCmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Action(mCmdCancel); });

  // OK comes before Cancel although it stands to its right.
  TabOrder({mTxtTemplateName, mCmdOK, mCmdCancel});
}

void WindowTemplate::Event_Open() {
  const int row = mTemplatePopup ? mTemplatePopup->currentIndex() : -1;
  mTxtTemplateName->setText(row >= 0 ? TemplatePopup::RowName(mTemplatePopup, row) : QString());
  // The field counts in UTF-16 units, so this is the whole text whatever its characters.
  mTxtTemplateName->setSelection(0, static_cast<int>(mTxtTemplateName->text().size()));
}

void WindowTemplate::cmdOK_Action(QPushButton*) {
  const QString name = mTxtTemplateName->text().trimmed();
  if (IsReservedTemplateName(name)) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, kTitle,
                       QStringLiteral("The given name is a reserved template name.\nPlease use a different name."));
    mTxtTemplateName->setFocus();
    return;
  }
  if (name.isEmpty()) {
    mTxtTemplateName->setFocus();
    return;
  }

  AppContext& app = App::Get();
  const ChartTemplatePtr found = FindTemplateByName(app.Templates(), name);
  if (found) {
    if (!Platform::Ui::AskYesNo(Platform::MessageIcon::Caution, kTitle,
                                QStringLiteral("There is already a template with the given name.\nDo you want to "
                                               "overwrite the existing template?"))) {
      mTxtTemplateName->setFocus();
      return;
    }
  }

  // The template as it is written. An overwritten one keeps its name and file (and its
  // other keys); the list's object takes the new values only once the file is written.
  ChartTemplatePtr saved = found ? CopyChartTemplate(*found) : std::make_shared<ChartTemplate>();
  if (!found) {
    saved->Name = name;
    saved->FileName = NewTemplateFileName(app.TemplatesFolder(), name);
  }
  saved->System = false;
  // Copies, so that later changes of the chart reach neither the file nor the list.
  saved->Layout = app.ChartLayout() ? CopyChartItems(*app.ChartLayout()) : std::make_shared<ChartItemList>();
  const IndicatorListPtr overlays = mChart ? mChart->Indicators() : nullptr;
  saved->Indicators = overlays ? *overlays : Platform::Json();

  WholeFile::WriteFailure failure;
  if (!WriteChartTemplate(app.TemplatesFolder(), *saved, &failure)) {
    ReportWriteFailure(failure);
    mTxtTemplateName->setFocus();
    return;
  }
  if (found) {
    *found = std::move(*saved);
  } else {
    app.Templates().push_back(saved);
  }
  const QString savedName = found ? found->Name : saved->Name;
  if (mLoadTemplates) mLoadTemplates();
  SelectSavedRows(savedName);
  accept();
}

void WindowTemplate::SelectSavedRows(const QString& name) {
  if (!mTemplatePopup) return;
  // Each selection applies the template through the popup's change handler; should
  // several rows match, the last stays selected.
  for (const int row : TemplatePopup::RowsNamed(mTemplatePopup, name)) mTemplatePopup->setCurrentIndex(row);
}

void WindowTemplate::cmdCancel_Action(QPushButton*) { reject(); }

}  // namespace Quorvant
