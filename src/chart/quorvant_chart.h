#pragma once
// The interactive chart placed once in the main window. It owns what is charted (the
// security, its period series, the pane list, the overlays and the nine drawing lists),
// the zoom and scroll bar, the view (Quorvant::ChartView: the period series, the visible
// bars, the last calculation with its pane bands, the dividers) and the child controls.
// Its operations change fields and ask the canvas to repaint later; only canChart_Paint
// draws. The view is the one geometry that painting, the mouse handlers and the hit tests
// all ask.
//
// Its events are Qt signals; the host connects at most one slot to each.

#include <QDateTime>
#include <QImage>
#include <QRegion>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chart_core/chart_item.h"
#include "chart_core/chart_layout.h"
#include "chart_core/chart_view.h"
#include "chart_core/drawing_drag.h"
#include "chart_core/drawing_hits.h"
#include "chart_core/drawing_selection.h"
#include "chart_core/indicator_item.h"
#include "chart_core/kept_layer.h"
#include "core/security.h"
#include "platform/settings.h"
#include "store/drawing_items.h"

class QAction;
class QComboBox;
class QMenu;
class QPushButton;
class QScrollBar;
class ChartCanvas;

namespace Quorvant {
class Anchors;
class Graphics;
namespace PanePaint {
class OverlayLines;
struct PriceLayers;
}  // namespace PanePaint
}  // namespace Quorvant

class QuorvantChart : public QWidget {
  Q_OBJECT

 public:
  explicit QuorvantChart(QWidget* parent = nullptr);
  ~QuorvantChart() override;

  // Design size of the control; the children are anchored within it.
  static constexpr int kDesignWidth = 374;
  static constexpr int kDesignHeight = 300;

  // Child controls.
  ChartCanvas* canChart() const { return mCanChart; }
  QScrollBar* scrollDays() const { return mScrollDays; }
  QComboBox* comPeriod() const { return mComPeriod; }

  // Pane list, top to bottom; the array itself, never a copy. Writing it recalculates
  // and repaints and raises nothing.
  const Quorvant::ChartItemListPtr& ChartItems() const { return mChartItems; }
  void SetChartItems(Quorvant::ChartItemListPtr items);

  // Overlays; writing stores the array itself and repaints.
  const IndicatorListPtr& Indicators() const { return mIndicators; }
  void SetIndicators(IndicatorListPtr indicators);
  // A record of Indicators() was changed in place: the price panes draw it anew.
  void IndicatorsChanged();
  // A drawing of the lists was changed in place: the price panes draw it anew.
  void DrawingsChanged();

  // The charted daily series, or null. Writing charts it: null, or a security with bars.
  const Quorvant::SecurityPtr& Security() const { return mSecurity; }
  void SetSecurity(Quorvant::SecurityPtr security);

  // Bars in the visible window, at least 10.
  int64_t ZoomDays() const { return mZoomDays; }
  void SetZoomDays(int64_t days);

  // Layers; every setter repaints, also when the value does not change.
  bool TrendlinesVisible() const { return mTrendlinesVisible; }
  void SetTrendlinesVisible(bool visible);
  bool GainRulersVisible() const { return mGainRulersVisible; }
  void SetGainRulersVisible(bool visible);
  bool NotesVisible() const { return mNotesVisible; }
  void SetNotesVisible(bool visible);
  bool CrosshairVisible() const { return mCrosshairVisible; }
  void SetCrosshairVisible(bool visible);

  // The selected period row of comPeriod: 0 daily, 1 weekly, 2 monthly. Code that selects
  // a period sets the row here, which runs the popup's change handler as a user's choice does.
  int PeriodRow() const;
  void SetPeriodRow(int row);

  // Whether the host has connected a handler to the named event ("ChartLayoutChanged").
  bool IsEventImplemented(const QString& name) const;

