#pragma once
// Drawing surface of the chart's paint routines over QPainter. It keeps the state the
// routines rely on: one current colour for lines, fills and text, a pen size, a font
// (name, size in pixels, bold, italic) and anti-aliasing. Clip() hands out a child
// clipped to a rectangle with its origin at the rectangle's top-left corner; a child
// starts with a copy of its parent's state and changes it on its own.
// Every call can also be recorded, so tests can check what was drawn without pixels.

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QStaticText>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace Quorvant {

// A colour as the chart routines give it: 0xTTRRGGBB, where TT is the transparency
// (0 opaque, 255 invisible).
QColor ColorFromValue(uint32_t value);

// A picture and where its top-left corner goes.
struct PlacedPicture {
  const QImage* picture;
  double x, y;
};

struct DrawOp {
  enum Kind { Line, Rect, FillRect, RoundRect, FillRoundRect, Oval, FillOval, Polygon, FillPolygon, Text, Picture };
  Kind kind;
  QRectF rect;     // canvas coordinates; a line keeps its two points as topLeft/bottomRight
  QColor color;
  QString text;
  double penSize = 1;
};

// Fills of one colour, to be filled in the order given.
struct FillRun {
  QColor color;
  std::vector<QRectF> rects;
};

// The device pixels a surface's fills set, as a picture of those pixels (the rest left
// clear) whose top-left pixel lies at device pixel at, counted from the painter's origin.
struct DevicePixels {
  QImage picture;
  QPoint at;
  // The parts of picture that hold its set pixels, in its own pixels; what lies outside
  // them is clear and is not laid.
  std::vector<QRect> parts;
  // Where PackForLaying packed them: the bounds of the set pixels in each narrow column of
  // picture (within, in its pixels), whose rows lie one after another in packed from row
  // top on. They are laid in place of the parts.
  struct Strip {
    QRect within;
    int top;
  };
  QImage packed;
  std::vector<Strip> strips;
  // Where PackForLaying found every set pixel opaque: those pixels as runs of one colour,
  // down a column (down) or along a row, in the order they are written. A surface that
  // may write its picture's pixels itself copies them in place of any lay.
  struct Run {
    int x, y, length;
    QRgb colour;
  };
  std::vector<Run> runs;
  bool down = false;
};

// Packs a picture's set pixels for laying where laying them from their parts reads many
// clear pixels, as a line's pixels across a wide picture leave: the pixels of each strip
// lie together, so a lay reads little more than the set pixels, in the order it reads
// them. Left as it is where the parts cost less to lay. Where every set pixel is opaque,
// also makes the runs of one colour they fall into.
void PackForLaying(DevicePixels& pixels);

// The device pixels a surface's fills set, in bands of equal rows: each band's row, a
// picture one device pixel high from device column left (clear where no fill reaches),
// stands for every row of the band. Device pixels are counted from the painter's origin.
struct DeviceRows {
  struct Band {
    int top;
    int rows;
    QImage row;
    bool opaque;  // no pixel of the row left clear
  };
  int left = 0;
  std::vector<Band> bands;  // top to bottom, rows no fill reaches left out
};

// What a drawing did to a device's pixels within some areas, kept with the pixels it found
// there: laid where the same pixels lie under it again, the drawing's own pixels, whatever
// it blends.
struct BlendedPixels {
  struct Area {
    QRect pixels;        // device pixels
    QImage under, over;  // before and after the drawing
  };
  std::vector<Area> areas;
  // Device pixels kept, before and after.
  qsizetype Size() const;
};

// The parts of picture that hold every pixel not wholly clear: the bounds of those pixels
// in narrow columns, neighbours joined where one lay costs less than the clear pixels a
// joined part takes in. With opaque, none where a pixel is neither clear nor opaque.
std::optional<std::vector<QRect>> SetParts(const QImage& picture, bool opaque);

// The widths of a font's texts and their shaped forms, kept across paints.
struct FontTable;

// Told by a surface, before each call sets or reads pixels of the painter's device, which
// rows of device pixels the call may reach (top and bottom included; they may lie outside
// the device).
class RowWatch {
 public:
  virtual ~RowWatch() = default;
  virtual void Reaching(int top, int bottom) = 0;
};

class Graphics {
 public:
  // A surface painting through painter (not owned) over width x height pixels.
  Graphics(QPainter* painter, double width, double height);
  // A surface that only records (no pixels).
  Graphics(double width, double height);

  double Width() const { return mWidth; }
  double Height() const { return mHeight; }
  // Whether drawing reaches pixels; a surface that only records has none.
  bool Paints() const { return mPainter != nullptr; }
  // Device pixels per surface pixel of the painted device; 1 when nothing is painted.
  double DevicePixelRatio() const;

  std::unique_ptr<Graphics> Clip(double x, double y, double w, double h) const;

  // State.
  void SetColor(uint32_t value) { mColor = ColorFromValue(value); }
  void SetColor(const QColor& c) { mColor = c; }
  QColor Color() const { return mColor; }
  void SetPenSize(double size) { mPenSize = size; }
  double PenSize() const { return mPenSize; }
  void SetAntiAlias(bool on) { mAntiAlias = on; }
  bool AntiAlias() const { return mAntiAlias; }
  void SetFontName(const QString& name) {
    mFont.setFamily(name);
    mTable = nullptr;
  }
  QString FontName() const { return mFont.family(); }
  void SetFontSize(double pixels);
  double FontSize() const { return mFontSize; }
  void SetBold(bool on) {
    mFont.setBold(on);
    mTable = nullptr;
  }
  void SetItalic(bool on) {
    mFont.setItalic(on);
    mTable = nullptr;
  }
  const QFont& Font() const { return mFont; }
  // Colour, pen size, anti-aliasing and font as other has them.
  void SetStateOf(const Graphics& other);

  // Drawing, in this surface's coordinates.
  void DrawLine(double x1, double y1, double x2, double y2);
  // The lines as DrawLine draws each, in one call.
  void DrawLines(const std::vector<QLineF>& lines);
  void DrawRect(double x, double y, double w, double h);
  void FillRect(double x, double y, double w, double h);
  // The rectangles as DrawRect and FillRect draw each, with the state set once.
  void DrawRects(const std::vector<QRectF>& rects);
  void FillRects(const std::vector<QRectF>& rects);
  // The pixels the runs set when filled one after another by FillRects, each pixel taking
  // the colour of the last run that covers it: where every run is opaque, FillRects
  // fills whole device pixels for its rectangles and the clip lies on whole device pixels.
  // Empty elsewhere, and on a surface that records or does not paint.
  std::optional<DevicePixels> FillsAsPixels(const std::vector<FillRun>& runs) const;
  // The pixels FillsAsPixels gives for the runs, as bands of equal rows; empty where it
  // gives none or the rows fall into more than a few bands.
  std::optional<DeviceRows> FillsAsRows(const std::vector<FillRun>& runs) const;
  // Rectangles whose fills by FillRects set the pixels DrawLines sets for lines, where it
  // sets them as device pixels (a one-pixel pen, lines across or along the canvas, a
  // device that scales); empty elsewhere, and on a surface that records or does not paint.
  std::optional<std::vector<QRectF>> LinesAsFills(const std::vector<QLineF>& lines) const;
  // The pixels draw(surface) sets, drawn on a surface placed as this one over a clear
  // picture of the device's size (scratch, kept by the caller across calls): where every
  // pixel it sets takes an opaque colour, its clip lies on whole device pixels and the
  // device is a picture. Empty elsewhere, and on a surface that records or does not paint.
  std::optional<DevicePixels> DrawnAsPixels(QImage& scratch, const std::function<void(Graphics&)>& draw) const;
  // Lays pixels made by FillsAsPixels or DrawnAsPixels on this surface (or one placed
  // alike), with the same pixels as filling the runs or drawing them.
  void DrawDevicePixels(const DevicePixels& pixels);
  // draw(*this), keeping what it does to the device pixels within the rectangles of this
  // surface it is given, widened by a device pixel each way; it must set no pixel outside
  // them. Where the device is a picture of 32-bit pixels, opaque or premultiplied, that
  // the painter neither turns nor shears; empty elsewhere, and on a surface that records or does not paint (draw is
  // called all the same).
  std::optional<BlendedPixels> DrawBlended(const std::vector<QRectF>& within,
                                           const std::function<void(Graphics&)>& draw);
  // Lays what DrawBlended kept, where the device's pixels in its areas are those the
  // drawing found; false, nothing laid, elsewhere.
  bool LayBlended(const BlendedPixels& kept);
  // What decides where this surface's fills and lines land: its origin, clip and device
  // transform, its anti-aliasing and pen size.
  std::vector<double> Placement() const;
  // Whether this surface records its calls.
  bool Records() const { return mRecord != nullptr; }
  // From now on this surface and its later children tell watch (not owned; null: none)
  // the rows each call may reach before it reaches them.
  void WatchRows(RowWatch* watch) { mWatch = watch; }
  // From now on this surface and its later children may write the pixels of target, the
  // picture the painter paints on, themselves where they copy opaque pixels kept as runs:
  // bits is target's, taken before the painter opened on it. Null: none.
  void WritesInto(const QImage* target, uchar* bits) { mWritable = {target, bits}; }
  void DrawRoundRect(double x, double y, double w, double h, double arcW, double arcH);
  void FillRoundRect(double x, double y, double w, double h, double arcW, double arcH);
  void DrawOval(double x, double y, double w, double h);
  void FillOval(double x, double y, double w, double h);
  void DrawPolygon(const std::vector<QPointF>& points);
  void FillPolygon(const std::vector<QPointF>& points);
  // Text from its baseline at y; a positive wrap width wraps it at that width.
  void DrawText(const QString& text, double x, double y, double wrapWidth = 0);
  void DrawPicture(const QImage& picture, double x, double y);
  // The part of picture, laid at (0, 0), that covers area: whole device pixels of the
  // picture, copied one to one where the device's pixels are the picture's.
  void DrawPicturePart(const QImage& picture, const QRectF& area);
  // The pictures laid one after another as DrawPicture lays each, in one call.
  void DrawPictures(const std::vector<PlacedPicture>& pictures);
  // The picture of rows copies of row, a one-row picture, laid as DrawPicture lays it; the
  // picture keeps row's device pixel ratio.
  void DrawRepeatedRow(const QImage& row, double x, double y, int rows);

  // Metrics of the current font. A text's width is measured once per font and kept for
  // later calls, on any surface.
  double TextWidth(const QString& text) const;
  double TextHeight() const;
  double TextHeight(const QString& text, double wrapWidth) const;
  double TextAscent() const;

  // Recording: every call from now on, on this surface and its later children.
  void StartRecording();
  const std::vector<DrawOp>& Recorded() const;

 private:
  bool Ready(std::initializer_list<double> values) const;
  // Rows of the painter's coordinates, top and bottom, that a call may reach.
  struct Rows {
    double top, bottom;
    static Rows None() { return {HUGE_VAL, -HUGE_VAL}; }
    static Rows Of(const QRectF& r) { return None().With(r.top(), r.bottom()); }
    // These rows and a to b, either way round.
    Rows With(double a, double b) const { return {std::min({top, a, b}), std::max({bottom, a, b})}; }
  };
  // The rows the rectangles span where a watch is told of them; none elsewhere.
  Rows Spanned(const std::vector<QRectF>& rects) const;
  // Each call that sets pixels prepares the painter first, naming the rows it may reach.
  void Prepare(bool fill, Rows rows) const;
  // The clip and the hints of Prepare, for calls that take their colour directly.
  void PrepareArea(Rows rows) const;
  // Tells the watch of the rows reached within the clip, widened by the pen and the
  // painter's rounding.
  void Reaching(Rows rows) const;
  // Rows of device pixels, counted from the painter's origin.
  void ReachingDevice(int top, int bottom) const;
  // The rows of rects, device pixels counted from dy.
  void ReachingDevice(const std::vector<QRect>& rects, int dy) const;
  // The rows a call's points reach with the pen, in the painter's coordinates.
  Rows Stroked(double top, double bottom) const { return {top - mPenSize - 1, bottom + mPenSize + 1}; }
  // Whether the painter's device only moves by whole pixels: one device pixel a pixel.
  bool TranslatesOnly() const;
  // Whether lines and outlines of the pen are placed on the middle of the pixels that
  // hold their points, so that they lie where they lie at one device pixel a pixel.
  bool CentresPen() const;
  // line (painter coordinates) and the outline of r (this surface's) where the pen draws them.
  QLineF Placed(const QLineF& line) const;
  QRectF PlacedOutline(const QRectF& r) const;
  // The device's scale where it scales both ways alike, moved by whole device pixels,
  // without anti-aliasing (a HiDPI screen); 0 elsewhere.
  double DeviceScale() const;
  // draw() with the painter placed on the device's own pixels, counted from its origin.
  template <class Draw>
  void OnDevicePixels(Draw draw) const;
  // The picture the painter paints on, where it is one of 32-bit pixels and the device
  // neither turns nor shears; null elsewhere.
  const QImage* BlendTarget() const;
  // Each run's rectangles as FillRects hands them to the painter, in device pixels within
  // the clip, with the run's colour: where FillsAsPixels can make their pixels.
  bool DeviceFills(const std::vector<FillRun>& runs, std::vector<std::pair<QRect, QRgb>>& fills,
                   QRect& bounds) const;
  // Fills rects, device pixels from the painter's origin, with the brush set.
  void FillDevicePixels(std::vector<QRect>& rects) const;
  // Device pixels per pixel where FillRects fills whole device pixels on this surface
  // (1 on a device that only moves by whole pixels), else 0.
  double WholeDeviceScale() const;
  // On a device that scales, a one-pixel pen's lines (painter coordinates) across and
  // along the canvas and the outlines of rects (this surface's) as the device pixels of
  // the pixels the pen sets at one device pixel a pixel. The lines left are those drawn
  // otherwise; false, nothing drawn, on other devices and pens.
  bool LinesAsDevicePixels(std::vector<QLineF>& lines) const;
  bool OutlinesAsDevicePixels(const std::vector<QRectF>& rects) const;
  FontTable& Table() const;
  // The text shaped once in the current font, where the painter lays it at at exactly as
  // it draws the text itself; null elsewhere.
  const QStaticText* Shaped(const QString& text, QPointF at) const;
  // Lines of text, each fitting within width, shaped once in the current font, where the
  // painter lays them from topLeft exactly as it draws them in a box of that width; null
  // elsewhere.
  const QStaticText* ShapedLines(const QString& text, QPointF topLeft, double width) const;
  // Whether a text shaped once is laid as the painter draws it from topLeft, its first
  // baseline at baseline.
  bool ShapesPlaceAt(QPointF topLeft, double baseline) const;
  void Record(DrawOp::Kind kind, const QRectF& rect, const QString& text = {}) const;
  QRectF ToCanvas(const QRectF& r) const { return r.translated(mOrigin); }
  // r on the canvas, shrunk so that the pen's outline lies inside it.
  QRectF Outline(const QRectF& r) const {
    const double inset = mPenSize / 2;
    return ToCanvas(QRectF(r.x() + inset, r.y() + inset, r.width() - mPenSize, r.height() - mPenSize));
  }
  // The finite ones of rects, each recorded as kind.
  std::vector<QRectF> Admit(const std::vector<QRectF>& rects, DrawOp::Kind kind) const;

  QPainter* mPainter = nullptr;
  double mWidth = 0;
  double mHeight = 0;
  QPointF mOrigin;    // of this surface, in the painter's coordinates
  QRectF mClip;       // in the painter's coordinates
  QColor mColor = Qt::black;
  double mPenSize = 1;
  bool mAntiAlias = false;
  QFont mFont;
  double mFontSize = 12;
  std::shared_ptr<std::vector<DrawOp>> mRecord;
  // What is kept of mFont across paints; found again after a font change.
  mutable FontTable* mTable = nullptr;
  mutable uint64_t mTableEpoch = 0;
  // The clip last given to the painter, shared by a surface and its children, which
  // paint through the same painter: a call on the same clip as the one before does not
  // set it again.
  std::shared_ptr<std::optional<QRectF>> mPainterClip;
  RowWatch* mWatch = nullptr;
  struct Writable {
    const QImage* target = nullptr;
    uchar* bits = nullptr;
  } mWritable;
  // Writes the runs of pixels into the painter's device itself, where it may; false,
  // nothing written, elsewhere.
  bool WriteRuns(const DevicePixels& pixels) const;
};

}  // namespace Quorvant
