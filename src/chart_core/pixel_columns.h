#pragma once
// Bars reduced to the canvas's pixel columns. The runs of bars that share a column follow
// the zoom, the scroll and the width alone, so they are worked out once for those and kept
// across paints. A pane's fills that follow from its bars are kept with everything they
// follow from, as the picture of the device pixels they set where that can be made, so a
// repaint with nothing changed lays the kept pixels. And a pane's strokes of one colour,
// a pixel wide each, handed to the painter as the rows they cover.

#include <QImage>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "chart_core/graphics.h"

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
// Everything a pane's fills follow from, compared bit for bit. A key reads the runs of
// values it is given where they lie, without copying them, until Own() copies them: a
// key that is kept beyond the paint that made it owns its values.
class FillKey {
 public:
  // kind names what the fills are of.
  explicit FillKey(std::string_view kind);
  // A copy owns its values.
  FillKey(const FillKey& other);
  FillKey& operator=(const FillKey& other);
  FillKey(FillKey&&) noexcept = default;
  FillKey& operator=(FillKey&&) noexcept = default;
  void Add(double value);
  void Add(const std::vector<double>& values);
  // Values lo..hi of values, those it holds, read where they lie until Own().
  void Add(const std::vector<double>& values, int64_t lo, int64_t hi);
  // Copies the values read where they lie, so that the key no longer refers to them.
  void Own();
  bool operator==(const FillKey& other) const;
  size_t Size() const;

 private:
  // count values from values, read after the first `at` words.
  struct Run {
    size_t at;
    const double* values;
    size_t count;
  };
  std::vector<uint64_t> mWords;
  std::vector<Run> mRuns;
  std::vector<double> mOwned;  // what the runs read once owned
};

// A pane's fills or drawing as kept: the pixels they set, or where those cannot be made a
// picture, the runs as the painter gets them (a drawing: nothing, it is drawn again).
struct KeptFills {
  FillKey key;
  std::optional<DevicePixels> pixels;
  std::vector<FillRun> runs;
  // Whether they were made: a key is only noted the first time it is seen, as a paint
  // right after a change (a scroll, say) is rarely the last with that key.
  bool made = false;
  // A drawing that blends, as it was drawn over the pixels under it, and the state
  // (colour, pen, font) it left its surface in.
  std::optional<BlendedPixels> blended = std::nullopt;
  std::shared_ptr<const Graphics> state = nullptr;
};

class PixelColumns {
 public:
  const std::vector<BarRun>& Runs(int64_t startIndex, double dayWidth, double offset, int64_t lo, int64_t hi);
  // Times runs were worked out rather than found kept.
  int64_t Made() const { return mMade; }
  // The fills kept for key, or null.
  KeptFills* FindFills(const FillKey& key);
  // Keeps fills, dropping the oldest beyond a few panes' worth.
  const KeptFills& KeepFills(KeptFills fills);
  // Times fills were made rather than found kept.
  int64_t FillsMade() const { return mFillsMade; }
  // A picture of the canvas's size to draw on before keeping what was drawn.
  QImage& Scratch() { return mScratch; }

 private:
  QImage mScratch;
  std::vector<KeptFills> mFills;  // the newest last
  int64_t mFillsMade = 0;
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

// Fills the runs make() gives on g, one after another as FillRects fills each (strokes:
// they are lines' column strokes, which the painter gets as PaintedStrokes gives them),
// or lays the pixels that sets where they can be made. On a surface that paints without
// recording they are kept with columns for key and g's
// placement from the second paint with a key on, and a later paint with the same key
// fills the kept ones without calling make(). g's colour is the last run's after.
void FillKept(Graphics& g, PixelColumns& columns, FillKey key, bool strokes,
              const std::function<std::vector<FillRun>()>& make);
// What is kept with columns for key and g's placement (added to key). Null the first time
// the key is seen, which notes it, and on a surface that records or does not paint.
const KeptFills* FindSeen(Graphics& g, PixelColumns& columns, FillKey& key);

// Whether keeping the pixels of a drawing of strokes strokes on g (lines, fills, outlines
// across the surface) costs less a paint than drawing them: laying follows the surface's
// device columns down its rows, drawing the strokes and the device pixels each stroke spans.
bool KeepingPays(const Graphics& g, double strokes);
// Draws draw(g) on g; on a surface that paints without recording, the pixels it sets are
// kept with columns for key and g's placement where they can be (from the second paint with
// a key on), and a later paint with the same key lays them without drawing and sets g's
// state with after(g) as draw leaves it.
void DrawKept(Graphics& g, PixelColumns& columns, FillKey key, const std::function<void(Graphics&)>& draw,
              const std::function<void(Graphics&)>& after);

}  // namespace Quorvant::PanePaint