  // Canvas handlers, called by canChart with canvas pixels.
  // areas: the parts of the canvas to paint; none, all of it.
  virtual void canChart_Paint(ChartCanvas* canvas, Quorvant::Graphics& g, const std::vector<QRect>& areas);
  // The parts of the canvas the repaints asked for since the last paint; none when they
  // asked for all of it.
  const QRegion& RequestedArea() const { return mRequestedArea; }

  virtual bool canChart_ConstructContextualMenu(ChartCanvas* canvas, QMenu* base, int64_t x, int64_t y);
  virtual bool canChart_ContextualMenuAction(ChartCanvas* canvas, QAction* chosen);
  virtual bool canChart_MouseDown(ChartCanvas* canvas, int64_t x, int64_t y);
  virtual void canChart_MouseUp(ChartCanvas* canvas, int64_t x, int64_t y);
  virtual void canChart_MouseDrag(ChartCanvas* canvas, int64_t x, int64_t y);
  virtual void canChart_DoubleClick(ChartCanvas* canvas, int64_t x, int64_t y);
  virtual void canChart_MouseMove(ChartCanvas* canvas, int64_t x, int64_t y);
  virtual void canChart_MouseExit(ChartCanvas* canvas);
  // Deltas in whole wheel steps, positive downward (toward the user). Never consumes.
  virtual bool canChart_MouseWheel(ChartCanvas* canvas, int64_t x, int64_t y, int64_t deltaX, int64_t deltaY);
  virtual void cmdZoomIn_Action(QPushButton* button);
  virtual void cmdZoomOut_Action(QPushButton* button);
  virtual void scrollDays_ValueChanged(QScrollBar* bar);
  virtual void comPeriod_Change(QComboBox* popup);
  // Once, when the control first opens with its window.
  virtual void Event_Open();

  // Panes.
  virtual void AddChart(const std::string& type);
  void RemoveChart(int64_t index);
  void MoveChartDivider(int64_t index, int64_t delta);

  // Drawing tools and lists.
  virtual void AddGainRuler();
  virtual void AddText(bool unused);
  virtual void AddTrendLine(bool horizontal);
  virtual void RemoveAllGainRulers();
  virtual void RemoveAllNotes();
  virtual void RemoveAllTrendlines();
  virtual void RemoveGainRuler(int64_t index);
  virtual void RemoveNote(int64_t index);
  virtual void RemoveTrendline(int64_t index);
  // Each writes the charted security's three lists of its kind through the drawing store;
  // false when a file could not be written (the store has said so). Nothing charted or no
  // store: nothing to write, true.
  bool SaveTrendlines();
  bool SaveGainRulers();
  bool SaveNotes();

  // The canvas as its paint draws it now, below a white band as tall as the brand logo.
  QImage Snapshot();
  // Asks for a PNG file and writes Snapshot() to it; a failed write is shown, naming the file.
  void TakeSnapshot();

  // Overlays and templates.
  virtual void AppendIndicator(Platform::Json item);
  virtual void RemoveIndicator(int64_t index);
  virtual void RemoveTemplate(int64_t index);

  // The series of every pane for the charted period.
  virtual void CalculateData();
  virtual void RefreshRQC();
  // Repaints the whole picture at the next paint: for a host whose change the chart does
  // not see itself (a setting, developer mode). The paint covers every pixel, so the
  // background is never erased first, whatever eraseBackground says.
  void Invalidate(bool eraseBackground = false);

  // Price and pixel conversions on the price panes, over the visible bars and the bands
  // of the last paint. A price difference becomes a signed length in pixels; a canvas row
  // becomes the price it stands for. std::logic_error before the first calculation.
  double CandlesticksValueToPixels(double difference) const;
  double HeikinAshiValueToPixels(double difference) const;
  double TrendCandlesValueToPixels(double difference) const;
  double YToCandlesticksScale(int64_t y) const;
  double YToHeikinAshiScale(int64_t y) const;
  double YToTrendCandlesScale(int64_t y) const;

