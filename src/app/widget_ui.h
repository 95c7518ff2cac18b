#pragma once
// The program's dialogs service: Qt's message box (plain text only), colour dialog, save
// dialog and the desktop's URL opener.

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

  // The box a request is shown in; its buttons stand in the request's order.
  static std::unique_ptr<QMessageBox> BuildMessageBox(const Platform::MessageRequest& request);
};

}  // namespace Quorvant
