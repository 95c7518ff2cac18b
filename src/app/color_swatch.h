#pragma once
// The colour swatch of the dialogs: its whole area filled with its colour and framed by
// a one-pixel black rectangle. It takes no keyboard focus and handles no input.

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

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor mColor = Qt::black;
};

}  // namespace Quorvant