  // Hit tests of the drawings of the period shown, at canvas (x, y). Each looks only in the
  // first price pane (candlesticks, Heikin-Ashi, trend candles, in this order) whose band
  // holds y, and only while the bar under x is at most the last visible bar; it tries the items newest
  // first and returns the first within reach, the list's own item (a point as a handle that
  // keeps its item alive), or null. A hit sets the pane flags to its pane; a miss keeps
  // them. The index, set to -1 first, gets the item's place in its list. Reaches are
  // vertical, measured on that pane's scale: 10 pixels, 15 for notes.
  std::shared_ptr<Quorvant::TrendlineItem> SelectTrendlineAt(int64_t x, int64_t y, int64_t& index);
  // An end point of a sloped trendline on the bar under x.
  std::shared_ptr<Quorvant::DrawingPoint> SelectTrendlinePointAt(int64_t x, int64_t y);
  std::shared_ptr<Quorvant::DrawingPoint> SelectGainRulerPointAt(int64_t x, int64_t y);
  // A gain ruler whose bars (both ends included) hold the bar under x.
  std::shared_ptr<Quorvant::GainRulerItem> SelectGainRulerAt(int64_t x, int64_t y, int64_t& index);
  // A note anchored on the bar under x or up to ten bars left of it.
  std::shared_ptr<Quorvant::NoteItem> SelectNoteAt(int64_t x, int64_t y, int64_t& index);

  // The read-out beside a pointer at canvas (x, y) (Quorvant::ReadOutText): the title, the
  // date of the bar under x and the lines of every pane at that bar, joined by "\n". Empty
  // off the first candlestick and trend-candle pane, outside the bar's low-to-high range,
  // or while a trendline or gain-ruler tool is armed or a trendline or its end point is
  // selected. Reads the last paint's geometry, the last calculation and the settings;
  // changes nothing.
  QString ReadOutText(int64_t x, int64_t y) const;

  // "Mar 5" for a packed date yyyymmdd; the year is not shown.
  static QString formatDate(int64_t date);
  // "Jan" to "Dec" for 1 to 12, else empty.
  static QString monthName(int64_t month);
  // 0x22FFFFFF (white) on a dark background colour, else 0x22000000 (black).
  virtual uint32_t TextColorFor(uint32_t background);

  // Zoom steps and the scroll bar for the period series and the zoom.
  void actionZoomIn();
  void actionZoomOut();
  void setScrollbar();
  void SetSecurityPeriod();
  // The visible bars from the bar count, the zoom and the scroll bar; the paint handler
  // calls it first on every paint. No bars: nothing changes.
  void UpdateVisibleWindow();

  // Drawing lists of the charted security, one per kind and period: the lists themselves.
  Quorvant::TrendlineList& TrendLinesDaily() { return mTrendLinesDaily; }
  const Quorvant::TrendlineList& TrendLinesDaily() const { return mTrendLinesDaily; }
  Quorvant::TrendlineList& TrendLinesWeekly() { return mTrendLinesWeekly; }
  const Quorvant::TrendlineList& TrendLinesWeekly() const { return mTrendLinesWeekly; }
  Quorvant::TrendlineList& TrendLinesMonthly() { return mTrendLinesMonthly; }
  const Quorvant::TrendlineList& TrendLinesMonthly() const { return mTrendLinesMonthly; }
  Quorvant::GainRulerList& GainRulersDaily() { return mGainRulersDaily; }
  const Quorvant::GainRulerList& GainRulersDaily() const { return mGainRulersDaily; }
  Quorvant::GainRulerList& GainRulersWeekly() { return mGainRulersWeekly; }
  const Quorvant::GainRulerList& GainRulersWeekly() const { return mGainRulersWeekly; }
  Quorvant::GainRulerList& GainRulersMonthly() { return mGainRulersMonthly; }
  const Quorvant::GainRulerList& GainRulersMonthly() const { return mGainRulersMonthly; }
  Quorvant::NoteList& NotesDaily() { return mNotesDaily; }
  const Quorvant::NoteList& NotesDaily() const { return mNotesDaily; }
  Quorvant::NoteList& NotesWeekly() { return mNotesWeekly; }
  const Quorvant::NoteList& NotesWeekly() const { return mNotesWeekly; }
  Quorvant::NoteList& NotesMonthly() { return mNotesMonthly; }
  const Quorvant::NoteList& NotesMonthly() const { return mNotesMonthly; }

