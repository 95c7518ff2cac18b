#pragma once
// The chart's drawing canvas. It only translates Qt's events into the chart's canvas
// handlers (canChart_Paint, canChart_MouseDown, ...), with canvas pixels from its top-left
// corner and the wheel in whole notches, and keeps no chart state of its own.

#include <QWidget>

class QuorvantChart;

class ChartCanvas : public QWidget {
  Q_OBJECT

 public:
  ChartCanvas(QuorvantChart* chart, QWidget* parent);

  // Whether the press being handled is a contextual (right-button) click.
  bool IsContextualClick() const { return mContextualClick; }
  // Ends the press being followed: its moves are no drags and its release is not handed on.
  void EndPress() { mPressed = false; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QuorvantChart* mChart;
  // A left press that the chart took: its moves are drags until its release.
  bool mPressed = false;
  bool mContextualClick = false;
  // What the wheel turned since its last whole notch, per axis; cleared on leaving.
  int64_t mWheelTurnedX = 0;
  int64_t mWheelTurnedY = 0;
};
