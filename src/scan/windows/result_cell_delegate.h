#pragma once
// The painting of a scanner result list's cells. A rule of the list says what each cell
// shows beneath its text: the list's own background, a fill of one colour, or an arrow
// picture on the list's base colour. A painted cell (a fill or an arrow) stands for the
// list's background, so it looks the same on a selected row: the selection highlight
// does not cover it. Its text is drawn over it as on an unselected row.
//
// An arrow is scaled to the row's height in its own proportions and centred across the
// cell on its top edge (PlaceArrow). Each picture is scaled once per row height and kept,
// not at every paint.
//
// A list may also choose its cells' text colours (SetTextRule): a colour given replaces
// the list's own, on a selected row as on the others.
//
//   auto* cells = new ResultCellDelegate(&MyCellPaint, list);
//   list->setItemDelegate(cells);

#include <QColor>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>
#include <vector>

#include "platform/pictures.h"

namespace Quorvant {

class ScanResultModel;

// What a cell shows beneath its text.
struct CellPaint {
  enum class Kind { List, Fill, Picture };
  Kind kind = Kind::List;
  QColor fill;                           // Fill: opaque
  PicturePtr (*picture)() = nullptr;     // Picture: its accessor (src/platform/pictures.h)

  static CellPaint Filled(QColor colour) { return {Kind::Fill, colour, nullptr}; }
  static CellPaint Arrow(PicturePtr (*accessor)()) { return {Kind::Picture, QColor(), accessor}; }
  bool operator==(const CellPaint&) const = default;
};

// Where an arrow stands in a cell of that size: its height the cell's, its width the
// picture's proportion of it, both truncated to whole device pixels; drawn at the cell's
// top edge and centred across it, the half pixel kept (negative where the cell is the
// narrower). The size is in device pixels, the point in the cell's own units.
struct ArrowPlacement {
  QSize size{0, 0};
  QPointF at;
};
ArrowPlacement PlaceArrow(QSizeF cell, QSize picture, qreal devicePixelRatio = 1);

class ResultCellDelegate : public QStyledItemDelegate {
 public:
  // The rule is asked only for rows the model holds; it reads the model and changes
  // nothing.
  using Rule = std::function<CellPaint(const ScanResultModel& model, int row, int column)>;

  // The text colour of a cell, or none for the list's own; asked like the rule.
  using TextRule = std::function<std::optional<QColor>(const ScanResultModel& model, int row, int column,
                                                       bool selected)>;

  ResultCellDelegate(Rule rule, QObject* parent);
  void SetTextRule(TextRule rule) { mTextRule = std::move(rule); }

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  // What the rule gives for a cell of the list's model (the list's background for a
  // model of another kind or a row it does not hold).
  CellPaint PaintOf(const QModelIndex& index) const;
  // How many times a picture has been scaled so far.
  int Scalings() const { return mScalings; }

 private:
  struct Scaled {
    PicturePtr (*picture)() = nullptr;
    QSize size;
    qreal devicePixelRatio = 1;
    QPixmap pixmap;
  };
  // The picture at that size, scaled when it was last kept at another; nullptr when the
  // picture is missing or the size is empty.
  const QPixmap* ScaledPicture(PicturePtr (*picture)(), QSize size, qreal devicePixelRatio) const;

  // The model of a cell whose row it holds, else nullptr.
  static const ScanResultModel* HeldRow(const QModelIndex& index);

  Rule mRule;
  TextRule mTextRule;
  mutable std::vector<Scaled> mScaled;
  mutable int mScalings = 0;
};

}  // namespace Quorvant