  bool Weekly() const { return mView.weekly; }
  bool Monthly() const { return mView.monthly; }
  // The charted security's last bar is recent (read by the paint's data warning).
  bool DataUpToDate() const { return mDataUpToDate; }

  // What is shown and where: the period series, the visible bars, the pane bands and
  // the dividers; set by the paint.
  const Quorvant::ChartView& View() const { return mView; }

  // What the last presses selected, which the drag, the release, the double-click and the
  // chart's menu act on: the drawings (a point as a handle that keeps its item alive),
  // their places in the shown period's lists (-1 for none), the pane of the drawing hit
  // last or placed, and the drag's reference.
  const std::shared_ptr<Quorvant::TrendlineItem>& SelectedTrendline() const { return mSelection.line; }
  const std::shared_ptr<Quorvant::GainRulerItem>& SelectedGainRuler() const { return mSelection.ruler; }
  const std::shared_ptr<Quorvant::NoteItem>& SelectedNote() const { return mSelection.note; }
  const std::shared_ptr<Quorvant::DrawingPoint>& SelectedPoint() const { return mSelection.point; }
  const std::shared_ptr<Quorvant::DrawingPoint>& SelectedGainRulerPoint() const { return mSelection.rulerPoint; }
  int64_t SelectedTrendlineIndex() const { return mSelection.lineIndex; }
  int64_t SelectedGainRulerIndex() const { return mSelection.rulerIndex; }
  int64_t SelectedNoteIndex() const { return mSelection.noteIndex; }
  const Quorvant::DrawingDrag& DragReference() const { return mSelection.drag; }
  const Quorvant::DrawingHits::PaneFlags& SelectedPane() const { return mSelection.pane; }

  // Armed drawing tool; the drawing editor clears them.
  bool AddingTrendline() const { return mAddingTrendline; }
  bool AddingHTrendline() const { return mAddingHTrendline; }
  bool AddingGainRuler() const { return mAddingGainRuler; }
  bool AddingNote() const { return mAddingNote; }
  bool MoveChart() const { return mMoveChart; }
  bool MoveBusy() const { return mMoveBusy; }
  // Last pointer position on the canvas; -1 each once the pointer has left.
  int64_t PointerX() const { return mPointerX; }
  int64_t PointerY() const { return mPointerY; }
  // The read-out beside the pointer, empty while none shows, and its box's top left (kept
  // from the last read-out).
  const QString& LegendText() const { return mLegendStr; }
  int64_t LegendX() const { return mLegendX; }
  int64_t LegendY() const { return mLegendY; }
  // The pane and the divider under the pointer, -1 for none: what the chart's menu and
  // the divider drag act on.
  int64_t ChartIndex() const { return mChartIndex; }
  int64_t DividerIndex() const { return mDividerIndex; }
  // Diagnostic counters: repaints asked for, and paints that drew the panes anew.
  int64_t RepaintRequests() const { return mRepaintRequests; }
  int64_t PanesPaints() const { return mPanesPaints; }

 signals:
  void AddedTrendline();
  void AddedGainRuler();
  void AddedNote();
  // The double-click switched the crosshair on or off.
  void CrosshairSwitched();
  // The chart's own pane array, after a pane was added, removed, moved or resized.
  void ChartLayoutChanged(Quorvant::ChartItemListPtr layout);
  void SaveTemplate(Quorvant::ChartItemListPtr layout);
  void RemovedTemplate();
  void ViewSecurityData();
  void BackTestSecurity();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // What a repaint request spoils. A paint asked for with only SpoiledPointer draws the
  // crosshair and the read-out box over its last picture of the panes; every other change
  // of what the panes show marks the layout or the data.
  enum Spoiled { SpoiledPointer = 1, SpoiledLayout = 2, SpoiledData = 4, SpoiledAll = 7 };
  void Repaint(int spoiled = SpoiledAll);

