#pragma once
// A drawing canvas of the main window's tool bars. It hands its paint and pointer events
// to the window's handlers in canvas pixels; a press answered true is followed by the
// release handler. It keeps no state of its own.

#include <QWidget>
#include <functional>
#include <vector>

namespace Quorvant {

class Graphics;

class BarCanvas : public QWidget {
  Q_OBJECT

 public:
  explicit BarCanvas(QWidget* parent);

  std::function<void(Graphics&, const std::vector<QRect>&)> Paint;
  std::function<void(int64_t, int64_t)> MouseMove;
  std::function<void()> MouseExit;
  std::function<bool(int64_t, int64_t)> MouseDown;
  std::function<void(int64_t, int64_t)> MouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool mPressed = false;
};

}  // namespace Quorvant
