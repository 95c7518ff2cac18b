/*
 * Builds dialog windows control by control and governs how they open, close and answer keys. The
 * Add helpers create a control on the window or on a page found by Sheet, then pass it to Place,
 * which gives window controls to Anchors and page controls to the PagePlacer of their page. A
 * panel must therefore be added before the controls of its pages. RunOpen and done each keep a
 * flag so that their event method runs only once.
 */
#include "kit/dialog_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTextEdit>
#include <stdexcept>

#include "kit/color_swatch.h"
#include "kit/form_controls.h"
#include "platform/number_format.h"

namespace Quorvant {
// Places the controls of one page by their window coordinates. The panel lays its pages
// out only once it is shown (and again when it changes size), so the page's place in the
// window is read at each of those moves.
class DialogFrame::PagePlacer : public QObject {
 public:
  // Moving the panel changes the page's place in the window without a move event for the page
  // itself, so both are watched. The page owns the placer, which goes when the page does.
  PagePlacer(QWidget* window, QWidget* panel, QWidget* page) : QObject(page), mWindow(window), mPage(page) {
    page->installEventFilter(this);
    panel->installEventFilter(this);
  }

  void Add(QWidget* control, QRect design) {
    mEntries.push_back({control, design});
    Apply();
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) Apply();
    // False lets the page and the panel still handle the event themselves.
    return false;
  }

 private:
  void Apply() {
    const QPoint origin = mPage->mapTo(mWindow, QPoint(0, 0));
    // A control designed at (30, 80) in the window, on a page whose origin lies at (12, 40), is
    // set to (18, 40) within that page.
    for (const auto& [control, design] : mEntries) control->setGeometry(design.translated(-origin));
  }

  QWidget* mWindow;
  QWidget* mPage;
  std::vector<std::pair<QWidget*, QRect>> mEntries;
};

DialogFrame::DialogFrame(QWidget* parent, const QString& title, QSize contentSize, Sizing sizing)
    : QDialog(parent), mContentSize(contentSize) {
  // The window deletes itself after closing, so it must be created with new, and pointers to it or
  // its controls end with the close.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(title);
  if (sizing == Sizing::Fixed) {
    setFixedSize(contentSize);
  } else {
    resize(contentSize);
    setMinimumSize(sizing == Sizing::Growable ? contentSize : QSize(64, 64));
    setMaximumSize(32000, 32000);
  }
  // The design size equals the content size, so controls added before any resize stand exactly at
  // their design rectangles.
  mAnchors = new Anchors(this, contentSize);
}

void DialogFrame::done(int result) {
  if (!mClosed) {
    // Set before the handler runs, so a close requested from within Event_Close does not run it a
    // second time.
    mClosed = true;
    Event_Close();
  }
  QDialog::done(result);
}

void DialogFrame::RunOpen() {
  if (mOpened) return;
  // Set first, so a nested call during Event_Open returns at once.
  mOpened = true;
  Event_Open();
}

double DialogFrame::FieldNumber(const QLineEdit* field) { return Platform::ParseNumber(field->text()); }

bool DialogFrame::IsDialogKey(const QKeyEvent* event) {
  const int key = event->key();
  // The Cancel match also covers a platform's own cancel shortcut, such as Command and period on
  // macOS.
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
         event->matches(QKeySequence::Cancel);
}

