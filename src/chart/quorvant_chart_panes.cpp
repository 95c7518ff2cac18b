// The pane list, the calculation that fills the layout, the overlays and the removal of
// templates.
#include <QFileInfo>
#include <stdexcept>

#include "app/app.h"
#include "chart/chart_canvas.h"
#include "chart_core/chart_template.h"
#include "chart/quorvant_chart.h"

#include "chart_core/chart_calculation.h"
#include "kit/file_error_box.h"
#include "platform/ui.h"
#include "store/whole_file.h"

namespace {

// Neither pane of a divider may shrink below this share.
constexpr double kMinPaneShare = 0.02;
// Rows of the canvas that no pane shares out (header and timeline).
constexpr int64_t kFixedRows = 85;

}  // namespace

void QuorvantChart::SetChartItems(Quorvant::ChartItemListPtr items) {
  mChartItems = std::move(items);
  CalculateData();
  Repaint();
}

void QuorvantChart::AddChart(const std::string& type) {
  auto item = std::make_shared<Quorvant::ChartItem>();
  item->Chart = type;
  const size_t n = mChartItems->size();
  const double share = n == 0 ? 1.0 : 1.0 / static_cast<double>(n + 1);
  item->Height = share;
  for (const auto& existing : *mChartItems) existing->Height *= 1.0 - share;
  mChartItems->push_back(std::move(item));
  CalculateData();
  Repaint();
  emit ChartLayoutChanged(mChartItems);
}

void QuorvantChart::RemoveChart(int64_t index) {
  if (index < 0 || index >= static_cast<int64_t>(mChartItems->size())) return;
  const double freed = (*mChartItems)[static_cast<size_t>(index)]->Height;
  mChartItems->erase(mChartItems->begin() + index);
  if (!mChartItems->empty()) {
    const double each = freed / static_cast<double>(mChartItems->size());
    for (const auto& item : *mChartItems) item->Height += each;
  }
  CalculateData();
  Repaint();
  emit ChartLayoutChanged(mChartItems);
}

void QuorvantChart::MoveChartDivider(int64_t index, int64_t delta) {
  // Only a divider drawn in the last paint can move.
  if (mDividerIndex < 0 || delta == 0 || mDividerIndex > static_cast<int64_t>(mView.dividers.size()) - 1) return;
  if (index < 0 || index + 1 >= static_cast<int64_t>(mChartItems->size())) return;
  const double d = static_cast<double>(delta) / static_cast<double>(mCanChart->height() - kFixedRows);
  Quorvant::ChartItem& upper = *(*mChartItems)[static_cast<size_t>(index)];
  Quorvant::ChartItem& lower = *(*mChartItems)[static_cast<size_t>(index + 1)];
  // A step that would leave a pane below the limit is dropped whole, not clamped.
  if (upper.Height + d < kMinPaneShare || lower.Height - d < kMinPaneShare) return;
  upper.Height += d;
  lower.Height -= d;
  Repaint(QuorvantChart::SpoiledLayout);
  emit ChartLayoutChanged(mChartItems);
}

void QuorvantChart::CalculateData() {
  mSpoiled |= SpoiledData;
  if (!mView.period || !mChartItems) {
    mView.layout = std::make_shared<Quorvant::ChartLayout>();
    return;
  }
  mView.layout = Quorvant::CalculateChartData(mView.period, *mChartItems, mView.weekly, mView.monthly);
}

void QuorvantChart::SetIndicators(IndicatorListPtr indicators) {
  mIndicators = std::move(indicators);
  Repaint(SpoiledLayout);
}

void QuorvantChart::IndicatorsChanged() { Repaint(SpoiledLayout); }

void QuorvantChart::AppendIndicator(Platform::Json item) {
  if (!mView.period) return;
  // A chart that was never given a template has no overlay array yet.
  if (!mIndicators || !mIndicators->is_array()) mIndicators = std::make_shared<Platform::Json>(Platform::Json::array());
  mIndicators->push_back(std::move(item));
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveIndicator(int64_t index) {
  const int64_t count = mIndicators && mIndicators->is_array() ? static_cast<int64_t>(mIndicators->size()) : 0;
  if (index < 0 || index >= count)
    throw std::out_of_range("RemoveIndicator: overlay " + std::to_string(index) + " of " + std::to_string(count));
  mIndicators->erase(static_cast<size_t>(index));
  Repaint(SpoiledLayout);
}

void QuorvantChart::RemoveTemplate(int64_t index) {
  auto& templates = Quorvant::App::Get().Templates();
  if (index < 0 || index >= static_cast<int64_t>(templates.size())) return;
  const QString title = QStringLiteral("Remove Template");
  if (templates[static_cast<size_t>(index)]->System) {
    Platform::Ui::Show(Platform::MessageIcon::Stop, title, QStringLiteral("System templates cannot be removed."));
    return;
  }
  const QString question = QStringLiteral("Are you sure you want to remove the ") +
                           templates[static_cast<size_t>(index)]->Name + QStringLiteral(" template?");
  if (!Platform::Ui::AskYesNo(Platform::MessageIcon::Question, title, question)) return;
  // Only a plain file name inside the templates folder is ever deleted.
  const QString path =
      Quorvant::TemplateFilePath(Quorvant::App::Get().TemplatesFolder(), templates[static_cast<size_t>(index)]->FileName);
  // A file that stays is told and keeps its template, as the next start would read it.
  if (!path.isEmpty() && QFileInfo(path).isFile() && !Quorvant::RemoveReported(path)) return;
  templates.erase(templates.begin() + index);
  emit RemovedTemplate();
}
