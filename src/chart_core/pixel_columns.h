#pragma once
// Bars reduced to the canvas's pixel columns. The runs of bars that share a column follow
// the zoom, the scroll and the width alone, so they are worked out once for those and kept
// across paints; the values of a run are read afresh in each paint. And a pane's strokes
// of one colour, a pixel wide each, handed to the painter as the rows they cover.

#include <QRectF>
#include <cstdint>
#include <vector>

namespace Quorvant::PanePaint {

// Bars first..last, which share the pixel column column.
struct BarRun {
  int64_t column;
  int64_t first;
  int64_t last;
};

// The runs of bars lo..hi where bar b lies at x(b) = ((b - startIndex) * dayWidth + 1) + offset
// and belongs to the pixel column holding x(b); where x does not rise (dayWidth not
// positive) each bar is a run of its own. A few recent answers are kept. Empty where x is
// not finite at lo or hi or lo > hi.
class PixelColumns {
 public:
  const std::vector<BarRun>& Runs(int64_t startIndex, double dayWidth, double offset, int64_t lo, int64_t hi);
  // Times runs were worked out rather than found kept.
  int64_t Made() const { return mMade; }

 private:
  struct Entry {
    int64_t startIndex;
    double dayWidth;
    double offset;
    int64_t lo, hi;
    std::vector<BarRun> runs;
  };
  std::vector<Entry> mEntries;  // the newest last
  int64_t mMade = 0;
};

// Strokes on whole pixels, one pixel wide each, from left to right in distinct columns,
// as rectangles on whole pixels covering the same pixels once each: a row's stretch
// across neighbouring columns in one rectangle, and stretches of equal ends on
// neighbouring rows in one. Strokes of another shape come back as they are.
std::vector<QRectF> StrokesAsRows(const std::vector<QRectF>& strokes);
// Strokes on whole pixels of one width, from left to right, in an opaque colour, where
// neighbours overlap: the pixels they cover as one stroke a pixel wide per column. Empty
// where they are of another shape or a column's pixels are not one run.
std::vector<QRectF> OpaqueStrokesAsColumns(const std::vector<QRectF>& strokes);
// A line's column strokes as the painter gets them: the same pixels in fewer and smaller
// rectangles where the strokes allow it, else the strokes.
std::vector<QRectF> PaintedStrokes(const std::vector<QRectF>& strokes, bool opaque);

}  // namespace Quorvant::PanePaint
