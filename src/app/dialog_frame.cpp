/*
 * Gives dialogs their common window behaviour and builds their controls from design rectangles in
 * window coordinates. The Add methods create a control on the sheet of its page, style it and hand
 * it to Place, which passes page 0, the window itself, to the anchors and a tab page to that
 * page's placer. A tab panel must therefore be added before any control of its pages. Opening and
 * closing each run their event once, however often they are asked for.
 */
#include "app/dialog_frame.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTextEdit>
#include <stdexcept>

#include "app/color_swatch.h"
#include "platform/number_format.h"

namespace Quorvant {

// Places the controls of one page by their window coordinates. The panel lays its pages
// out only once it is shown (and again when it changes size), so the page's place in the
// window is read at each of those moves.
class DialogFrame::PagePlacer : public QObject {
 public:
  // The page owns its placer, so the two go together. Both page and panel are watched, since a
  // move of either shifts the page within the window.
  PagePlacer(QWidget* window, QWidget* panel, QWidget* page) : QObject(page), mWindow(window), mPage(page) {
    page->installEventFilter(this);
    panel->installEventFilter(this);
  }

  void Add(QWidget* control, QRect design) {
    mEntries.push_back({control, design});
    Apply();
  }

 protected:
  // Returning false lets the watched widget handle the event as usual.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) Apply();
    return false;
  }

 private:
  // Turns window coordinates into page coordinates: with the page's corner at (12, 40) in the
  // window, a design position of (20, 60) becomes (8, 20) on the page.
  void Apply() {
    const QPoint origin = mPage->mapTo(mWindow, QPoint(0, 0));
    for (const auto& [control, design] : mEntries) control->setGeometry(design.translated(-origin));
  }

  QWidget* mWindow;
  QWidget* mPage;
  std::vector<std::pair<QWidget*, QRect>> mEntries;
};

DialogFrame::DialogFrame(QWidget* parent, const QString& title, QSize contentSize, Sizing sizing)
    : QDialog(parent), mContentSize(contentSize) {
  // The dialog deletes itself once closed, so it has to be created with new, and pointers to it
  // must not be used afterwards.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setWindowTitle(title);
  if (sizing == Sizing::Fixed) {
    setFixedSize(contentSize);
  } else {
    resize(contentSize);
    // Only a growable window has its design size as the minimum; the other resizable kind may
    // shrink to 64 by 64.
    setMinimumSize(sizing == Sizing::Growable ? contentSize : QSize(64, 64));
    setMaximumSize(32000, 32000);
  }
  mAnchors = new Anchors(this, contentSize);
}

// Accepting, rejecting and the close button all end here. The flag is set before Event_Close runs,
// so a handler that itself ends the dialog does not start it a second time.
void DialogFrame::done(int result) {
  if (!mClosed) {
    mClosed = true;
    Event_Close();
  }
  QDialog::done(result);
}

void DialogFrame::RunOpen() {
  if (mOpened) return;
  // Set first, so that a call from within Event_Open returns at once.
  mOpened = true;
  Event_Open();
}

double DialogFrame::FieldNumber(const QLineEdit* field) { return Platform::ParseNumber(field->text()); }

bool DialogFrame::IsDialogKey(const QKeyEvent* event) {
  const int key = event->key();
  return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
         event->matches(QKeySequence::Cancel);
}

