#pragma once
// The pane renderer tests: a view built by value, a recording surface or one over a
// white QImage, settings emptied around each test, and filters over what was recorded.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_core/pane_plots.h"
#include "chart_core/price_plots.h"
#include "core/series.h"
#include "platform/settings.h"

namespace ChartTestSupport {

namespace Plots = Quorvant::PanePaint;
using Quorvant::DrawOp;
using Quorvant::Graphics;
using Quorvant::NoValue;
using Quorvant::Series;

inline uint32_t Rgb(const DrawOp& op) { return op.color.rgb() & 0xFFFFFFu; }

inline std::vector<DrawOp> OpsOf(const Graphics& g, DrawOp::Kind kind) {
  std::vector<DrawOp> ops;
  for (const DrawOp& op : g.Recorded())
    if (op.kind == kind) ops.push_back(op);
  return ops;
}

inline std::vector<QString> TextsOf(const Graphics& g) {
  std::vector<QString> texts;
  for (const DrawOp& op : OpsOf(g, DrawOp::Text)) texts.push_back(op.text);
  return texts;
}

// The recorded text op with exactly this text; fails the test when there is none.
inline DrawOp TextOp(const Graphics& g, const QString& text) {
  for (const DrawOp& op : OpsOf(g, DrawOp::Text))
    if (op.text == text) return op;
  ADD_FAILURE() << "no text " << text.toStdString();
  return DrawOp{DrawOp::Text, {}, {}, {}, 1};
}

// A ramp of count values from first by step.
inline Series Ramp(size_t count, double first = 0, double step = 1) {
  Series s(count);
  for (size_t i = 0; i < count; ++i) s[i] = first + step * static_cast<double>(i);
  return s;
}

class ChartPlotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSaved = Platform::Settings::Get().Object();
    Platform::Settings::Get().Reset();
    View(0, 9, 10, 400);
  }
  void TearDown() override { Platform::Settings::Get().Reset(mSaved); }

  void View(int64_t start, int64_t end, double dayWidth, double graphWidth) {
    view.startIndex = start;
    view.endIndex = end;
    view.dayWidth = dayWidth;
    view.graphWidth = graphWidth;
  }
  static void DevMode(bool on) { Platform::Settings::Get().Set("devmode", on); }

  // Calls a pane renderer on the test's view (the view's own argument is left out).
  template <class F, class First, class... Args>
  void Run(F f, First&& first, Args&&... args) {
    if constexpr (std::is_invocable_v<F, const Quorvant::ChartView&, First, Args...>)
      f(view, std::forward<First>(first), std::forward<Args>(args)...);
    else
      f(std::forward<First>(first), view, std::forward<Args>(args)...);
  }

  // What draw paints on a white width x height image.
  static QImage Render(int width, int height, const std::function<void(Graphics&)>& draw) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Graphics g(&painter, width, height);
    draw(g);
    painter.end();
    return image;
  }
  static uint32_t PixelAt(const QImage& image, int x, int y) { return image.pixel(x, y) & 0xFFFFFFu; }

  Quorvant::ChartView view;

 private:
  Platform::Json mSaved;
};

}  // namespace ChartTestSupport
