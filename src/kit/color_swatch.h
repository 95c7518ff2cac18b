#pragma once
// The colour swatch of the dialogs: its whole area filled with its colour and framed by
// a one-pixel black rectangle. It takes no keyboard focus; a mouse press on it raises
// Pressed, which a dialog may answer with a colour chooser.

#include <QColor>
#include <QWidget>

namespace Quorvant {

class ColorSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit ColorSwatch(QWidget* parent = nullptr);

  QColor Color() const { return mColor; }
  // Stores the colour and repaints (later, through the event loop).
  void SetColor(const QColor& color);

 signals:
  void Pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor mColor = Qt::black;
};

}  // namespace Quorvant
