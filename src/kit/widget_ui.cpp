#include "kit/widget_ui.h"

#include <QColorDialog>
#include <QDesktopServices>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextEdit>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/display_text.h"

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

// The widest a text of a box is laid out before it wraps, in pixels; at most half the
// screen, as Qt's box wraps its labels.
constexpr int kTextWidth = 500;

// One text of a box as it was given: a read-only view that wraps at word boundaries and,
// in a run without one (a path, a word of the service's), anywhere, so that no character
// goes into the text to let it wrap. It is as high as its text at its width, at most a
// third of the screen (it scrolls beyond), and a selection copies the text's own
// characters (a document's plain text turns a no-break space into a space).
class BoxText : public QTextEdit {
 public:
  BoxText(const QString& text, QWidget* parent) : QTextEdit(parent), mText(text) {
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document()->setDocumentMargin(0);
    setPlainText(text);
    // As a label: the box's background, its text colour.
    viewport()->setAutoFillBackground(false);
    QPalette colours = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
      colours.setBrush(group, QPalette::Text, colours.brush(group, QPalette::WindowText));
    setPalette(colours);
    setAccessibleName(text);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // Each position of the document is one character of the text, but "\r\n" is one break.
    mStarts.reserve(static_cast<size_t>(text.size()) + 1);
    for (qsizetype i = 0; i < text.size(); ++i) {
      mStarts.push_back(i);
      if (text.at(i) == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n')) ++i;
    }
    mStarts.push_back(text.size());
    Q_ASSERT(static_cast<int>(mStarts.size()) == document()->characterCount());
    mMeasure.setDocumentMargin(0);
    mMeasure.setDefaultTextOption(document()->defaultTextOption());
    mMeasure.setPlainText(text);
    Measure();
  }

  void SetMargins(const QMargins& margins) {
    setViewportMargins(margins);
    updateGeometry();
  }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override {
    const QMargins m = viewportMargins();
    const int most = screen() ? screen()->availableGeometry().height() / 3 : QWIDGETSIZE_MAX;
    return std::min(TextHeight(width - m.left() - m.right(), most), most) + m.top() + m.bottom();
  }
  QSize sizeHint() const override { return {ColumnWidth(), heightForWidth(ColumnWidth())}; }
  QSize minimumSizeHint() const override {
    const QMargins m = viewportMargins();
    return {ColumnWidth(), fontMetrics().lineSpacing() + m.top() + m.bottom()};
  }

 protected:
  QMimeData* createMimeDataFromSelection() const override {
    const QTextCursor cursor = textCursor();
    const auto last = static_cast<int>(mStarts.size()) - 1;
    const qsizetype from = mStarts[static_cast<size_t>(std::clamp(cursor.selectionStart(), 0, last))];
    const qsizetype to = mStarts[static_cast<size_t>(std::clamp(cursor.selectionEnd(), 0, last))];
    auto* data = new QMimeData;
    data->setText(mText.mid(from, to - from));
    return data;
  }
  void changeEvent(QEvent* event) override {
    QTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
      Measure();
      updateGeometry();
    }
  }

 private:
  void Measure() {
    mMeasure.setDefaultFont(font());
    mMeasure.setTextWidth(-1);
    mNaturalWidth = static_cast<int>(std::ceil(mMeasure.size().width()));
    mLinedWidth = 0;
    for (QTextBlock block = mMeasure.begin(); block.isValid(); block = block.next())
      if (const QTextLayout* layout = block.layout(); layout && layout->lineCount() > 0)
        mLinedWidth += layout->lineAt(0).naturalTextWidth();
    mHeights.clear();
  }
  // As wide as the longest line, up to the widest text of a box.
  int ColumnWidth() const {
    const QMargins m = viewportMargins();
    const int most = screen() ? std::min(kTextWidth, screen()->availableGeometry().width() / 2) : kTextWidth;
    return std::min(mNaturalWidth, most) + m.left() + m.right();
  }
  // The text's height at `width`, or `most` where it is certainly higher: each paragraph
  // needs at least its width over `width` lines, so a long text is not laid out to find
  // it out (a run without a break takes time that grows with its square).
  int TextHeight(int width, int most) const {
    width = std::max(width, 1);
    if (mLinedWidth / width * fontMetrics().height() >= most) return most;
    for (const auto& [measured, height] : mHeights)
      if (measured == width) return height;
    mMeasure.setTextWidth(width);
    const int height = static_cast<int>(std::ceil(mMeasure.size().height()));
    // The box asks about a few widths, over and over.
    if (mHeights.size() >= 4) mHeights.erase(mHeights.begin());
    mHeights.emplace_back(width, height);
    return height;
  }

  const QString mText;
  std::vector<qsizetype> mStarts;  // per document position, where it starts in mText; then mText.size()
  mutable QTextDocument mMeasure;   // the text laid out at the widths the box asks about
  int mNaturalWidth = 0;            // of the widest paragraph, unwrapped
  qreal mLinedWidth = 0;            // of all paragraphs, unwrapped, side by side
  mutable std::vector<std::pair<int, int>> mHeights;  // text width, text height
};

// Qt's box, its text and explanation shown in BoxText views in the places of its labels.
// The labels keep the texts, hidden: text(), informativeText() and the box's accessible
// value read them.
class MessageBox : public QMessageBox {
 public:
  void ShowTexts() {
    const std::pair<const char*, const char*> names[] = {
        {"qt_msgbox_label", "boxText"}, {"qt_msgbox_informativelabel", "boxExplanation"}};
    for (const auto& [labelName, viewName] : names) {
      auto* label = findChild<QLabel*>(QLatin1String(labelName));
      if (!label) continue;
      auto* view = new BoxText(label->text(), this);
      view->setObjectName(QLatin1String(viewName));
      mShown.emplace_back(label, view);
    }
    Place();
  }

 protected:
  void changeEvent(QEvent* event) override {
    QMessageBox::changeEvent(event);
    // A new style lays the box out anew, without the views; setText() sizes it again.
    if (event->type() == QEvent::StyleChange && Place()) setText(text());
  }

 private:
  // Whether a view had to be put in its label's place.
  bool Place() {
    auto* grid = qobject_cast<QGridLayout*>(layout());
    if (!grid) return false;
    bool placed = false;
    for (const auto& [label, view] : mShown) {
      view->setTextInteractionFlags(label->textInteractionFlags());
      view->setFocusPolicy(label->focusPolicy());
      const int at = grid->indexOf(label);
      if (grid->indexOf(view) >= 0 || at < 0) continue;
      int row = 0, column = 0, rows = 1, columns = 1;
      grid->getItemPosition(at, &row, &column, &rows, &columns);
      view->SetMargins(label->contentsMargins());
      grid->addWidget(view, row, column, rows, columns, Qt::AlignVCenter);
      label->hide();
      placed = true;
    }
    return placed;
  }

  std::vector<std::pair<QLabel*, BoxText*>> mShown;
};

}  // namespace

std::unique_ptr<QMessageBox> WidgetUi::BuildMessageBox(const Platform::MessageRequest& request) {
  auto box = std::make_unique<MessageBox>();
  box->setIcon(BoxIcon(request.icon));
  box->setWindowTitle(request.title);
  box->setTextFormat(Qt::PlainText);
  box->setText(Platform::CutForView(request.text));
  if (!request.explanation.isEmpty()) {
    box->setInformativeText(Platform::CutForView(request.explanation));
    if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_informativelabel")))
      label->setTextFormat(Qt::PlainText);
  }
  box->ShowTexts();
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
