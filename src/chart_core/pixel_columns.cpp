#include "chart_core/pixel_columns.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "chart_core/quorvant_chart_plot_support.h"

namespace Quorvant::PanePaint {

namespace {
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
uint64_t Bits(double v) {
  uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  return bits;
}
}  // namespace

FillKey::FillKey(std::string_view kind) {
  for (const char c : kind) mWords.push_back(static_cast<unsigned char>(c));
  mWords.push_back(0);
}

void FillKey::Add(double value) { mWords.push_back(Bits(value)); }

namespace {
// The bits of values first..first + count, after the words already there.
void AddBits(std::vector<uint64_t>& words, const double* first, size_t count) {
  static_assert(sizeof(double) == sizeof(uint64_t));
  const size_t at = words.size();
  words.resize(at + count);
  if (count > 0) std::memcpy(words.data() + at, first, count * sizeof(double));
}
}  // namespace

void FillKey::Add(const std::vector<double>& values) {
  mWords.push_back(values.size());
  AddBits(mWords, values.data(), values.size());
}

void FillKey::Add(const std::vector<double>& values, int64_t lo, int64_t hi) {
  lo = std::max<int64_t>(lo, 0);
  hi = std::min<int64_t>(hi, static_cast<int64_t>(values.size()) - 1);
  mWords.push_back(static_cast<uint64_t>(lo));
  mWords.push_back(static_cast<uint64_t>(hi));
  if (lo <= hi) mRuns.push_back({mWords.size(), values.data() + lo, static_cast<size_t>(hi - lo + 1)});
}

FillKey::FillKey(const FillKey& other) : mWords(other.mWords), mRuns(other.mRuns) { Own(); }

FillKey& FillKey::operator=(const FillKey& other) {
  if (this != &other) {
    mWords = other.mWords;
    mRuns = other.mRuns;
    Own();
  }
  return *this;
}

void FillKey::Own() {
  const double* begin = mOwned.data();
  const double* end = begin + mOwned.size();
  if (std::all_of(mRuns.begin(), mRuns.end(),
                  [&](const Run& run) {
                    return !std::less<>()(run.values, begin) && !std::less<>()(end, run.values + run.count);
                  }))
    return;  // already owned
  size_t count = 0;
  for (const Run& run : mRuns) count += run.count;
  std::vector<double> owned(count);
  double* to = owned.data();
  for (Run& run : mRuns) {
    std::copy_n(run.values, run.count, to);
    run.values = to;
    to += run.count;
  }
  mOwned = std::move(owned);
}

bool FillKey::operator==(const FillKey& other) const {
  if (mWords != other.mWords || mRuns.size() != other.mRuns.size()) return false;
  for (size_t i = 0; i < mRuns.size(); ++i) {
    const Run &a = mRuns[i], &b = other.mRuns[i];
    if (a.at != b.at || a.count != b.count) return false;
    if (a.values != b.values && std::memcmp(a.values, b.values, a.count * sizeof(double)) != 0) return false;
  }
  return true;
}

size_t FillKey::Size() const {
  size_t size = mWords.size();
  for (const Run& run : mRuns) size += run.count;
  return size;
}

KeptFills* PixelColumns::FindFills(const FillKey& key) {
  for (KeptFills& kept : mFills)
    if (kept.key == key) return &kept;
  return nullptr;
}

const KeptFills& PixelColumns::KeepFills(KeptFills fills) {
  fills.key.Own();
  // A few panes' worth: bounded in count and in the pictures' pixels.
  constexpr size_t kKept = 16;
  constexpr qsizetype kPixels = 16 << 20;
  const auto pixels = [](const KeptFills& f) {
    const auto of = [](const QImage& picture) { return static_cast<qsizetype>(picture.width()) * picture.height(); };
    // A run takes the room of four pixels.
    const auto runs = [](const DevicePixels& p) { return static_cast<qsizetype>(p.runs.size()) * 4; };
    return (f.pixels ? of(f.pixels->picture) + of(f.pixels->packed) + runs(*f.pixels) : 0) +
           (f.blended ? f.blended->Size() : 0);
  };
  // What was noted or kept for the same key gives way.
  mFills.erase(std::remove_if(mFills.begin(), mFills.end(), [&](const KeptFills& f) { return f.key == fills.key; }),
               mFills.end());
  qsizetype held = pixels(fills);
  for (const KeptFills& kept : mFills) held += pixels(kept);
  while (!mFills.empty() && (mFills.size() >= kKept || held > kPixels)) {
    held -= pixels(mFills.front());
    mFills.erase(mFills.begin());
  }
  if (fills.made) ++mFillsMade;
  mFills.push_back(std::move(fills));
  return mFills.back();
}

const std::vector<BarRun>& PixelColumns::Runs(int64_t startIndex, double dayWidth, double offset, int64_t lo,
                                              int64_t hi) {
  for (const Entry& e : mEntries)
    if (e.startIndex == startIndex && Same(e.dayWidth, dayWidth) && Same(e.offset, offset) && e.lo == lo &&
        e.hi == hi)
      return e.runs;
  constexpr size_t kKept = 8;
  if (mEntries.size() >= kKept) mEntries.erase(mEntries.begin());
  mEntries.push_back(Entry{startIndex, dayWidth, offset, lo, hi, {}});
  ++mMade;
  std::vector<BarRun>& runs = mEntries.back().runs;
  const auto x = [&](int64_t bar) { return static_cast<double>(bar - startIndex) * dayWidth + 1 + offset; };
  if (lo > hi || !std::isfinite(x(lo)) || !std::isfinite(x(hi))) return runs;
  // Where x does not rise, each bar stands alone.
  const bool rises = dayWidth > 0;
  for (int64_t bar = lo; bar <= hi; ++bar) {
    const int64_t column = PixelOf(x(bar));
    if (runs.empty() || runs.back().column != column || !rises)
      runs.push_back(BarRun{column, bar, bar});
    else
      runs.back().last = bar;
  }
  return runs;
}

std::vector<QRectF> StrokesAsRows(const std::vector<QRectF>& strokes) {
  if (strokes.empty()) return strokes;
  // Whole pixels, a pixel wide, columns rising, and rows within a span a table holds.
  constexpr double kRowSpan = 1 << 16;
  double top = strokes.front().top(), bottom = strokes.front().bottom();
  for (size_t i = 0; i < strokes.size(); ++i) {
    const QRectF& s = strokes[i];
    if (s.width() != 1 || std::trunc(s.x()) != s.x() || std::trunc(s.y()) != s.y() ||
        std::trunc(s.height()) != s.height() || !(s.height() >= 0) || !(std::fabs(s.x()) < kRowSpan * kRowSpan) ||
        (i > 0 && !(s.x() > strokes[i - 1].x())))
      return strokes;
    top = std::min(top, s.top());
    bottom = std::max(bottom, s.bottom());
  }
  if (!(bottom - top <= kRowSpan)) return strokes;
  const auto base = static_cast<int64_t>(top);
  // The column each row's stretch began in, for rows in a stretch.
  std::vector<int64_t> began(static_cast<size_t>(bottom - top), 0);
  std::vector<QRectF> rows;
  rows.reserve(strokes.size());
  const auto end = [&](int64_t from, int64_t to, int64_t column) {
    for (int64_t row = from; row < to; ++row) {
      const auto left = static_cast<double>(began[static_cast<size_t>(row - base)]);
      const double width = static_cast<double>(column) - left, y = static_cast<double>(row);
      if (!rows.empty() && rows.back().x() == left && rows.back().width() == width && rows.back().bottom() == y)
        rows.back().setBottom(y + 1);
      else
        rows.emplace_back(left, y, width, 1);
    }
  };
  const auto begin = [&](int64_t from, int64_t to, int64_t column) {
    for (int64_t row = from; row < to; ++row) began[static_cast<size_t>(row - base)] = column;
  };
  int64_t column = 0, t = 0, b = 0;  // the stroke before
  bool before = false;
  for (const QRectF& s : strokes) {
    const auto x = static_cast<int64_t>(s.x()), st = static_cast<int64_t>(s.top()),
               sb = static_cast<int64_t>(s.bottom());
    if (before && x == column + 1) {
      // Rows of the stroke before that this one does not cover end; rows it alone covers begin.
      end(t, std::min(b, st), x);
      end(std::max(t, sb), b, x);
      begin(st, std::min(sb, t), x);
      begin(std::max(st, b), sb, x);
    } else {
      if (before) end(t, b, column + 1);
      begin(st, sb, x);
    }
    column = x;
    t = st;
    b = sb;
    before = true;
  }
  end(t, b, column + 1);
  return rows;
}

std::vector<QRectF> OpaqueStrokesAsColumns(const std::vector<QRectF>& strokes) {
  if (strokes.empty()) return {};
  const double width = strokes.front().width();
  constexpr double kLimit = 1 << 30;
  if (!(width >= 1 && width <= 99) || std::trunc(width) != width) return {};
  std::vector<QRectF> columns;
  columns.reserve(strokes.size() + static_cast<size_t>(width));
  for (size_t i = 0; i < strokes.size(); ++i) {
    const QRectF& s = strokes[i];
    if (s.width() != width || std::trunc(s.x()) != s.x() || std::trunc(s.y()) != s.y() ||
        std::trunc(s.height()) != s.height() || !(s.height() >= 0) || !(std::fabs(s.x()) < kLimit) ||
        (i > 0 && !(s.x() > strokes[i - 1].x())))
      return {};
    if (s.height() == 0) continue;  // no pixels
    for (double x = s.x(); x < s.right(); ++x) {
      // A column this stroke shares lies among the last few, which hold columns left to right.
      QRectF* same = nullptr;
      for (size_t k = columns.size(); k > 0 && columns[k - 1].x() >= x; --k)
        if (columns[k - 1].x() == x) same = &columns[k - 1];
      if (!same) {
        if (!columns.empty() && columns.back().x() > x) return {};
        columns.emplace_back(x, s.y(), 1, s.height());
      } else if (s.top() <= same->bottom() && same->top() <= s.bottom()) {
        same->setTop(std::min(same->top(), s.top()));
        same->setBottom(std::max(same->bottom(), s.bottom()));
      } else {
        return {};
      }
    }
  }
  return columns;
}

std::vector<QRectF> PaintedStrokes(const std::vector<QRectF>& strokes, bool opaque) {
  if (strokes.empty()) return strokes;
  if (strokes.front().width() == 1) return StrokesAsRows(strokes);
  if (!opaque) return strokes;
  const std::vector<QRectF> columns = OpaqueStrokesAsColumns(strokes);
  return columns.empty() ? strokes : StrokesAsRows(columns);
}

namespace {
// Whether the runs' rectangles cover at least a sixteenth of the rectangle bounding them
// all (overlaps counted each time), so that a picture of their bounds costs less to make
// and lay than filling them.
bool Dense(const std::vector<FillRun>& runs) {
  double covered = 0;
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  for (const FillRun& run : runs)
    for (const QRectF& r : run.rects) {
      const double w = std::fabs(r.width()), h = std::fabs(r.height());
      const double x = std::min(r.x(), r.x() + r.width()), y = std::min(r.y(), r.y() + r.height());
      // Empty or not finite: nothing a picture would hold.
      if (!(w > 0 && h > 0 && std::isfinite(x + w) && std::isfinite(y + h))) continue;
      covered += w * h;
      left = std::min(left, x);
      top = std::min(top, y);
      right = std::max(right, x + w);
      bottom = std::max(bottom, y + h);
    }
  return covered > 0 && (right - left) * (bottom - top) <= 16 * covered;
}
}  // namespace

void FillKept(Graphics& g, PixelColumns& columns, FillKey key, bool strokes,
              const std::function<std::vector<FillRun>()>& make) {
  const auto fill = [&](const std::vector<FillRun>& runs, bool painted) {
    for (const FillRun& run : runs) {
      g.SetColor(run.color);
      g.FillRects(strokes && !painted && g.Paints() ? PaintedStrokes(run.rects, run.color.alpha() == 255) : run.rects);
    }
  };
  const auto lay = [&](const DevicePixels& pixels, const std::vector<FillRun>& runs) {
    g.DrawDevicePixels(pixels);
    if (!runs.empty()) g.SetColor(runs.back().color);
  };
  if (!g.Paints() || g.Records()) {
    fill(make(), false);
    return;
  }
  const KeptFills* kept = FindSeen(g, columns, key);
  if (!kept) {
    // Laid as the pixels they set where those fill a fair share of their bounds: the
    // painter then fills no rectangle row by row, which is most of the cost of a pane's
    // narrow strokes and bars.
    const std::vector<FillRun> runs = make();
    if (const std::optional<DevicePixels> pixels = Dense(runs) ? g.FillsAsPixels(runs) : std::nullopt)
      lay(*pixels, runs);
    else
      fill(runs, false);
    return;
  }
  if (!kept->made) {
    KeptFills made{std::move(key), std::nullopt, make(), true};
    made.pixels = g.FillsAsPixels(made.runs);
    if (made.pixels) {
      PackForLaying(*made.pixels);
      // The colour is all a paint reads of the runs then.
      for (FillRun& run : made.runs) run.rects = {};
    } else if (strokes) {
      for (FillRun& run : made.runs) run.rects = PaintedStrokes(run.rects, run.color.alpha() == 255);
    }
    kept = &columns.KeepFills(std::move(made));
  }
  if (!kept->pixels) {
    fill(kept->runs, true);
    return;
  }
  lay(*kept->pixels, kept->runs);
}

bool KeepingPays(const Graphics& g, double strokes) {
  // What one stroke costs the painter, in pixels laid from a kept picture.
  constexpr double kStrokePixels = 300;
  // The kept pixels of strokes are written a run a device column: a lay follows the device
  // columns down the surface's rows, and a stroke spans as many more device pixels, so the
  // device pixel ratio weighs both alike.
  return strokes * kStrokePixels >= g.Width() * g.Height();
}

const KeptFills* FindSeen(Graphics& g, PixelColumns& columns, FillKey& key) {
  if (!g.Paints() || g.Records()) return nullptr;
  key.Add(g.Placement());
  const KeptFills* kept = columns.FindFills(key);
  if (!kept) columns.KeepFills(KeptFills{key, std::nullopt, {}, false});
  return kept;
}

void DrawKept(Graphics& g, PixelColumns& columns, FillKey key, const std::function<void(Graphics&)>& draw,
              const std::function<void(Graphics&)>& after) {
  const KeptFills* kept = FindSeen(g, columns, key);
  if (!kept) {
    draw(g);
    return;
  }
  if (!kept->made) {
    std::optional<DevicePixels> pixels = g.DrawnAsPixels(columns.Scratch(), draw);
    if (pixels) PackForLaying(*pixels);
    kept = &columns.KeepFills(KeptFills{std::move(key), std::move(pixels), {}, true});
  }
  if (!kept->pixels) {
    draw(g);
    return;
  }
  g.DrawDevicePixels(*kept->pixels);
  after(g);
}

}  // namespace Quorvant::PanePaint
