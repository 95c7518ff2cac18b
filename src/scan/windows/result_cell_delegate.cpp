/*
 * Draws a result cell in layers: a background chosen by a rule, then the style's own item drawing
 * with the text on top. The background rule is asked through PaintOf and the optional text rule by
 * paint itself, both after HeldRow has checked that the cell lies inside a ScanResultModel. Arrow
 * cells are measured by PlaceArrow and served by ScaledPicture, which keeps its pixmaps between
 * paints in mutable members, since paint is const.
 */
#include "scan/windows/result_cell_delegate.h"

#include <QApplication>
#include <QPainter>
#include <QPaintDevice>
#include <QStyle>

#include <cmath>

#include "core/scale_picture.h"
#include "scan/windows/scan_result_model.h"

namespace Quorvant {

// For a 100 by 20 cell, a 10 by 40 picture and a ratio of 1.5, the height is 30 device pixels, the
// width 30 / 40 * 10 = 7.5, cut to 7, and the left edge (100 - 7 / 1.5) / 2, about 47.7 cell
// units.
ArrowPlacement PlaceArrow(QSizeF cell, QSize picture, qreal devicePixelRatio) {
  ArrowPlacement place;
  // The form !(x > 0) refuses a NaN as well. The 0 by 0 size returned here makes ScaledPicture
  // give nullptr, so no arrow is drawn.
  if (picture.width() < 1 || picture.height() < 1 || !(cell.height() > 0) || !(devicePixelRatio > 0)) return place;
  const double height = cell.height() * devicePixelRatio;
  // The division first, as the picture's proportion of the height.
  const double width = height / picture.height() * picture.width();
  constexpr double kLargest = 32767;
  // The limit is applied before the cast, because converting a double beyond the range of int is
  // undefined.
  place.size = QSize(static_cast<int>(std::trunc(std::min(width, kLargest))),
                     static_cast<int>(std::trunc(std::min(height, kLargest))));
  place.at = QPointF((cell.width() - place.size.width() / devicePixelRatio) * 0.5, 0);
  return place;
}

ResultCellDelegate::ResultCellDelegate(Rule rule, QObject* parent)
    : QStyledItemDelegate(parent), mRule(std::move(rule)) {}

const ScanResultModel* ResultCellDelegate::HeldRow(const QModelIndex& index) {
  const auto* model = qobject_cast<const ScanResultModel*>(index.model());
  if (!model || index.row() < 0 || index.row() >= model->Count() || index.column() < 0 ||
      index.column() >= model->ColumnCount())
    return nullptr;
  return model;
}

CellPaint ResultCellDelegate::PaintOf(const QModelIndex& index) const {
  const ScanResultModel* model = HeldRow(index);
  if (!model || !mRule) return {};
  return mRule(*model, index.row(), index.column());
}

// The pointer leads into mScaled, so it holds only until the next call, which may replace the
// entry or move the vector's storage.
const QPixmap* ResultCellDelegate::ScaledPicture(PicturePtr (*picture)(), QSize size, qreal devicePixelRatio) const {
  if (size.width() < 1 || size.height() < 1) return nullptr;
  for (const Scaled& kept : mScaled) {
    if (kept.picture == picture && kept.size == size && kept.devicePixelRatio == devicePixelRatio)
      return &kept.pixmap;
  }
  const PicturePtr source = picture();
  if (!source || source->isNull()) return nullptr;
  Scaled made{picture, size, devicePixelRatio, QPixmap::fromImage(ScalePicture(*source, size.width(), size.height()))};
  // Without the ratio, drawPixmap would take the device pixels for cell units and draw the arrow
  // too large on a scaled screen.
  made.pixmap.setDevicePixelRatio(devicePixelRatio);
  ++mScalings;
  // One size per picture is kept: the rows of a list share their height.
  for (Scaled& kept : mScaled) {
    if (kept.picture == picture) {
      kept = std::move(made);
      return &kept.pixmap;
    }
  }
  mScaled.push_back(std::move(made));
  return &mScaled.back().pixmap;
}

void ResultCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  const CellPaint cell = PaintOf(index);
  const ScanResultModel* model = mTextRule ? HeldRow(index) : nullptr;
  const std::optional<QColor> text =
      model ? mTextRule(*model, index.row(), index.column(), option.state.testFlag(QStyle::State_Selected))
            : std::nullopt;
  if (cell.kind == CellPaint::Kind::List && !text) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem opt = option;
  initStyleOption(&opt, index);
  if (text) {
    // Both roles are set because the style chooses between them by the selected state.
    opt.palette.setColor(QPalette::Text, *text);
    opt.palette.setColor(QPalette::HighlightedText, *text);
  }
  QStyle* style = opt.widget ? opt.widget->style() : QApplication::style();
  if (cell.kind == CellPaint::Kind::List) {
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    return;
  }
  // The painted background is the cell's own: no highlight, no shade of the list's.
  opt.state &= ~QStyle::State_Selected;
  opt.backgroundBrush = QBrush();
  const QRect rect = opt.rect;
  painter->save();
  painter->fillRect(rect, cell.kind == CellPaint::Kind::Fill ? QBrush(cell.fill) : opt.palette.base());
  if (cell.kind == CellPaint::Kind::Picture && cell.picture) {
    const PicturePtr source = cell.picture();
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1;
    if (source && !source->isNull()) {
      const ArrowPlacement place = PlaceArrow(QSizeF(rect.size()), source->size(), ratio);
      if (const QPixmap* arrow = ScaledPicture(cell.picture, place.size, ratio))
        painter->drawPixmap(QPointF(rect.topLeft()) + place.at, *arrow);
    }
  }
  painter->restore();
  // Drawn last, so that the text lies over the fill or arrow; the cleared state and brush keep the
  // style from covering them.
  style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
}

}  // namespace Quorvant
