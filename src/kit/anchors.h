#pragma once
// Anchoring of child controls to the edges of their container, laid out in design
// coordinates. Each child keeps its design distance to every edge it is anchored to: a
// child anchored left and right stretches with the container's width, one anchored only
// right keeps its width and its distance to the right edge (top and bottom alike). The
// helper watches the container's resize events and places the children again.

#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

namespace Quorvant {

class Anchors : public QObject {
  Q_OBJECT

 public:
  enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8, AllEdges = Left | Top | Right | Bottom };

  // designSize: the container's size in the design the children's geometry refers to.
  Anchors(QWidget* container, QSize designSize);

  // Places child at its design geometry for the container's present size.
  void Add(QWidget* child, QRect design, int edges);
  // Places every anchored child for the container's present size.
  void Apply();
  // Moves a child's design left edge by dx and widens its design width by dWidth (a divider
  // drag), then places it again; later resizes keep the change.
  void Shift(QWidget* child, int dx, int dWidth);

  // The geometry of a child designed at design with the edges, in a container of size.
  static QRect Place(QRect design, int edges, QSize designSize, QSize size);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  struct Entry {
    QWidget* child;
    QRect design;
    int edges;
  };
  QWidget* mContainer;
  QSize mDesignSize;
  std::vector<Entry> mEntries;
};

}  // namespace Quorvant
