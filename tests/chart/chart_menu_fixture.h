#pragma once
// The chart's context menu over the drawing-editing chart: built as a right-click builds
// it, and a choice made the way the canvas hands it on: the item taken from the menu and
// given to the chart's action handler.

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/app.h"
#include "chart_core/chart_template.h"
#include "chart/quorvant_chart.h"
#include "chart_drawing_fixture.h"
#include "chart_menu_items.h"
#include "drawing_dialog_fixture.h"

namespace ChartTestSupport {

inline Quorvant::ChartTemplatePtr Template(const char* name, bool system, const char* file = "") {
  auto t = std::make_shared<Quorvant::ChartTemplate>();
  t->Name = QString::fromUtf8(name);
  t->System = system;
  t->FileName = QString::fromUtf8(file);
  return t;
}

inline IndicatorListPtr Overlays(const char* json) {
  return std::make_shared<Platform::Json>(Platform::Json::parse(json));
}

class ChartMenuTest : public DrawingDialogTest {
 protected:
  void TearDown() override {
    Quorvant::App::Get().Templates().clear();
    DrawingDialogTest::TearDown();
  }

 public:
  // The menu a right-click builds now, owned by the test.
  std::unique_ptr<QMenu> Build(int64_t x = 0, int64_t y = 0) {
    auto menu = std::make_unique<QMenu>();
    EXPECT_FALSE(chart.canChart_ConstructContextualMenu(chart.canChart(), menu.get(), x, y));
    return menu;
  }

  // Builds the menu and chooses the item of that name, which must be there and enabled.
  void Choose(const char* name) {
    const auto menu = Build();
    QAction* item = FindItem(*menu, QString::fromLatin1(name));
    ASSERT_TRUE(item) << name << " is not in the menu";
    ASSERT_TRUE(item->isEnabled()) << name << " is disabled";
    EXPECT_FALSE(chart.canChart_ContextualMenuAction(chart.canChart(), item));
  }

  // An item as no menu builds it: any name, a tag or none.
  bool Deliver(const QString& name, std::optional<qlonglong> tag = std::nullopt) {
    QAction item(name);
    item.setObjectName(name);
    if (tag) item.setData(*tag);
    return chart.canChart_ContextualMenuAction(chart.canChart(), &item);
  }

  // A move to the middle of pane's band as the last paint laid it out.
  void PointerOverPane(int64_t pane) {
    const auto i = static_cast<size_t>(pane);
    chart.canChart_MouseMove(chart.canChart(), 100, (Layout().Y1.at(i) + Layout().Y2.at(i)) / 2);
  }
  // Panes of the given types with equal shares, nothing charted.
  void Panes(const std::vector<std::string>& types) {
    auto items = std::make_shared<Quorvant::ChartItemList>();
    for (const auto& type : types)
      items->push_back(std::make_shared<Quorvant::ChartItem>(Quorvant::ChartItem{type, 1.0 / types.size()}));
    chart.SetChartItems(items);
  }
};

}  // namespace ChartTestSupport
