/*
 * Each request is recorded first, then answered from the front of its own queue, so answers must
 * be queued in the order the requests will come.
 */
#include "support/base/scripted_ui.h"

namespace TestSupport {

int ScriptedUi::Message(const Platform::MessageRequest& r) {
  messages.push_back(r);
  // Runs before the queue is read, so the hook can still queue this box's answer; a box opened
  // inside it takes the front answer first.
  if (whileOpen) whileOpen(r);
  // A default of 2 returns 2, one of -1 returns 0.
  if (buttonAnswers.empty()) return r.defaultButton < 0 ? 0 : r.defaultButton;
  int answer = buttonAnswers.front();
  buttonAnswers.pop_front();
  return answer;
}

std::optional<QColor> ScriptedUi::ChooseColor(const QColor& initial, const QString& title) {
  colors.push_back({initial, title});
  if (colorAnswers.empty()) return std::nullopt;
  auto answer = colorAnswers.front();
  colorAnswers.pop_front();
  return answer;
}

QString ScriptedUi::SaveFile(const Platform::SaveRequest& r) {
  saves.push_back(r);
  if (saveAnswers.empty()) return {};
  QString answer = saveAnswers.front();
  saveAnswers.pop_front();
  return r.Completed(answer);  // as the dialog hands a typed name back
}

bool ScriptedUi::OpenUrl(const QUrl& url) {
  urls.push_back(url);
  if (openAnswers.empty()) return true;
  const bool answer = openAnswers.front();
  openAnswers.pop_front();
  return answer;
}

ScopedScriptedUi::ScopedScriptedUi() {
  auto ui = std::make_unique<ScriptedUi>();
  // Taken before the move, which leaves ui null; the guard's operators reach the installed object
  // through it.
  mUi = ui.get();
  Platform::Ui::Install(std::move(ui));
}

ScopedScriptedUi::~ScopedScriptedUi() { Platform::Ui::Install(nullptr); }

}  // namespace TestSupport
