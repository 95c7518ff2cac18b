/*
 * Keeps the design rectangle of each child and computes its geometry from it again when the
 * container is resized. Place starts from the design and not from the present geometry, so
 * rounding or clamping in one resize does not carry over into the next. Shift therefore changes
 * the stored design itself.
 */
#include "kit/anchors.h"

#include <QEvent>
#include <QWidget>

namespace Quorvant {

Anchors::Anchors(QWidget* container, QSize designSize)
    : QObject(container), mContainer(container), mDesignSize(designSize) {
  container->installEventFilter(this);
}

void Anchors::Add(QWidget* child, QRect design, int edges) {
  mEntries.push_back({child, design, edges});
  child->setGeometry(Place(design, edges, mDesignSize, mContainer->size()));
}

void Anchors::Apply() {
  for (const Entry& e : mEntries) e.child->setGeometry(Place(e.design, e.edges, mDesignSize, mContainer->size()));
}

void Anchors::Shift(QWidget* child, int dx, int dWidth) {
  for (Entry& e : mEntries) {
    if (e.child != child) continue;
    e.design.translate(dx, 0);
    e.design.setWidth(e.design.width() + dWidth);
    child->setGeometry(Place(e.design, e.edges, mDesignSize, mContainer->size()));
  }
}

QRect Anchors::Place(QRect design, int edges, QSize designSize, QSize size) {
  // One axis: the near edge, the extent and the far distance of the design.
  auto axis = [](int pos, int extent, int designTotal, int total, bool nearEdge, bool farEdge) {
    const int farDistance = designTotal - (pos + extent);
    if (nearEdge && farEdge) return std::pair{pos, total - farDistance - pos};
    // In a design 378 wide, a child at 238 with width 120 has a far distance of 20. In a container
    // 478 wide it moves to 478 - 20 - 120 = 338.
    if (farEdge) return std::pair{total - farDistance - extent, extent};
    return std::pair{pos, extent};
  };
  const auto [x, w] = axis(design.x(), design.width(), designSize.width(), size.width(), edges & Left, edges & Right);
  const auto [y, h] = axis(design.y(), design.height(), designSize.height(), size.height(), edges & Top, edges & Bottom);
  // A stretched child in a container smaller than its two margins would get a negative extent, so
  // it stops at zero.
  return QRect(x, y, std::max(0, w), std::max(0, h));
}

bool Anchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == mContainer && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace Quorvant
