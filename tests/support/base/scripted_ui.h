#pragma once
// A Ui for tests: records every request and answers from queues the test fills.
// An empty queue answers with the default button, no colour, no file and an opened address.
// A save answer comes back as the dialog returns a typed name: with the request's suffix.

#include <deque>
#include <functional>
#include <vector>

#include "platform/ui.h"

namespace TestSupport {

class ScriptedUi : public Platform::Ui {
 public:
  int Message(const Platform::MessageRequest& r) override;
  std::optional<QColor> ChooseColor(const QColor& initial, const QString& title) override;
  QString SaveFile(const Platform::SaveRequest& r) override;
  bool OpenUrl(const QUrl& url) override;

  std::vector<Platform::MessageRequest> messages;
  std::vector<Platform::SaveRequest> saves;
  // The colour chooser's openings: the colour it started from and its prompt.
  struct ColorRequest {
    QColor initial;
    QString title;
  };
  std::vector<ColorRequest> colors;
  std::vector<QUrl> urls;
  std::deque<int> buttonAnswers;
  std::deque<std::optional<QColor>> colorAnswers;
  std::deque<QString> saveAnswers;
  // Runs while a message is "open", after it was recorded: a modal box lets the event loop
  // go on, and this is where a test makes things happen meanwhile.
  std::function<void(const Platform::MessageRequest&)> whileOpen;
  // Whether each address handed to the browser opened; an empty queue answers true.
  std::deque<bool> openAnswers;
};

// Installs a fresh ScriptedUi for the lifetime of the guard and restores a silent one after.
class ScopedScriptedUi {
 public:
  ScopedScriptedUi();
  ~ScopedScriptedUi();
  ScriptedUi& operator*() { return *mUi; }
  ScriptedUi* operator->() { return mUi; }

 private:
  ScriptedUi* mUi;
};

}  // namespace TestSupport