// Accepting these keys here keeps QDialog from pressing a default button on Enter or closing the
// window on Escape.
void DialogFrame::keyPressEvent(QKeyEvent* event) {
  if (IsDialogKey(event)) {
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

// Pages of the tab panel count from 1, so page 1 is the panel's widget 0. A page number without a
// page throws before a control is made for it.
QWidget* DialogFrame::Sheet(int page) const {
  if (page == 0) return const_cast<DialogFrame*>(this);
  if (!mTabPanel || page < 0 || page > mTabPanel->count()) throw std::logic_error("No such page of the tab panel");
  return mTabPanel->widget(page - 1);
}

void DialogFrame::Place(QWidget* control, const char* name, QRect design, int edges) {
  Place(control, name, design, edges, 0);
}

// On a tab page the edges are ignored: the control keeps its design place and size. The placer is
// looked up unchecked, so the page must exist, and the control must be a child of that page's
// sheet for the coordinates to fit.
void DialogFrame::Place(QWidget* control, const char* name, QRect design, int edges, int page) {
  control->setObjectName(QString::fromLatin1(name));
  if (page == 0) {
    mAnchors->Add(control, design, edges);
  } else {
    mPlacers[page - 1]->Add(control, design);
  }
}

QPushButton* DialogFrame::AddButton(const char* name, const QString& caption, QRect design, int edges, int page) {
  auto* button = new QPushButton(caption, Sheet(page));
  // QDialog makes its push buttons auto-default ones unless told otherwise, and Enter would then
  // click them.
  button->setAutoDefault(false);
  button->setDefault(false);
  Place(button, name, design, edges, page);
  return button;
}

QLabel* DialogFrame::AddLabel(const char* name, const QString& text, QRect design, Qt::Alignment alignment,
                              int edges, int page) {
  auto* label = new QLabel(Sheet(page));
  // Plain text shows characters such as "<" as written instead of reading them as markup.
  label->setTextFormat(Qt::PlainText);
  label->setText(text);
  // The caller's alignment chooses the horizontal side; vertical centring is added to it.
  label->setAlignment(alignment | Qt::AlignVCenter);
  label->setWordWrap(false);
  label->setTextInteractionFlags(Qt::NoTextInteraction);
  label->setFocusPolicy(Qt::NoFocus);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, Qt::black);
  label->setPalette(palette);
  Place(label, name, design, edges, page);
  return label;
}

QLineEdit* DialogFrame::AddTextField(const char* name, const QString& text, QRect design, int edges, int page) {
  auto* field = new QLineEdit(Sheet(page));
  // Text and background are set together, so that a dark system theme cannot leave black text on a
  // dark field.
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::Base, Qt::white);
  field->setPalette(palette);
  field->setText(text);
  Place(field, name, design, edges, page);
  return field;
}

// With digits at 3 the pattern is [0-9]{0,3}: "", "7" and "250" can be typed, "1000" and "-5"
// cannot. An empty field counts as valid, so readers must expect one.
QLineEdit* DialogFrame::AddDigitField(const char* name, const QString& text, int digits, QRect design, int edges,
                                      int page) {
  QLineEdit* field = AddTextField(name, QString(), design, edges, page);
  // A validator, not an input mask: a mask pads the text with blanks and lets a sign in.
  const QRegularExpression pattern(QStringLiteral("[0-9]{0,%1}").arg(digits));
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

QLabel* DialogFrame::AddPicture(const char* name, const PicturePtr& picture, QRect design, int edges) {
  auto* canvas = new QLabel(this);
  canvas->setTextFormat(Qt::PlainText);
  // Without a picture the label stays empty but still takes its place.
  if (picture) canvas->setPixmap(QPixmap::fromImage(*picture));
  canvas->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  canvas->setAttribute(Qt::WA_TranslucentBackground);
  canvas->setFocusPolicy(Qt::NoFocus);
  Place(canvas, name, design, edges);
  return canvas;
}

QTextEdit* DialogFrame::AddReadOnlyText(const char* name, QRect design, int edges) {
  auto* text = new QTextEdit(this);
  text->setReadOnly(true);
  text->setAcceptRichText(false);
  text->setLineWrapMode(QTextEdit::WidgetWidth);
  // A scroll bar that is always there keeps the wrapping width the same however long the text
  // grows.
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  text->setTabChangesFocus(true);
  QPalette palette = text->palette();
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  text->setPalette(palette);
  Place(text, name, design, edges);
  return text;
}

QTabWidget* DialogFrame::AddTabPanel(const char* name, const QStringList& tabs, QRect design, int edges) {
  if (mTabPanel) throw std::logic_error("A window has one tab panel");
  mTabPanel = new QTabWidget(this);
  for (const QString& tab : tabs) {
    auto* page = new QWidget;
    mTabPanel->addTab(page, tab);
    // Placers are stored in tab order, page n at n - 1, as Place expects. The page joins the panel
    // first, because mapping its position needs the window among its ancestors.
    mPlacers.push_back(new PagePlacer(this, mTabPanel, page));
  }
  mTabPanel->setCurrentIndex(0);
  Place(mTabPanel, name, design, edges);
  return mTabPanel;
}

// Links neighbours in pairs: A, B, C gives A to B, then B to C. A list of one control changes
// nothing.
void DialogFrame::TabOrder(std::initializer_list<QWidget*> controls) {
  QWidget* previous = nullptr;
  for (QWidget* control : controls) {
    if (previous) QWidget::setTabOrder(previous, control);
    previous = control;
  }
}

}  // namespace Quorvant