  // Context-menu commands that do more than one call. The index comes from the item's tag.
  // A pane moves one place (step -1 up, +1 down) when it and its neighbour exist.
  void MovePane(int64_t index, int64_t step);
  // The overlay's own dialog on the record itself; nothing for another type or no record.
  void EditIndicator(int64_t index);
  // Edit and Remove act on the selected drawing of the period shown; nothing without one.
  void EditSelectedTrendline();
  void EditSelectedGainRuler();
  void EditSelectedNote();
  void RemoveSelectedTrendline();
  void RemoveSelectedGainRuler();
  void RemoveSelectedNote();
  // Remove All asks first; only Yes empties the period's list.
  void AskRemoveAllTrendlines();
  void AskRemoveAllGainRulers();
  void AskRemoveAllNotes();

  // Pointer: the pane and the divider under row y (mChartIndex, mDividerIndex), and the cursor.
  void HitTestPanes(int64_t y);
  void SetCanvasCursor(Qt::CursorShape shape);

  void CreateControls();
  // Whether a last bar dated lastDate (yyyymmdd) is recent at now.
  static bool IsUpToDate(int64_t lastDate, const QDateTime& now);
  int64_t BarCount() const;
  void LoadDrawings();

  using PriceKind = Quorvant::PriceKind;
  using PriceScale = Quorvant::PriceScale;

  // Drawing editing: the press, the drag and the release on the canvas.
  //
  // The press records what the gesture works on in mSelection, which the drag and the
  // release read; the double-click and the chart's menu act on what the last press left:
  // the line, ruler and note references (the last left press), and the three indexes (set
  // by every right-click to the drawings under the pointer, -1 where none).
  //
  // The lists of the period shown; null for a period row other than 0, 1 and 2.
  Quorvant::TrendlineList* ShownTrendlines();
  Quorvant::GainRulerList* ShownGainRulers();
  Quorvant::NoteList* ShownNotes();
  // What the five references and three indexes hold goes: the drawings they named are
  // gone or no longer shown. A gesture in progress ends without its release.
  void ClearSelection();

  // Press branches; each gives the press's result.
  bool PressContextual(int64_t x, int64_t y);
  // With no tool armed: Quorvant::PickUp on the view and the lists shown.
  bool PressSelect(int64_t x, int64_t y);
  // The armed tools (Quorvant::TrendlineTool, GainRulerTool, NoteTool) place on the pane
  // ToolPane chose and add the new drawing to the period's list.
  bool PressTrendlineTool(int64_t bar, int64_t y);
  bool PressGainRulerTool(int64_t bar, int64_t y);
  bool PressNoteTool(int64_t bar, int64_t y);
  // The pane a tool press places on: the price pane under y, or where none holds y the
  // pane of the last tool press or hit; the flags are set to it.
  PriceKind ToolPane(int64_t y);
  // The style of a new line from the settings key ("lasttline", "lastgruler"), each member
  // "000000" and 1 when missing.
  static void TakeLastStyle(const char* key, Quorvant::LineItem& item);

  // The drag of the divider or the chart. bar: the pointer's bar capped at the last visible bar.
  void DragView(int64_t x, int64_t y, int64_t bar);

  // Release: a new sloped trendline or gain ruler is kept (and saved) or dropped.
  void FinishTrendline();
  void FinishGainRuler();
  // A dialog opened by the double-click has closed: the gesture of its press is over,
  // and neither a drag nor a release of it follows.
  void EndGestureTakenByDialog();

