#pragma once
// The frame of the program's dialog windows. A window class derives from DialogFrame,
// gives its title and content size, builds its controls in its form's order through
// the Add* helpers (each control complete with its settings before the window connects
// its handler, so filling a control runs no handler), and is shown with exec() (modal,
// returning once it has closed) or show().
//
//   WindowNote::WindowNote(QWidget* parent)
//       : DialogFrame(parent, QStringLiteral("Note Properties"), QSize(378, 300)) {
//     mCmdOK = AddButton("cmdOK", QStringLiteral("OK"), QRect(238, 251, 120, 29), kRightBottom);
//     connect(mCmdOK, &QPushButton::clicked, this, [this] { cmdOK_Action(mCmdOK); });
//     ...
//   }
//
// What the frame gives every window:
// - the content size, fixed (Sizing::Fixed), resizable from 64 x 64 up (Resizable) or
//   from the content size up (Growable); controls keep their design place by their
//   anchors (src/kit/anchors.h);
// - a title bar with the close box only, no minimise or zoom; centred over the parent;
// - no default button: no push button is auto-default, and Return, Enter and Escape
//   press nothing (Escape is swallowed; the close box still closes);
// - one place every close passes, done(): accept(), reject(), done() and the close box
//   all run Event_Close() once, before the window goes, and mark the window closed. A
//   closed window deletes itself; its accessor (src/kit/single_window.h) builds anew;
// - an Open step, Event_Open(), which the accessor runs once, before it hands out a new
//   window (RunOpen);
// - a tab panel (AddTabPanel) or a paged panel without tabs (AddPagedPanel) whose pages
//   take controls by their page number, counted from 1 in the order of the pages (0 is
//   the window itself). A page control is given in window coordinates, as a form's table
//   gives it, and placed at that position minus the page's position in the window, again
//   whenever the panel lays its pages out;
// - the tab order as a list (TabOrder); labels and pictures take no focus.
// Messages go through Platform::Ui (Platform::Ui::Show with MessageIcon::Stop for a
// refused value); numbers typed into fields are read with FieldNumber.

#include <QDialog>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <initializer_list>
#include <span>
#include <vector>

#include "kit/anchors.h"
#include "platform/pictures.h"

class QKeyEvent;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTabWidget;
class QTextEdit;

namespace Quorvant {

class ColorSwatch;

class DialogFrame : public QDialog {
  Q_OBJECT

 public:
  enum class Sizing { Fixed, Resizable, Growable };

  // Anchors of the controls: most lie by the left and top edges, the buttons by the
  // right and bottom ones.
  static constexpr int kLeftTop = Anchors::Left | Anchors::Top;
  static constexpr int kRightBottom = Anchors::Right | Anchors::Bottom;

  DialogFrame(QWidget* parent, const QString& title, QSize contentSize, Sizing sizing = Sizing::Fixed);

  QSize ContentSize() const { return mContentSize; }
  // True once the window has closed.
  bool IsClosed() const { return mClosed; }

  // Every close: runs Event_Close() once, then closes the window with the result.
  void done(int result) override;
  // Runs Event_Open() the first time it is called; the window's accessor calls it.
  void RunOpen();

  // The number a field's text begins with, 0 when it begins with none (an empty text).
  static double FieldNumber(const QLineEdit* field);
  // Whether QDialog would act on the key by itself: Return and Enter press the default
  // button, Escape rejects. The program's windows swallow these (a dialog that is no
  // DialogFrame asks here too).
  static bool IsDialogKey(const QKeyEvent* event);
  // Chains the controls' focus in the order given (a window that is no DialogFrame uses
  // it too); Tab skips the controls of hidden pages.
  static void TabOrder(std::initializer_list<QWidget*> controls);
  static void TabOrder(std::span<QWidget* const> controls);

 protected:
  // The window's Open event: runs once, after the form is built, before the window is
  // handed out.
  virtual void Event_Open() {}
  // The window's Close event: runs once, at the first close, before the window goes.
  virtual void Event_Close() {}

  void keyPressEvent(QKeyEvent* event) override;

  // Form building. Each helper creates the control on the window or on page of the tab
  // panel, names it, applies its settings and places it by its design rectangle (window
  // coordinates) and anchors. Page controls keep to the page's left and top.
  void Place(QWidget* control, const char* name, QRect design, int edges = kLeftTop);
  // A push button that is neither the default nor auto-default.
  QPushButton* AddButton(const char* name, const QString& caption, QRect design, int edges = kRightBottom,
                         int page = 0);
  // A one-line label of plain black text on a transparent background.
  QLabel* AddLabel(const char* name, const QString& text, QRect design, Qt::Alignment alignment = Qt::AlignLeft,
                   int edges = kLeftTop, int page = 0);
  // A text field of black text on white that takes at most digits decimal digits and
  // nothing else (no sign, no blank); it may be left empty. A text set by the program is
  // shown as it stands.
  QLineEdit* AddDigitField(const char* name, const QString& text, int digits, QRect design, int edges = kLeftTop,
                           int page = 0);
  QLineEdit* AddTextField(const char* name, const QString& text, QRect design, int edges = kLeftTop, int page = 0);
  // A multi-line text area of black plain text on white, wrapped at its width, with a
  // vertical scroll bar: pasted styled text arrives as plain text, Return starts a new
  // line and Tab moves the focus on.
  QPlainTextEdit* AddTextArea(const char* name, QRect design, int edges = kLeftTop, int page = 0);
  ColorSwatch* AddSwatch(const char* name, const QColor& color, QRect design, int edges = kLeftTop);
  // A picture on a transparent canvas that takes no focus; blank when picture is null.
  // Given the picture's accessor, the canvas paints it sharp at any device pixel ratio.
  QLabel* AddPicture(const char* name, const PicturePtr& picture, QRect design, int edges = kLeftTop,
                     int page = 0);
  QLabel* AddPicture(const char* name, PictureForRatio picture, QRect design, int edges = kLeftTop, int page = 0);
  // A read-only text area of black text on white that wraps at its width, with a vertical
  // scroll bar only; Tab moves the focus on. It takes no rich text: set it with setPlainText.
  QTextEdit* AddReadOnlyText(const char* name, QRect design, int edges = Anchors::AllEdges);
  // The window's tab panel with its tabs, the first one selected. One panel per window.
  QTabWidget* AddTabPanel(const char* name, const QStringList& tabs, QRect design, int edges = Anchors::AllEdges);
  // The window's paged panel of pageCount pages without tabs, the first one shown; the
  // window selects the page to show. One panel per window.
  QStackedWidget* AddPagedPanel(const char* name, int pageCount, QRect design, int edges = kLeftTop);

 private:
  class PagePlacer;
  // The window, or the page's widget; std::logic_error for a page the panel lacks.
  QWidget* Sheet(int page) const;
  // Keeps page as the panel's next page.
  void AddPage(QWidget* panel, QWidget* page);
  void Place(QWidget* control, const char* name, QRect design, int edges, int page);

  QSize mContentSize;
  Anchors* mAnchors = nullptr;
  QWidget* mPanel = nullptr;           // the tab or paged panel
  std::vector<QWidget*> mPages;        // its pages, in order
  std::vector<PagePlacer*> mPlacers;  // one per page, owned by its page
  bool mOpened = false;
  bool mClosed = false;
};

}  // namespace Quorvant
