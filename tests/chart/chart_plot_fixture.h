#pragma once
// The pane routine tests: a chart whose geometry fields are set through the probe, a
// recording surface or one over a white QImage, settings emptied around each test, and
// filters over what was recorded.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <utility>
#include <vector>

#include "chart_core/graphics.h"
#include "chart_fixture.h"
#include "core/series.h"
#include "platform/settings.h"

namespace ChartTestSupport {

using Probe = QuorvantChartProbe;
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

class ChartPlotTest : public ChartTest {
 protected:
  void SetUp() override {
    mSaved = Platform::Settings::Get().Object();
    Platform::Settings::Get().Reset();
    View(0, 9, 10, 400);
  }
  void TearDown() override {
    Platform::Settings::Get().Reset(mSaved);
    ChartTest::TearDown();
  }

  void View(int64_t start, int64_t end, double dayWidth, double graphWidth) {
    chart.mStartIndex = start;
    chart.mEndIndex = end;
    Probe::DayWidth(chart) = dayWidth;
    Probe::GraphWidth(chart) = graphWidth;
  }
  static void DevMode(bool on) { Platform::Settings::Get().Set("devmode", on); }

  // Calls a private routine of the chart through the probe's member pointer.
  template <class Member, class... Args>
  void Run(Member member, Args&&... args) {
    (chart.*member)(std::forward<Args>(args)...);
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

 private:
  Platform::Json mSaved;
};

}  // namespace ChartTestSupport
