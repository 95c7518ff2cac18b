#include "kit/widget_ui.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTextBoundaryFinder>

namespace Quorvant {
namespace {

constexpr const char* kIndexProperty = "quorvantButtonIndex";

QMessageBox::Icon BoxIcon(Platform::MessageIcon icon) {
  switch (icon) {
    case Platform::MessageIcon::Note: return QMessageBox::Information;
    case Platform::MessageIcon::Caution: return QMessageBox::Warning;
    case Platform::MessageIcon::Stop: return QMessageBox::Critical;
    case Platform::MessageIcon::Question: return QMessageBox::Question;
    case Platform::MessageIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

// The box's label wraps a line only where a break is allowed, and clips a longer run of
// characters without one (a path, a word of the service's, a text cut with "…") at the
// box's width, its end unseen. A run of more than this many units is given a break
// opportunity (a zero-width space) between each two of its characters.
constexpr qsizetype kLongestRun = 24;
constexpr QChar kBreak(0x200B);

void AppendRun(QString& out, QStringView run) {
  if (run.size() <= kLongestRun) {
    out += run;
    return;
  }
  // Between characters as the user sees them: never inside a pair of units or before a mark.
  QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, run.data(), run.size());
  qsizetype from = 0;
  for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
    out += run.mid(from, to - from);
    if (to < run.size()) out += kBreak;
    from = to;
  }
}

QString Breakable(const QString& text) {
  QString out;
  out.reserve(text.size());
  qsizetype start = 0;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    if (i < text.size() && !text.at(i).isSpace()) continue;
    AppendRun(out, QStringView(text).mid(start, i - start));
    if (i < text.size()) out += text.at(i);
    start = i + 1;
  }
  return out;
}

}  // namespace

std::unique_ptr<QMessageBox> WidgetUi::BuildMessageBox(const Platform::MessageRequest& request) {
  auto box = std::make_unique<QMessageBox>();
  box->setIcon(BoxIcon(request.icon));
  box->setWindowTitle(request.title);
  box->setTextFormat(Qt::PlainText);
  box->setText(Breakable(request.text));
  if (!request.explanation.isEmpty()) {
    box->setInformativeText(Breakable(request.explanation));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
      label->setTextFormat(Qt::PlainText);
  }
  // One role for all keeps the buttons in the request's order.
  for (int i = 0; i < request.buttons.size(); ++i) {
    QPushButton* button = box->addButton(request.buttons[i], QMessageBox::AcceptRole);
    button->setProperty(kIndexProperty, i);
    button->setAutoDefault(false);
    if (i == request.defaultButton) box->setDefaultButton(button);
    if (i == request.cancelButton) box->setEscapeButton(button);
  }
  return box;
}

int WidgetUi::Message(const Platform::MessageRequest& request) {
  auto box = BuildMessageBox(request);
  box->exec();
  if (QAbstractButton* clicked = box->clickedButton()) {
    bool ok = false;
    const int index = clicked->property(kIndexProperty).toInt(&ok);
    if (ok) return index;
  }
  return request.cancelButton >= 0 ? request.cancelButton : std::max(request.defaultButton, 0);
}

std::optional<QColor> WidgetUi::ChooseColor(const QColor& initial, const QString& title) {
  const QColor color = QColorDialog::getColor(initial, nullptr, title);
  if (!color.isValid()) return std::nullopt;
  return color;
}

std::unique_ptr<QFileDialog> WidgetUi::BuildSaveDialog(const Platform::SaveRequest& request) {
  auto dialog = std::make_unique<QFileDialog>(nullptr, request.title, QString(), request.filter);
  dialog->setAcceptMode(QFileDialog::AcceptSave);
  dialog->setFileMode(QFileDialog::AnyFile);
  dialog->setDefaultSuffix(request.defaultSuffix);
  if (!request.suggestedName.isEmpty()) dialog->selectFile(request.suggestedName);
  return dialog;
}

QString WidgetUi::SaveFile(const Platform::SaveRequest& request) {
  auto dialog = BuildSaveDialog(request);
  if (dialog->exec() != QDialog::Accepted) return {};
  const QStringList chosen = dialog->selectedFiles();
  return chosen.isEmpty() ? QString() : request.Completed(chosen.first());
}

bool WidgetUi::OpenUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

}  // namespace Quorvant