void DialogFrame::keyPressEvent(QKeyEvent* event) {
  if (IsDialogKey(event)) {
    // Neither QDialog nor a parent widget sees the key after this. Keys that the focused control
    // handles itself do not arrive here, so Return still breaks lines in a text area.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

QWidget* DialogFrame::Sheet(int page) const {
  if (page == 0) return const_cast<DialogFrame*>(this);
  // Page numbers start at 1, so with two pages 1 and 2 are valid and map to indices 0 and 1, while
  // 3 or -1 throws.
  if (page < 0 || page > static_cast<int>(mPages.size())) throw std::logic_error("No such page of the panel");
  return mPages[page - 1];
}

void DialogFrame::AddPage(QWidget* panel, QWidget* page) {
  mPages.push_back(page);
  // Pages and placers are appended together, so the same index finds both.
  mPlacers.push_back(new PagePlacer(this, panel, page));
}

void DialogFrame::Place(QWidget* control, const char* name, QRect design, int edges) {
  Place(control, name, design, edges, 0);
}

void DialogFrame::Place(QWidget* control, const char* name, QRect design, int edges, int page) {
  control->setObjectName(QString::fromLatin1(name));
  if (page == 0) {
    mAnchors->Add(control, design, edges);
  } else {
    // The page number needs no check here because the Add helpers have already called Sheet with
    // it, which throws for a page that does not exist.
    mPlacers[page - 1]->Add(control, design);
  }
}

QPushButton* DialogFrame::AddButton(const char* name, const QString& caption, QRect design, int edges, int page) {
  QPushButton* button = NewPushButton(Sheet(page), name, caption);
  Place(button, name, design, edges, page);
  return button;
}

QLabel* DialogFrame::AddLabel(const char* name, const QString& text, QRect design, Qt::Alignment alignment,
                              int edges, int page) {
  QLabel* label = NewLabel(Sheet(page), name, text, alignment);
  // The fitted rectangle replaces the design one before placing, so later resizes work from it as
  // well.
  design = FittedLabelRect(label, design, alignment);
  Place(label, name, design, edges, page);
  return label;
}

QLineEdit* DialogFrame::AddTextField(const char* name, const QString& text, QRect design, int edges, int page) {
  QLineEdit* field = NewTextField(Sheet(page), name, text);
  Place(field, name, design, edges, page);
  return field;
}

QLineEdit* DialogFrame::AddDigitField(const char* name, const QString& text, int digits, QRect design, int edges,
                                      int page) {
  QLineEdit* field = AddTextField(name, QString(), design, edges, page);
  // A validator, not an input mask: a mask pads the text with blanks and lets a sign in.
  const QRegularExpression pattern(QStringLiteral("[0-9]{0,%1}").arg(digits));
  // With digits 3 the field takes an empty text, 7 or 123, but neither 1234 nor -1. The field owns
  // the validator.
  field->setValidator(new QRegularExpressionValidator(pattern, field));
  field->setText(text);
  return field;
}

ColorSwatch* DialogFrame::AddSwatch(const char* name, const QColor& color, QRect design, int edges) {
  auto* swatch = new ColorSwatch(this);
  swatch->SetColor(color);
  Place(swatch, name, design, edges);
  return swatch;
}

QPlainTextEdit* DialogFrame::AddTextArea(const char* name, QRect design, int edges, int page) {
  auto* area = new QPlainTextEdit(Sheet(page));
  BlackOnWhite(area);
  area->setTabChangesFocus(true);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  Place(area, name, design, edges, page);
  return area;
}

QLabel* DialogFrame::AddPicture(const char* name, const PicturePtr& picture, QRect design, int edges, int page) {
  QLabel* canvas = NewPictureCanvas(Sheet(page), name, picture);
  Place(canvas, name, design, edges, page);
  return canvas;
}

QLabel* DialogFrame::AddPicture(const char* name, PictureForRatio picture, QRect design, int edges, int page) {
  QLabel* canvas = NewPictureCanvas(Sheet(page), name, picture);
  Place(canvas, name, design, edges, page);
  return canvas;
}

QTextEdit* DialogFrame::AddReadOnlyText(const char* name, QRect design, int edges) {
  auto* text = new QTextEdit(this);
  text->setReadOnly(true);
  text->setAcceptRichText(false);
  text->setLineWrapMode(QTextEdit::WidgetWidth);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setTabChangesFocus(true);
  BlackOnWhite(text);
  Place(text, name, design, edges);
  return text;
}

QTabWidget* DialogFrame::AddTabPanel(const char* name, const QStringList& tabs, QRect design, int edges) {
  // Both kinds of panel share one page list, so a second panel would continue the first one's page
  // numbers.
  if (mPanel) throw std::logic_error("A window has one tab or paged panel");
  auto* panel = new QTabWidget(this);
  mPanel = panel;
  for (const QString& tab : tabs) {
    auto* page = new QWidget;
    panel->addTab(page, tab);
    // Comes after addTab, which puts the page below the panel: the placer's mapTo needs the window
    // to be an ancestor of the page.
    AddPage(panel, page);
  }
  panel->setCurrentIndex(0);
  Place(panel, name, design, edges);
  return panel;
}

QStackedWidget* DialogFrame::AddPagedPanel(const char* name, int pageCount, QRect design, int edges) {
  if (mPanel) throw std::logic_error("A window has one tab or paged panel");
  auto* panel = new QStackedWidget(this);
  mPanel = panel;
  for (int i = 0; i < pageCount; ++i) {
    auto* page = new QWidget;
    panel->addWidget(page);
    AddPage(panel, page);
  }
  panel->setCurrentIndex(0);
  // The panel itself is a control of the window and follows its anchors; its moves and resizes
  // then reach the placers, which set the page controls again.
  Place(panel, name, design, edges);
  return panel;
}

void DialogFrame::TabOrder(std::initializer_list<QWidget*> controls) {
  TabOrder(std::span<QWidget* const>(controls.begin(), controls.size()));
}

void DialogFrame::TabOrder(std::span<QWidget* const> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    // Controls are linked in pairs: A, B, C gives A to B, then B to C. An empty list or a single
    // control changes nothing.
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace Quorvant
