/*
 * Sends the static dialog calls to the one Ui object held by Installed, which begins as a SilentUi
 * that shows nothing. Install destroys the object it replaces, so a reference from Get must not be
 * kept across it.
 */
#include "platform/ui.h"

#include <QFileInfo>

namespace Platform {
namespace {

class SilentUi : public Ui {
 public:
  // A request with no default button (-1) is answered with index 0, so the result is never
  // negative.
  int Message(const MessageRequest& r) override { return r.defaultButton < 0 ? 0 : r.defaultButton; }
  std::optional<QColor> ChooseColor(const QColor&, const QString&) override { return std::nullopt; }
  QString SaveFile(const SaveRequest&) override { return {}; }
  bool OpenUrl(const QUrl&) override { return false; }
};

// Built on first use, so Get has an object to return even before Install is called.
std::unique_ptr<Ui>& Installed() {
  static std::unique_ptr<Ui> ui = std::make_unique<SilentUi>();
  return ui;
}

}  // namespace

QString SaveRequest::Completed(const QString& chosen) const {
  // With the default suffix "png", "chart" becomes "chart.png", but "chart.v2" already has the
  // suffix "v2" and stays as it is.
  if (chosen.isEmpty() || defaultSuffix.isEmpty() || !QFileInfo(chosen).suffix().isEmpty()) return chosen;
  return chosen + QLatin1Char('.') + defaultSuffix;
}

Ui& Ui::Get() { return *Installed(); }

void Ui::Install(std::unique_ptr<Ui> ui) {
  Installed() = ui ? std::move(ui) : std::make_unique<SilentUi>();
}

void Ui::Show(MessageIcon icon, const QString& title, const QString& text) {
  MessageRequest r;
  r.icon = icon;
  r.title = title;
  r.text = text;
  Get().Message(r);
}

bool Ui::AskYesNo(MessageIcon icon, const QString& title, const QString& text) {
  MessageRequest r;
  r.icon = icon;
  r.title = title;
  r.text = text;
  r.buttons = {QStringLiteral("Yes"), QStringLiteral("No")};
  // This also makes SilentUi answer the question with Yes.
  r.defaultButton = 0;
  r.cancelButton = 1;
  return Get().Message(r) == 0;
}

}  // namespace Platform