  // Painting: the paint pass and its frame (header, geometry, pane stack, crosshair).
  // Sections of one paint pass, in their order. The pass writes the geometry fields
  // (mView: the visible bars, the horizontal geometry, the dividers and the pane bands);
  // the pane routines only read them.
  void PaintPass(Quorvant::Graphics& g, const std::vector<QRect>& areas);
  // Everything below the pointer layer: background, header, timeline and panes.
  void PaintPanesLayer(Quorvant::Graphics& g, bool devMode);
  // Background, header and timeline, with the geometry; false where no panes follow.
  // With rowsLaid, the background and the timeline's grid are on g already.
  bool PaintBackdrop(Quorvant::Graphics& g, int64_t& scaleWidth, bool rowsLaid = false);
  // The same laid onto the panes picture of a canvas width x height from the kept picture
  // of them, where the last paint showed the same; false where it laid nothing.
  // With later, the rows are handed back for laying as the paint reaches them.
  bool LayBackdrop(double width, double height, int64_t& scaleWidth, std::vector<const uchar*>* later = nullptr);
  // The background and the timeline's grid laid into the panes picture as rows of their
  // pixels (made into rows, which later's rows point into), after LayBackdrop found
  // nothing to lay; false where it laid nothing.
  bool LayBackdropRows(double width, double height, std::optional<Quorvant::DeviceRows>& rows,
                       std::vector<const uchar*>* later);
  // The panes layer into the panes picture, on the kept backdrop; with along, the picture
  // is copied onto canvas as the panes are painted, all of it by the end.
  // shown: whether canvas shows the picture, as drawn so far where the paint failed.
  void PaintPanesPicture(Quorvant::Graphics& canvas, bool devMode, bool along, bool& shown);
  // Over the panes: the crosshair, the read-out box and the stale-data badge.
  void PaintPointerLayer(Quorvant::Graphics& g);
  // Whether the last picture of the panes can stand for this paint on g.
  bool PanesPictureFits(const Quorvant::Graphics& g, bool devMode) const;
  // The canvas pixels the pointer layer covers on a canvas of width x height.
  QRegion PointerLayerArea(double width, double height) const;
  // Whether the next paint lays the picture and the pointer layer only.
  bool PointerAreaRepaints() const;
  // The header band with the pieces the view lays out.
  void PaintHeader(Quorvant::Graphics& g) const;
  // The visible bars and the horizontal geometry; gives the label column's width.
  int64_t PaintGeometry(Quorvant::Graphics& g);
  // paneDone(bottom) after each pane, with the pane's bottom row.
  void PaintPaneStack(Quorvant::Graphics& g, int64_t scaleWidth, bool devMode,
                      const std::function<void(int64_t)>& paneDone = {});
  // One pane by its kind: range, scale, clip and plot.
  void PaintPane(Quorvant::Graphics& g, size_t pane, int64_t top, int64_t bottom, int64_t scaleWidth, bool devMode);
  void PaintCrosshair(Quorvant::Graphics& g) const;
  // The read-out box on a canvas width wide; left takes its x, mLegendX moved to the
  // pointer's left where the box would pass the edge.
  QRectF ReadOutBox(double width, int64_t* left = nullptr) const;
  void PaintReadOutBox(Quorvant::Graphics& g);
  void PaintDataWarning(Quorvant::Graphics& g) const;
  // The candlestick and trend-candle scales, with the tags of the shown period's horizontal
  // trendlines while trendlines are shown (Quorvant::PanePaint draws the other panes).
  void printCandlesticksScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t labelWidth,
                              double minimum, double maximum);
  void printTrendCandlesScale(Quorvant::Graphics& g, int64_t top, int64_t bottom, int64_t labelWidth,
                              double minimum, double maximum);

  // The price panes (Quorvant::PanePaint draws them) with the overlays and the drawings
  // shown.
  void plotCandlesticks(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                        const Quorvant::Series& open, const Quorvant::Series& high, const Quorvant::Series& low,
                        const Quorvant::Series& close) const;
  void plotHeikinAshi(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                      const Quorvant::Series& haOpen, const Quorvant::Series& haHigh, const Quorvant::Series& haLow,
                      const Quorvant::Series& haClose) const;
  void plotTrendCandles(Quorvant::Graphics& g, int64_t labelWidth, double lowest, double highest,
                        const Quorvant::Series& open, const Quorvant::Series& high, const Quorvant::Series& low,
                        const Quorvant::Series& close, const Quorvant::Series& trend) const;
  // What the price panes draw over their candles: the overlays, and the shown period's
  // list of each drawing kind that is shown.
  Quorvant::PanePaint::PriceLayers ShownPriceLayers() const;

  // Model.
  // Drawing lists of the charted security, one per kind and period.
  Quorvant::TrendlineList mTrendLinesDaily, mTrendLinesWeekly, mTrendLinesMonthly;
  Quorvant::GainRulerList mGainRulersDaily, mGainRulersWeekly, mGainRulersMonthly;
  Quorvant::NoteList mNotesDaily, mNotesWeekly, mNotesMonthly;
  bool mDataUpToDate = false;
  bool mAddingTrendline = false;
  bool mAddingHTrendline = false;
  bool mAddingGainRuler = false;
  bool mAddingNote = false;
  bool mMoveChart = false;
  bool mMoveBusy = false;
  int64_t mPointerX = 0;
  int64_t mPointerY = 0;

  Quorvant::ChartItemListPtr mChartItems;
  IndicatorListPtr mIndicators;
  bool mTrendlinesVisible = true;
  bool mGainRulersVisible = true;
  bool mNotesVisible = true;
  bool mCrosshairVisible = false;

  // View.
  Quorvant::SecurityPtr mSecurity;
  int64_t mZoomDays = 150;
  int64_t mZoomDiff = 0;  // the signed zoom change while one zoom step runs, else 0
  Quorvant::ChartView mView;

  // Interaction. The pane and the divider under the pointer, -1 for none; a press before
  // the first move finds no divider to drag.
  int64_t mChartIndex = 0;
  int64_t mDividerIndex = -1;
  QString mLegendStr;
  int64_t mLegendX = 0;
  int64_t mLegendY = 0;
  // The read-out box last worked out, with what it follows from.
  struct KeptReadOutBox {
    QString text;
    int64_t x = 0, y = 0;
    double width = -1;
    QRectF box;
  };
  mutable KeptReadOutBox mReadOutBox;
  // What the presses selected: the drawings, their places in the shown period's lists,
  // the pane of the drawing hit last or placed, and the drag's reference.
  Quorvant::DrawingSelection mSelection;
  // What the accepted press of the gesture in progress picked up or started: the release
  // saves that kind or finishes that drawing, whatever tool is armed by then. UnsavedNote:
  // a new note whose save at the press failed and was told; the release saves nothing.
  enum class Gesture { None, Trendline, GainRuler, Note, UnsavedNote, NewTrendline, NewGainRuler };
  Gesture mGesture = Gesture::None;

  // Overlay lines of earlier paints, reused while their inputs hold the same values.
  mutable std::shared_ptr<Quorvant::PanePaint::OverlayLines> mOverlayLines;

  // Repaint bookkeeping.
  int mSpoiled = SpoiledAll;
  // The panes as the last full paint drew them, with the developer mode they were drawn in.
  QImage mPanesPicture;
  // Background, header and timeline as the last paint drew them.
  Quorvant::KeptLayer mBackdrop;
  bool mPanesDevMode = false;
  bool mPanesValid = false;
  int64_t mPanesPaints = 0;
  int64_t mRepaintRequests = 0;
  // Where the last paint drew the pointer layer, and what repaints asked for since.
  QRegion mPointerArea;
  QRegion mRequestedArea;
  bool mOpened = false;

  // Children.
  ChartCanvas* mCanChart = nullptr;
  QPushButton* mCmdZoomIn = nullptr;
  QPushButton* mCmdZoomOut = nullptr;
  QScrollBar* mScrollDays = nullptr;
  QComboBox* mComPeriod = nullptr;
  Quorvant::Anchors* mAnchors = nullptr;
};
