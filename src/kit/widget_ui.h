#pragma once
// The program's dialogs service: Qt's message box (plain text only), colour dialog, save
// dialog and the desktop's URL opener.

#include <QFileDialog>
#include <QMessageBox>
#include <memory>

#include "platform/ui.h"

namespace Quorvant {

class WidgetUi : public Platform::Ui {
 public:
  int Message(const Platform::MessageRequest& request) override;
  std::optional<QColor> ChooseColor(const QColor& initial, const QString& title) override;
  QString SaveFile(const Platform::SaveRequest& request) override;
  bool OpenUrl(const QUrl& url) override;

  // The box a request is shown in; its buttons stand in the request's order. Its text and
  // explanation are shown as given, each in a read-only view that wraps at word boundaries
  // and a run without one anywhere, and copies what is selected of the text itself. A text
  // longer than a text view lays out is cut as a view cuts it. The views are the box's
  // "boxText" and "boxExplanation".
  static std::unique_ptr<QMessageBox> BuildMessageBox(const Platform::MessageRequest& request);
  // The save dialog of a request: it asks before replacing a file and adds the request's
  // suffix to a name typed without one.
  static std::unique_ptr<QFileDialog> BuildSaveDialog(const Platform::SaveRequest& request);
};

}  // namespace Quorvant
