/*
 * Puts Qt widgets behind the classic dialog controls: a control object is driven by window
 * messages, while the widget holds the live state. The window class factory picks the widget from
 * the control's type and style bits, and a CVlControl::Widget helper, owned by that widget, links
 * the two. The public methods mainly send a message; WindowProc offers it to the control's
 * handlers and then to ControlMessage, which works on the widget. User actions go back to the
 * parent as WM_COMMAND or WM_NOTIFY. Text lives both in the window and in the widget, and each
 * side updates the other.
 */
#include "platform/ui/Controls.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QToolButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/gdi/GdiDevice.h"
#include "platform/gdi/GdiObject.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/ui/ControlWidgets.h"
#include "platform/ui/Dialog.h"
#include "platform/ui/ListCtrl.h"
#include "platform/ui/TreeCtrl.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CVlControl, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CVlControl)
IMPLEMENT_DYNAMIC(CButton, CVlControl)
IMPLEMENT_DYNAMIC(CEdit, CVlControl)
IMPLEMENT_DYNAMIC(CListBox, CVlControl)
IMPLEMENT_DYNAMIC(CComboBox, CVlControl)
IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CVlControl)
IMPLEMENT_DYNAMIC(CProgressCtrl, CVlControl)
IMPLEMENT_DYNAMIC(CTabCtrl, CVlControl)

// --- Shared by the controls ---

namespace {

// The getters are const; asking the window a question does not change it.
LRESULT SendConst(const CWnd* wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  // Going through SendMessage even for a query lets a derived class's message handlers answer it,
  // just as they would for an outside sender.
  return const_cast<CWnd*>(wnd)->SendMessage(message, wParam, lParam);
}

// A list's item text by message: len from the matching length message
// (negative: no such item, the text stays empty).
void ReadItemText(const CWnd* wnd, UINT message, int i, int len, CString& r) {
  r.Empty();
  if (len < 0) return;
  // The buffer leaves room for a terminating zero and for a whole pointer, because an owner-drawn
  // list without strings answers the text message by writing a ULONG_PTR. With len 5 and 8-byte
  // pointers it holds 14 bytes.
  std::string buffer(static_cast<size_t>(len) + sizeof(ULONG_PTR) + 1, '\0');
  SendConst(wnd, message, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer.data()));
  r = buffer.c_str();
}

// Changes made by a message do not notify as the user's would.
class QuietScope {
 public:
  // A counter rather than a flag lets messages nest: when an inner scope ends, quiet stays above
  // zero until the outermost one is gone. The widget helper must not be null and must outlive the
  // scope.
  explicit QuietScope(CVlControl::Widget* w) : m_w(w) { ++m_w->quiet; }
  ~QuietScope() { --m_w->quiet; }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  CVlControl::Widget* m_w;
};

}  // namespace

// --- Windows-1252 ---

namespace {

// 0x80 ... 0x9F; 0 where the code page has no character (kept as is).
const char16_t k1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Inverse of the table: U+20AC sits in slot 0 and gives 0x80, while U+0081 gives 0x81 because slot
// 1 is empty and keeps its code point. U+0080 itself gives -1, since its slot belongs to another
// character.
int ByteOf(QChar ch) {
  const char16_t u = ch.unicode();
  if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) return u;
  for (int i = 0; i < 32; ++i)
    if (k1252High[i] == u || (k1252High[i] == 0 && u == 0x80 + i)) return 0x80 + i;
  return -1;
}

// Holds the DC of the owner-draw call now running on this thread, or null outside one. The drawing
// code saves the old value and puts it back, so one DrawItem may cause another.
CDC*& CurrentOwnerDC() {
  thread_local CDC* dc = nullptr;
  return dc;
}

}  // namespace

// Reads up to the terminating zero; a null pointer gives an empty string. Bytes below 0x80 and
// from 0xA0 up are their own code points, the rest go through the table.
QString VlFrom1252(const char* text) {
  QString out;
  if (!text) return out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    if (*p >= 0x80 && *p < 0xA0 && k1252High[*p - 0x80])
      out += QChar(k1252High[*p - 0x80]);
    else
      out += QChar(*p);
  }
  return out;
}

// Gives one byte for each UTF-16 unit, with '?' for what the code page lacks, so a character
// outside the basic plane becomes two question marks. Callers that must not lose text check with
// VlIn1252 first.
QByteArray VlTo1252(const QString& text) {
  QByteArray out;
  for (QChar ch : text) {
    const int b = ByteOf(ch);
    out += static_cast<char>(b < 0 ? '?' : b);
  }
  return out;
}

bool VlIn1252(QChar ch) {
  return ByteOf(ch) >= 0;
}

// Null counts as an empty string, which fits.
BOOL VlFitsWindows1252(const char* utf8) {
  const QString s = QString::fromUtf8(utf8 ? utf8 : "");
  for (QChar ch : s)
    if (!VlIn1252(ch)) return FALSE;
  return TRUE;
}

// Turns the handle in a DRAWITEMSTRUCT back into its CDC. It answers only during the DrawItem call
// that handed out this handle; other handles give null.
CDC* VlOwnerDrawDC(HDC hdc) {
  CDC* dc = CurrentOwnerDC();
  return dc && dc->GetSafeHdc() == hdc ? dc : nullptr;
}

// --- Widgets ---

namespace {

// With prefix set a single & is dropped and a doubled one becomes one: "&Save && Exit" shows as
// "Save & Exit". A lone & at the very end disappears too.
QString ShownText(const CString& text, bool prefix) {
  QString s = VlFrom1252(text);
  if (!prefix) return s;
  // Mnemonics are the dialog's: show the text without its marks.
  QString out;
  for (int i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') {
        out += '&';
        ++i;
      }
      continue;
    }
    out += s[i];
  }
  return out;
}

// Edits take only what the code page has; upper-case edits upper-case.
class Validator1252 : public QValidator {
 public:
  Validator1252(CVlControl* owner, QObject* parent) : QValidator(parent), m_owner(owner) {}
  State validate(QString& input, int&) const override {
    for (QChar ch : input)
      if (!VlIn1252(ch)) return Invalid;
    // The style is read at each check, so bits changed with ModifyStyle count from the next edit
    // on. The upper and lower case bits of edits and combo boxes have different values, hence the
    // test of the owner's type.
    const DWORD style = m_owner->GetStyle();
    const bool upper = dynamic_cast<CComboBox*>(m_owner) ? (style & CBS_UPPERCASE) : (style & ES_UPPERCASE);
    const bool lower = dynamic_cast<CComboBox*>(m_owner) ? (style & CBS_LOWERCASE) : (style & ES_LOWERCASE);
    if (upper || lower) {
      // Nothing is lost in this round trip through bytes, because the loop above has already
      // refused characters outside the code page. The changed string goes back through the
      // reference, and the line edit takes it over.
      QByteArray b = VlTo1252(input);
      for (char& c : b) c = upper ? VlToUpper(c) : VlToLower(c);
      input = VlFrom1252(b.constData());
    }
    // The type test is needed: ES_NUMBER has the same value as CBS_UPPERCASE (0x2000), so without
    // it an upper-case combo box would take digits only.
    if (dynamic_cast<CEdit*>(m_owner) && (style & ES_NUMBER))
      for (QChar ch : input)
        if (!ch.isDigit()) return Invalid;
    return Acceptable;
  }

 private:
  CVlControl* m_owner;
};

// Check boxes and radio buttons change as the window kind says, not as Qt
// would: auto kinds by themselves, the others only by BM_SETCHECK.
template <class Base>
class StateButton : public Base {
 public:
  // Qt's own exclusion is switched off because the buttons of one group do not share a parent
  // widget; each sits in its own host. CButton's BM_SETCHECK clears the group through the dialog
  // instead.
  StateButton(CButton* owner, QWidget* parent) : Base(parent), m_owner(owner) {
    this->setCheckable(true);
    this->setAutoExclusive(false);
  }
  // Qt calls this on a click before it emits clicked, so the parent already reads the new state
  // while it handles BN_CLICKED. Three-state buttons go 0, 1, 2 and back to 0; an indeterminate
  // auto check box becomes checked. The non-auto kinds keep their state until the parent calls
  // SetCheck.
  void nextCheckState() override {
    const UINT type = m_owner->GetStyle() & BS_TYPEMASK;
    CButton* b = m_owner;
    switch (type) {
      case BS_AUTOCHECKBOX:
        b->SetCheck(b->GetCheck() == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        break;
      case BS_AUTO3STATE:
        b->SetCheck((b->GetCheck() + 1) % 3);
        break;
      case BS_AUTORADIOBUTTON:
        b->SetCheck(BST_CHECKED);
        break;
      default:
        break;
    }
  }

 private:
  CButton* m_owner;
};

// Leaves press, focus and click tracking to Qt and takes its picture from the control's DrawItem,
// which draws into a memory DC.
class OwnerDrawButton : public QAbstractButton {
 public:
  OwnerDrawButton(CButton* owner, QWidget* parent) : QAbstractButton(parent), m_owner(owner) {}
  void paintEvent(QPaintEvent*) override;

 private:
  CButton* m_owner;
};

// Same scheme for a static: each paint runs the control's DrawItem on a new memory DC and copies
// the result to the screen, so DrawItem must paint the whole area every time.
class OwnerDrawStatic : public QWidget {
 public:
  OwnerDrawStatic(CStatic* owner, QWidget* parent) : QWidget(parent), m_owner(owner) {}
  void paintEvent(QPaintEvent*) override {
    DRAWITEMSTRUCT dis;
    dis.CtlType = ODT_STATIC;
    dis.CtlID = static_cast<UINT>(m_owner->GetDlgCtrlID());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.hwndItem = m_owner->GetSafeHwnd();
    dis.rcItem = RECT{0, 0, width(), height()};
    // The sizes are raised to 1 so that a collapsed control still gets a bitmap to draw on, while
    // rcItem keeps the true size.
    CMemoryDC dc(std::max(width(), 1), std::max(height(), 1), 96, 96, GetSysColor(COLOR_BTNFACE));
    dis.hDC = dc.GetSafeHdc();
    CDC* old = CurrentOwnerDC();
    CurrentOwnerDC() = &dc;
    m_owner->DrawItem(&dis);
    CurrentOwnerDC() = old;
    // This image only borrows the DC's pixels. That holds here because it is painted before dc
    // goes out of scope.
    QImage image(reinterpret_cast<const uchar*>(dc.GetBits()), dc.GetWidth(), dc.GetHeight(),
                 dc.GetBytesPerLine(), QImage::Format_RGB32);
    QPainter(this).drawImage(0, 0, image);
  }

 private:
  CStatic* m_owner;
};

// Runs DrawItem of whichever control type owner is and returns the picture. It fills in hDC and
// rcItem; the caller has to set the other fields of dis. The rectangle starts at 0,0, not at the
// item's place in the list.
QImage DrawOwnerItem(CVlControl* owner, DRAWITEMSTRUCT& dis, int w, int h) {
  CMemoryDC dc(std::max(w, 1), std::max(h, 1), 96, 96, GetSysColor(COLOR_WINDOW));
  dis.hDC = dc.GetSafeHdc();
  dis.rcItem = RECT{0, 0, w, h};
  // The previous DC is saved and restored, so a DrawItem that makes another control paint gets its
  // own DC back afterwards.
  CDC* old = CurrentOwnerDC();
  CurrentOwnerDC() = &dc;
  if (auto* b = dynamic_cast<CButton*>(owner)) b->DrawItem(&dis);
  if (auto* l = dynamic_cast<CListBox*>(owner)) l->DrawItem(&dis);
  if (auto* c = dynamic_cast<CComboBox*>(owner)) c->DrawItem(&dis);
  CurrentOwnerDC() = old;
  // The deep copy is essential: the QImage built here points into dc's memory, which is freed when
  // the function returns.
  return QImage(reinterpret_cast<const uchar*>(dc.GetBits()), dc.GetWidth(), dc.GetHeight(),
                dc.GetBytesPerLine(), QImage::Format_RGB32)
      .copy();
}

void OwnerDrawButton::paintEvent(QPaintEvent*) {
  CVlControl::Widget* w = m_owner->GetWidget();
  const bool down = isDown();
  const bool focus = hasFocus();
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_BUTTON;
  dis.CtlID = static_cast<UINT>(m_owner->GetDlgCtrlID());
  dis.hwndItem = m_owner->GetSafeHwnd();
  dis.itemAction = ODA_DRAWENTIRE;
  // The action is worked out against the state stored at the last paint. The first paint asks for
  // the whole item; later ones report ODA_SELECT when the pressed state changed, or else ODA_FOCUS
  // when the focus did. If both changed ODA_SELECT wins, so DrawItem should read itemState for the
  // full picture.
  if (w && w->drawn) {
    if (down != w->lastDown)
      dis.itemAction = ODA_SELECT;
    else if (focus != w->lastFocus)
      dis.itemAction = ODA_FOCUS;
  }
  dis.itemState = (down ? ODS_SELECTED : 0) | (focus ? ODS_FOCUS : 0) | (isEnabled() ? 0 : ODS_DISABLED);
  // Stored before drawing, so a repaint started from inside DrawItem compares with the state now
  // being drawn.
  if (w) {
    w->drawn = true;
    w->lastDown = down;
    w->lastFocus = focus;
  }
  QPainter(this).drawImage(0, 0, DrawOwnerItem(m_owner, dis, width(), height()));
}

// Owner-drawn list and combo items.
class OwnerDrawDelegate : public QStyledItemDelegate {
 public:
  OwnerDrawDelegate(CVlControl* owner, QObject* parent) : QStyledItemDelegate(parent), m_owner(owner) {}
  // Selection and focus come from Qt's view option, and the item data from the user role, where
  // ItemList stores it. The finished picture is placed at the row's corner.
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    DRAWITEMSTRUCT dis;
    dis.CtlType = dynamic_cast<CComboBox*>(m_owner) ? ODT_COMBOBOX : ODT_LISTBOX;
    dis.CtlID = static_cast<UINT>(m_owner->GetDlgCtrlID());
    dis.itemID = static_cast<UINT>(index.row());
    dis.itemAction = ODA_DRAWENTIRE;
    dis.itemState = ((option.state & QStyle::State_Selected) ? ODS_SELECTED : 0) |
                    ((option.state & QStyle::State_HasFocus) ? ODS_FOCUS : 0);
    dis.hwndItem = m_owner->GetSafeHwnd();
    dis.itemData = static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
    painter->drawImage(option.rect.topLeft(),
                       DrawOwnerItem(m_owner, dis, option.rect.width(), option.rect.height()));
  }
  // Fixed-height lists ask MeasureItem once, for item 0, and keep the answer in itemHeight, which
  // CListBox::SetItemHeight can set as well. Variable lists ask again for every row.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    CVlControl::Widget* w = m_owner->GetWidget();
    const DWORD style = m_owner->GetStyle();
    // The list box bit serves both kinds of owner, because CBS_OWNERDRAWVARIABLE has the same
    // value, 0x20.
    const bool variable = (style & LBS_OWNERDRAWVARIABLE) != 0;
    if (!variable && w && w->itemHeight > 0) return QSize(option.rect.width(), w->itemHeight);
    MEASUREITEMSTRUCT mis;
    mis.CtlType = dynamic_cast<CComboBox*>(m_owner) ? ODT_COMBOBOX : ODT_LISTBOX;
    mis.CtlID = static_cast<UINT>(m_owner->GetDlgCtrlID());
    mis.itemID = variable ? static_cast<UINT>(index.row()) : 0;
    // This height stands when the control's MeasureItem leaves the structure alone, as the empty
    // base versions do.
    mis.itemHeight = 16;
    mis.itemData = static_cast<ULONG_PTR>(index.data(Qt::UserRole).toULongLong());
    if (auto* l = dynamic_cast<CListBox*>(m_owner)) l->MeasureItem(&mis);
    if (auto* c = dynamic_cast<CComboBox*>(m_owner)) c->MeasureItem(&mis);
    if (!variable && w) w->itemHeight = static_cast<int>(mis.itemHeight);
    return QSize(option.rect.width(), static_cast<int>(mis.itemHeight));
  }

 private:
  CVlControl* m_owner;
};

// Reports the drop-down list's opening and closing. CBN_DROPDOWN goes out before the popup is
// shown, so a handler can still fill the list; CBN_CLOSEUP follows once it is hidden.
class ComboWidget : public QComboBox {
 public:
  ComboWidget(CComboBox* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {}
  void showPopup() override {
    m_owner->NotifyParent(CBN_DROPDOWN);
    QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    m_owner->NotifyParent(CBN_CLOSEUP);
  }

 private:
  CComboBox* m_owner;
};

// Two stacked arrow buttons that share the control's box equally. The range, the position and the
// buddy belong to CSpinButtonCtrl; the arrows only call its Press.
class SpinWidget : public QWidget {
 public:
  SpinWidget(CSpinButtonCtrl* owner, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    up = new QToolButton(this);
    down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
      // While an arrow is held Qt emits clicked again and again, and each one is a full Press with
      // its notifications. The arrows take no focus, so the buddy edit keeps it while the user
      // spins.
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
      layout->addWidget(b);
    }
    QObject::connect(up, &QToolButton::clicked, this, [owner] { owner->Press(TRUE); });
    QObject::connect(down, &QToolButton::clicked, this, [owner] { owner->Press(FALSE); });
  }
  QToolButton* up;
  QToolButton* down;
};

// Only the horizontal part depends on the kind; kinds other than centre and right fall back to
// left.
Qt::Alignment StaticAlignment(DWORD style) {
  switch (style & SS_TYPEMASK) {
    case SS_CENTER:
      return Qt::AlignHCenter | Qt::AlignTop;
    case SS_RIGHT:
      return Qt::AlignRight | Qt::AlignTop;
    default:
      return Qt::AlignLeft | Qt::AlignTop;
  }
}

// The widget class a button style needs (0 push, 1 check, 2 radio, 3
// group, 4 owner-drawn).
int ButtonClass(DWORD style) {
  // Kinds that are not listed, BS_USERBUTTON among them, become push buttons.
  switch (style & BS_TYPEMASK) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return 1;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return 2;
    case BS_GROUPBOX:
      return 3;
    case BS_OWNERDRAW:
      return 4;
    default:
      return 0;
  }
}

// A button is a host widget around the widget of its kind, so that a style
// switched later (owner-draw set before the first show) changes the kind.
void BuildButtonInner(CButton* owner, CVlControl::Widget* w, DWORD style, const QString& text) {
  QWidget* host = w->widget;
  // The check state is read from the old widget before it is deleted and given to the new one, so
  // changing kind between check boxes and radio buttons keeps the mark. 0, 1 and 2 match the BST_
  // values.
  int check = 0;
  if (w->button) {
    if (auto* box = dynamic_cast<QCheckBox*>(w->button))
      check = box->checkState() == Qt::Checked ? 1 : box->checkState() == Qt::PartiallyChecked ? 2 : 0;
    else if (w->button->isCheckable())
      check = w->button->isChecked() ? 1 : 0;
    delete w->button;
    w->button = nullptr;
  }
  if (w->group) {
    delete w->group;
    w->group = nullptr;
  }
  QWidget* made = nullptr;
  switch (ButtonClass(style)) {
    case 1: {
      auto* b = new StateButton<QCheckBox>(owner, host);
      // Must come before the state is set below, since the indeterminate state belongs to
      // three-state boxes only.
      b->setTristate((style & BS_TYPEMASK) == BS_3STATE || (style & BS_TYPEMASK) == BS_AUTO3STATE);
      b->setText(text);
      b->setCheckState(check == 1 ? Qt::Checked : check == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
      made = b;
      break;
    }
    case 2: {
      auto* b = new StateButton<QRadioButton>(owner, host);
      b->setText(text);
      b->setChecked(check == 1);
      made = b;
      break;
    }
    case 3: {
      auto* g = new QGroupBox(text, host);
      // The frame takes neither focus nor mouse input, and it is kept in w->group instead of
      // w->button; code that needs a clickable button finds null there.
      g->setFocusPolicy(Qt::NoFocus);
      g->setAttribute(Qt::WA_TransparentForMouseEvents);
      w->group = g;
      made = g;
      host->setFocusPolicy(Qt::NoFocus);
      break;
    }
    case 4: {
      auto* b = new OwnerDrawButton(owner, host);
      // Drawn at once on press and release, as the window system does.
      QObject::connect(b, &QAbstractButton::pressed, b, [b] { b->repaint(); });
      QObject::connect(b, &QAbstractButton::released, b, [b] { b->repaint(); });
      // Makes the next paint ask for ODA_DRAWENTIRE, as the new widget has nothing on screen yet.
      w->drawn = false;
      made = b;
      break;
    }
    default: {
      auto* b = new QPushButton(text, host);
      // Qt's auto-default would let a focused push button take over the default look and the Enter
      // key. Here that follows the style bits and the dialog's key handling.
      b->setAutoDefault(false);
      b->setDefault((style & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
      made = b;
      break;
    }
  }
  made->setGeometry(0, 0, host->width(), host->height());
  // The inner widget gets the key and focus events, so it is watched as well as the host.
  made->installEventFilter(w);
  w->buttonClass = ButtonClass(style);
  if (ButtonClass(style) != 3) {
    w->button = static_cast<QAbstractButton*>(made);
    w->button->setFocusPolicy(Qt::StrongFocus);
    // The host only passes focus on to the inner button. Focus given to the control's window
    // therefore lands where keys are handled.
    host->setFocusPolicy(Qt::StrongFocus);
    host->setFocusProxy(w->button);
    // The helper w is the connection's context, so the connection ends when the helper is
    // destroyed. Rebuilding the inner button drops the old connection along with the old button.
    QObject::connect(w->button, &QAbstractButton::clicked, w, [owner] { owner->NotifyParent(BN_CLICKED); });
  }
  // A child added to a parent already on screen stays hidden until shown; a hidden host will show
  // it together with itself.
  if (host->isVisible()) made->show();
}

// Builds the widget for a control from its C++ type first and its style bits second. The helpers
// created here look unowned but are children of their widget, so Qt frees them with it. Only the
// creation-time style is used; later changes come in through StyleChanged.
QWidget* MakeControlWidget(CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
  const DWORD style = static_cast<DWORD>(cs.style);
  const CString name = cs.lpszName ? cs.lpszName : "";
  if (auto* button = dynamic_cast<CButton*>(wnd)) {
    auto* host = new QWidget(parent);
    host->resize(std::max(cs.cx, 1), std::max(cs.cy, 1));
    auto* w = new CVlControl::Widget(button, host);
    BuildButtonInner(button, w, style, ShownText(name, true));
    return host;
  }
  if (auto* stat = dynamic_cast<CStatic*>(wnd)) {
    QWidget* made = nullptr;
    const DWORD type = style & SS_TYPEMASK;
    if (type == SS_OWNERDRAW) {
      made = new OwnerDrawStatic(stat, parent);
      new CVlControl::Widget(stat, made);
    } else if (type >= SS_BLACKRECT && type <= SS_WHITEFRAME) {
      auto* f = new QFrame(parent);
      // Kinds 0x4 to 0x6 are the filled rectangles and get a panel, 0x7 to 0x9 the frames and get
      // a box.
      f->setFrameShape(type >= SS_BLACKFRAME ? QFrame::Box : QFrame::Panel);
      made = f;
      new CVlControl::Widget(stat, made);
    } else if (type == SS_ETCHEDHORZ || type == SS_ETCHEDVERT || type == SS_ETCHEDFRAME) {
      auto* f = new QFrame(parent);
      f->setFrameShape(type == SS_ETCHEDHORZ ? QFrame::HLine : type == SS_ETCHEDVERT ? QFrame::VLine : QFrame::Box);
      f->setFrameShadow(QFrame::Sunken);
      made = f;
      new CVlControl::Widget(stat, made);
    } else {
      auto* l = new QLabel(parent);
      l->setAlignment(StaticAlignment(style));
      // Only the three plain alignments wrap. SS_SIMPLE and SS_LEFTNOWORDWRAP stay on one line.
      l->setWordWrap(type == SS_LEFT || type == SS_CENTER || type == SS_RIGHT);
      l->setText(ShownText(name, !(style & SS_NOPREFIX)));
      if (style & SS_SUNKEN) {
        l->setFrameShape(QFrame::Panel);
        l->setFrameShadow(QFrame::Sunken);
      }
      made = l;
      auto* w = new CVlControl::Widget(stat, made);
      w->label = l;
    }
    made->setFocusPolicy(Qt::NoFocus);
    return made;
  }
  if (auto* edit = dynamic_cast<CEdit*>(wnd)) {
    if (style & ES_MULTILINE) {
      auto* t = new QPlainTextEdit(parent);
      t->setReadOnly(style & ES_READONLY);
      t->setPlainText(VlFrom1252(name));
      // Either horizontal scrolling style means long lines run off to the side; without them text
      // wraps at the widget's width.
      t->setLineWrapMode((style & (ES_AUTOHSCROLL | WS_HSCROLL)) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
      auto* w = new CVlControl::Widget(edit, t);
      w->text = t;
      // Connected only after the initial text is in, so creating the control sends no
      // notifications. From then on every change of text, typed or set by code, first updates the
      // window's copy and then notifies, so a handler that reads the window text gets the new one.
      QObject::connect(t, &QPlainTextEdit::textChanged, w, [edit, w] {
        edit->SyncWindowText(VlTo1252(w->text->toPlainText()).constData());
        edit->NotifyParent(EN_UPDATE);
        edit->NotifyParent(EN_CHANGE);
      });
      return t;
    }
    auto* l = new QLineEdit(parent);
    auto* w = new CVlControl::Widget(edit, l);
    w->line = l;
    // The validator checks the code page, the letter case and the digits-only style. It is a child
    // of the line edit and is freed with it.
    l->setValidator(new Validator1252(edit, l));
    l->setReadOnly(style & ES_READONLY);
    l->setEchoMode((style & ES_PASSWORD) ? QLineEdit::Password : QLineEdit::Normal);
    l->setAlignment((style & ES_RIGHT) ? Qt::AlignRight : (style & ES_CENTER) ? Qt::AlignHCenter : Qt::AlignLeft);
    // This is the limit until EM_LIMITTEXT sets another.
    l->setMaxLength(30000);
    l->setText(VlFrom1252(name));
    // The same order as for the multi-line edit: copy the text to the window, then EN_UPDATE, then
    // EN_CHANGE. The initial text above went in before this connection and so stays silent.
    QObject::connect(l, &QLineEdit::textChanged, w, [edit, w](const QString& text) {
      edit->SyncWindowText(VlTo1252(text).constData());
      edit->NotifyParent(EN_UPDATE);
      edit->NotifyParent(EN_CHANGE);
    });
    return l;
  }
  if (auto* list = dynamic_cast<CListBox*>(wnd)) {
    auto* l = new QListWidget(parent);
    auto* w = new CVlControl::Widget(list, l);
    w->list = l;
    // LBS_EXTENDEDSEL wins when both multiple-selection styles are set.
    l->setSelectionMode((style & LBS_EXTENDEDSEL)   ? QAbstractItemView::ExtendedSelection
                        : (style & LBS_MULTIPLESEL) ? QAbstractItemView::MultiSelection
                                                    : QAbstractItemView::SingleSelection);
    // With uniform sizes Qt measures one row and uses it for all, which is wrong for lists whose
    // rows differ in height.
    l->setUniformItemSizes(!(style & LBS_OWNERDRAWVARIABLE));
    if (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) l->setItemDelegate(new OwnerDrawDelegate(list, l));
    // Mouse input lands on the list's viewport, a child widget, so filtering the list alone would
    // miss it.
    l->viewport()->installEventFilter(w);
    // Qt emits this for selections made by code as well; quiet tells those apart, being above zero
    // while ControlMessage runs. The style is read at each change, so LBS_NOTIFY may be switched
    // later.
    QObject::connect(l, &QListWidget::itemSelectionChanged, w, [list, w] {
      if (w->quiet == 0 && (list->GetStyle() & LBS_NOTIFY)) list->NotifyParent(LBN_SELCHANGE);
    });
    QObject::connect(l, &QListWidget::itemDoubleClicked, w, [list] {
      if (list->GetStyle() & LBS_NOTIFY) list->NotifyParent(LBN_DBLCLK);
    });
    return l;
  }
  if (auto* combo = dynamic_cast<CComboBox*>(wnd)) {
    auto* c = new ComboWidget(combo, parent);
    auto* w = new CVlControl::Widget(combo, c);
    w->combo = c;
    c->setInsertPolicy(QComboBox::NoInsert);
    // The count of visible rows comes from the height given at creation: 160 gives 10, anything up
    // to 24 gives 8, and it is never less than 3.
    c->setMaxVisibleItems(std::max(3, (cs.cy > 24 ? cs.cy / 16 : 8)));
    if (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) c->setItemDelegate(new OwnerDrawDelegate(combo, c));
    // Both other kinds get a line edit. w->line is then set for a combo box too and is what tells
    // an editable one from a drop-down list in the message code.
    if ((style & CBS_TYPEMASK) != CBS_DROPDOWNLIST) {
      c->setEditable(true);
      // Setting the editable mode installs Qt's own completer, which would finish the user's words
      // with list items.
      c->setCompleter(nullptr);
      w->line = c->lineEdit();
      w->line->setValidator(new Validator1252(combo, w->line));
      w->line->installEventFilter(w);
      // textEdited comes only from typing, so text set by a message sends no edit notifications.
      QObject::connect(w->line, &QLineEdit::textEdited, w, [combo] {
        combo->NotifyParent(CBN_EDITUPDATE);
        combo->NotifyParent(CBN_EDITCHANGE);
      });
      w->line->setText(VlFrom1252(name));
    }
    // Starts with nothing selected, so CB_GETCURSEL answers CB_ERR until an item is chosen.
    c->setCurrentIndex(-1);
    // Keeps the window's copy of the text in step with whatever the closed box shows, be it chosen
    // or typed.
    QObject::connect(c, &QComboBox::currentTextChanged, w, [combo](const QString& text) {
      combo->SyncWindowText(VlTo1252(text).constData());
    });
    // activated stands for a choice by the user, even of the item already selected. CBN_SELCHANGE
    // goes out first, then CBN_SELENDOK.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), w, [combo, w](int) {
      if (w->quiet) return;
      combo->NotifyParent(CBN_SELCHANGE);
      combo->NotifyParent(CBN_SELENDOK);
    });
    return c;
  }
  if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(wnd)) {
    auto* s = new SpinWidget(spin, parent);
    s->setFocusPolicy(Qt::NoFocus);
    new CVlControl::Widget(spin, s);
    return s;
  }
  if (auto* progress = dynamic_cast<CProgressCtrl*>(wnd)) {
    auto* p = new QProgressBar(parent);
    p->setTextVisible(false);
    p->setRange(0, 100);
    p->setValue(0);
    p->setFocusPolicy(Qt::NoFocus);
    auto* w = new CVlControl::Widget(progress, p);
    w->progress = p;
    return p;
  }
  if (auto* tree = dynamic_cast<CTreeCtrl*>(wnd)) return VlMakeTreeWidget(tree, parent, cs);
  if (auto* listView = dynamic_cast<CListCtrl*>(wnd)) return VlMakeListViewWidget(listView, parent, cs);
  if (auto* tab = dynamic_cast<CTabCtrl*>(wnd)) {
    // The holder is the control's window, and the tab bar and page frame are its children. The
    // frame is put behind the bar, and both are laid out again by the event filter when the holder
    // changes size.
    auto* holder = new QWidget(parent);
    auto* t = new QTabBar(holder);
    t->setExpanding(false);
    t->setDrawBase(true);
    t->setGeometry(0, 0, std::max(cs.cx, 1), t->sizeHint().height());
    auto* frame = new QFrame(holder);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->lower();
    auto* w = new CVlControl::Widget(tab, holder);
    w->tabs = t;
    w->frame = frame;
    holder->setFocusProxy(t);
    t->installEventFilter(w);
    // Inserting the first tab or selecting one by message also changes the current tab, so only
    // changes outside ControlMessage's quiet scope are reported.
    QObject::connect(t, &QTabBar::currentChanged, w, [tab, w](int) {
      if (w->quiet) return;
      NMHDR hdr;
      tab->NotifyParent(&hdr, TCN_SELCHANGE);
    });
    return holder;
  }
  return new QWidget(parent);
}

void RegisterControlClasses() {
  // The classes are registered once per process. The control constructor and CreateControl both
  // call this, so the second and later calls have to do nothing.
  static bool done = false;
  if (done) return;
  done = true;
  for (const char* name : {"Button", "Static", "Edit", "ListBox", "ComboBox", "msctls_updown32",
                           "msctls_progress32", "SysTabControl32", "SysTreeView32", "SysListView32"}) {
    VlWndClass cls;
    cls.name = name;
    cls.wc.lpszClassName = name;
    cls.wc.style = CS_DBLCLKS;
    cls.surface = false;
    cls.translateInput = false;
    cls.factory = [](CWnd* wnd, QWidget* parent, const CREATESTRUCT& cs) {
      return MakeControlWidget(wnd, parent, cs);
    };
    VlRegisterWidgetClass(name, cls);
  }
}

}  // namespace

// --- The shared part ---

CVlControl::Widget::Widget(CVlControl* o, QWidget* w) : QObject(w), owner(o), widget(w) {
  // The helper was just made a child of w, so it lives exactly as long as the widget. The control
  // only borrows the pointer, and the destructors of both sides clear the link.
  owner->m_widget = this;
  w->installEventFilter(this);
  // Widgets that accept focus are limited to Tab and click, which stops the mouse wheel from
  // moving focus to a list or combo box. Those with Qt::NoFocus stay out of the focus chain.
  if (w->focusPolicy() != Qt::NoFocus) w->setFocusPolicy(Qt::StrongFocus);
}

CVlControl::Widget::~Widget() {
  // The comparison guards a control that has meanwhile been given another widget: only the helper
  // still in use may clear the pointer.
  if (owner && owner->m_widget == this) owner->m_widget = nullptr;
}

// Called on each paint, so it has to be cheap and must settle: it compares the font pointer with
// the one last applied and returns when they are equal. A null font leaves the widget's present
// font as it is.
void CVlControl::Widget::ApplyFont() {
  CFont* font = owner ? owner->GetFont() : nullptr;
  if (font == appliedFont || !widget) return;
  // Recorded before the font is read, so a font whose data cannot be read is not tried again at
  // every paint.
  appliedFont = font;
  if (!font) return;
  LOGFONT lf{};
  if (!font->GetLogFont(&lf)) return;
  const QFont q = vlgdi::ResolveFont(lf, 1.0, 1.0, 96).font;
  widget->setFont(q);
  // Composite controls draw their text in child widgets, such as a button inside its host, so the
  // font is set on all descendants.
  for (QWidget* child : widget->findChildren<QWidget*>()) child->setFont(q);
}

// Translates a Qt key into a virtual key code or a letter or digit, then offers it to the
// enclosing dialogs. Shift+Tab arrives as Key_Backtab and is passed on as VK_TAB with shift; Alt+N
// goes as vk 0, ch 'N', alt TRUE.
bool CVlControl::Widget::DialogKey(QKeyEvent* e) {
  CWnd* parent = owner->GetParent();
  const Qt::KeyboardModifiers mods = e->modifiers();
  int vk = 0;
  switch (e->key()) {
    case Qt::Key_Tab:
      vk = VK_TAB;
      break;
    case Qt::Key_Backtab:
      vk = VK_TAB;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      vk = VK_RETURN;
      break;
    case Qt::Key_Escape:
      vk = VK_ESCAPE;
      break;
    case Qt::Key_Left:
      vk = VK_LEFT;
      break;
    case Qt::Key_Right:
      vk = VK_RIGHT;
      break;
    case Qt::Key_Up:
      vk = VK_UP;
      break;
    case Qt::Key_Down:
      vk = VK_DOWN;
      break;
    default:
      break;
  }
  UINT ch = 0;
  if (e->key() >= Qt::Key_A && e->key() <= Qt::Key_Z)
    ch = static_cast<UINT>('A' + (e->key() - Qt::Key_A));
  else if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
    ch = static_cast<UINT>('0' + (e->key() - Qt::Key_0));
  if (vk == 0 && ch == 0) return false;
  // Keys with Ctrl stay with the control, which needs them for copying, pasting and the like.
  if (mods & Qt::ControlModifier) return false;
  const BOOL shift = (mods & Qt::ShiftModifier) || e->key() == Qt::Key_Backtab;
  const BOOL alt = (mods & Qt::AltModifier) != 0;
  // An open list takes its own keys.
  if (combo && combo->view() && combo->view()->isVisible()) return false;
  // A dialog that is itself a child window, such as a page inside another dialog, gets the key
  // first; if it declines, the next dialog outward is asked. The walk ends at the first parent
  // that is no dialog or at a dialog without WS_CHILD.
  for (CWnd* w = parent; w; w = w->GetParent()) {
    auto* dialog = dynamic_cast<CDialog*>(w);
    if (!dialog) break;
    if (dialog->HandleDialogKey(owner, vk, shift, alt, ch)) return true;
    if (!(dialog->GetStyle() & WS_CHILD)) break;
  }
  return false;
}

bool CVlControl::Widget::eventFilter(QObject* watched, QEvent* event) {
  // The control object may be gone while its widget lives on; from then on events take Qt's normal
  // course.
  if (!owner) return QObject::eventFilter(watched, event);
  switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove: {
      // Input sent to the control as a whole goes to the part under the
      // pointer (a list's viewport, a tab bar, an arrow).
      if (watched != widget || event->spontaneous() == false) {
        auto* me = static_cast<QMouseEvent*>(event);
        QWidget* target = widget ? widget->childAt(me->position().toPoint()) : nullptr;
        // Only events sent by the program are passed on here, as real input already reaches the
        // child under the pointer. The copy goes to a different widget, so when this filter sees
        // it again watched is no longer the outer widget and it is not forwarded twice.
        if (watched == widget && target && target != widget) {
          const QPointF local = target->mapFrom(widget.data(), me->position());
          QMouseEvent copy(me->type(), local, me->scenePosition(), me->globalPosition(), me->button(),
                           me->buttons(), me->modifiers());
          QCoreApplication::sendEvent(target, &copy);
          return true;
        }
      }
      break;
    }
    case QEvent::KeyPress: {
      auto* e = static_cast<QKeyEvent*>(event);
      // The dialog comes first, so Tab, Enter, Escape and mnemonics work from inside any control.
      // A key it takes never reaches the widget.
      if (DialogKey(e)) return true;
      // A typed character the code page lacks is refused.
      if (line || text) {
        const QString t = e->text();
        // The multi-line edit has no validator, so this is where unsuitable typed characters are
        // stopped for it.
        for (QChar ch : t)
          if (ch.isPrint() && !VlIn1252(ch)) return true;
      }
      break;
    }
    case QEvent::ShortcutOverride: {
      // The dialog keys are the dialog's, not a shortcut's.
      auto* e = static_cast<QKeyEvent*>(event);
      if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, and that is
        // what DialogKey handles. Returning false still lets the widget see the event.
        e->accept();
        return false;
      }
      break;
    }
    case QEvent::Resize:
      if (watched == widget && tabs) {
        // The frame starts one pixel above the bar's lower edge so that the two borders join. With
        // a bar of 24 in a holder 200 high the frame is placed at y 23 with height 177, ending
        // exactly at 200.
        const int bar = tabs->sizeHint().height();
        tabs->setGeometry(0, 0, widget->width(), bar);
        if (frame) frame->setGeometry(0, bar - 1, widget->width(), std::max(widget->height() - bar + 1, 1));
      }
      if (watched == widget) {
        // Push, check, radio and owner-drawn buttons use button, a group box uses group. For the
        // other controls both are null and Qt lays the widget out by itself.
        QWidget* inner = button ? static_cast<QWidget*>(button) : group.data();
        if (inner) inner->setGeometry(0, 0, widget->width(), widget->height());
      }
      break;
    case QEvent::Show:
    case QEvent::Polish:
    case QEvent::Paint:
      // A style switched without a message (ModifyStyle) shows now, and so
      // does a font given with SetFont.
      if (watched == widget) {
        // Paint events skip StyleChanged because it can request a repaint itself, which would keep
        // the control painting without end.
        if (event->type() != QEvent::Paint) owner->StyleChangedNow();
        ApplyFont();
      }
      break;
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      const auto* e = static_cast<QFocusEvent*>(event);
      // Opening a popup, such as a combo box's own list, is not reported as losing the focus.
      if (e->reason() == Qt::PopupFocusReason) break;
      const bool in = event->type() == QEvent::FocusIn;
      // Events from other watched parts, such as a list's viewport or a tab bar, are left out.
      // Only the widget itself, its line edit or its inner button stand for the control's focus.
      if (watched != widget && watched != (line ? static_cast<QObject*>(line) : nullptr) &&
          watched != (button ? static_cast<QObject*>(button) : nullptr))
        break;
      if (dynamic_cast<CEdit*>(owner))
        owner->NotifyParent(in ? EN_SETFOCUS : EN_KILLFOCUS);
      else if (dynamic_cast<CComboBox*>(owner))
        owner->NotifyParent(in ? CBN_SETFOCUS : CBN_KILLFOCUS);
      else if (dynamic_cast<CListBox*>(owner) && (owner->GetStyle() & LBS_NOTIFY))
        owner->NotifyParent(in ? LBN_SETFOCUS : LBN_KILLFOCUS);
      // An owner-drawn button shows its focus through DrawItem, so it has to be painted again.
      if (button && (owner->GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW) button->update();
      break;
    }
    default:
      break;
  }
  return QObject::eventFilter(watched, event);
}

CVlControl::CVlControl() {
  RegisterControlClasses();
}

CVlControl::~CVlControl() {
  // The widget may outlive this object; clearing owner makes its event filter leave the control
  // alone from now on.
  if (m_widget) m_widget->owner = nullptr;
}

BOOL CVlControl::CreateControl(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                               UINT nID, DWORD dwExStyle) {
  RegisterControlClasses();
  CRect box(rect);
  // A combo box's height is its dropped list's; closed it is one line.
  // (A simple combo box shows as a drop-down one here.)
  if (dynamic_cast<CComboBox*>(this)) {
    auto* dialog = dynamic_cast<CDialog*>(pParentWnd);
    // The closed height is one text line plus 8, with 13 for the line when the parent is not a
    // dialog. A box 100 high thus becomes 21 high, one of 10 stays 10, and a height of zero is
    // raised to 1.
    const int line = (dialog ? dialog->GetBaseUnits().cy : 13) + 8;
    box.bottom = box.top + std::min(std::max(static_cast<int>(box.Height()), 1), line);
  }
  if (!CWnd::CreateEx(dwExStyle, ControlClass(), lpszText ? lpszText : "", dwStyle | WS_CHILD, box,
                      pParentWnd, nID))
    return FALSE;
  // Runs after the window exists, so a derived class can change styles here. StyleChangedNow then
  // brings the widget in line with them.
  PreSubclassWindow();
  StyleChangedNow();
  return TRUE;
}

void CVlControl::StyleChangedNow() {
  // The helper can be there while the widget itself is already destroyed, so both pointers are
  // tested.
  if (m_widget && m_widget->widget) StyleChanged();
}

BOOL CVlControl::SubclassDlgItem(UINT nID, CWnd* pParent) {
  return VlSubclassDlgItem(this, nID, pParent);
}

BOOL CVlControl::DestroyWindow() {
  // The link is cut before the window is destroyed. Events raised during the teardown then find no
  // owner, and WindowProc finds no widget to pass messages to.
  if (m_widget) m_widget->owner = nullptr;
  m_widget = nullptr;
  return CWnd::DestroyWindow();
}

// Carries text from the widget to the window. SetWindowText comes back through WindowProc as
// WM_SETTEXT, and m_settingText keeps that from writing the text into the widget again while the
// widget is still reporting its change.
void CVlControl::SyncWindowText(const char* text) {
  m_settingText = true;
  CWnd::SetWindowText(text);
  m_settingText = false;
}

void CVlControl::NotifyParent(UINT code) {
  CWnd* parent = GetParent();
  // Without a parent or a window nothing is sent, so signals during creation or destruction do no
  // harm.
  if (!parent || !GetSafeHwnd()) return;
  // The control ID goes into the low word and the code into the high word: control 100 sending
  // EN_CHANGE gives 0x03000064. Both are cut to 16 bits.
  parent->SendMessage(WM_COMMAND, MAKEWPARAM(static_cast<WORD>(GetDlgCtrlID()), static_cast<WORD>(code)),
                      reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

// Fills in the common header and returns the parent's answer, which some notifications use as a
// veto. hdr may be the head of a longer record, as with NMUPDOWN in Press.
LRESULT CVlControl::NotifyParent(NMHDR* hdr, UINT code) {
  CWnd* parent = GetParent();
  if (!parent || !GetSafeHwnd()) return 0;
  hdr->hwndFrom = GetSafeHwnd();
  hdr->idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  hdr->code = code;
  return parent->SendMessage(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(hdr));
}

LRESULT CVlControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The window's own map first (a derived class's handlers), then the
  // class messages, then the default.
  LRESULT result = 0;
  // WM_SETTEXT is held back from this early dispatch, so that the base WindowProc below handles it
  // and the new text is stored before the widget is refreshed.
  if (message != WM_SETTEXT && OnWndMsg(message, wParam, lParam, &result)) return result;
  // Passing this test is what allows every ControlMessage to use m_widget without checking it
  // again.
  if (m_widget && m_widget->widget && ControlMessage(message, wParam, lParam, &result)) return result;
  if (message == WM_SETTEXT) {
    // Keep the window's own copy of the text.
    const LRESULT r = CWnd::WindowProc(message, wParam, lParam);
    // Pushes the new text to the widget, unless the text came from the widget in the first place.
    if (!m_settingText && m_widget && m_widget->widget) StyleChanged();
    return r;
  }
  if (message == BM_SETSTYLE || message == WM_SETFONT) return CWnd::WindowProc(message, wParam, lParam);
  return CWnd::WindowProc(message, wParam, lParam);
}

// --- Static ---

BOOL CStatic::Create(LPCTSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(lpszText, dwStyle, rect, pParentWnd, nID);
}

// Returns the previous handle to the caller and frees neither of the two.
HBITMAP CStatic::SetBitmap(HBITMAP hBitmap) {
  HBITMAP old = m_bitmap;
  m_bitmap = hBitmap;
  ShowPicture();
  return old;
}

HICON CStatic::SetIcon(HICON hIcon) {
  HICON old = m_icon;
  m_icon = hIcon;
  ShowPicture();
  return old;
}

// The picture is copied when given: the caller may drop its bitmap later
// without the static drawing from a freed one.
void CStatic::ShowPicture() {
  // Only text, icon and bitmap statics have a label; frames and owner-drawn ones show no picture.
  if (!m_widget || !m_widget->label) return;
  const DWORD type = GetStyle() & SS_TYPEMASK;
  if (type != SS_BITMAP && type != SS_ICON) return;
  QImage picture;
  if (type == SS_BITMAP && m_bitmap != nullptr && m_bitmap->type == OBJ_BITMAP && m_bitmap->bitmap) {
    picture = m_bitmap->bitmap->copy();
  } else if (type == SS_ICON && m_icon != nullptr) {
    // An icon handle names a picture of the tables, shown at icon size.
    const auto id = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(m_icon) & 0x0FFFFFFFu);
    // The low 28 bits of the handle's value serve as the bitmap's ID, so 0x10000081 loads bitmap
    // 0x81. The picture is scaled to a square of the system icon width, whatever its own
    // proportions.
    CBitmap bitmap;
    if (bitmap.LoadBitmap(id) && bitmap.SharedHandle()->bitmap) {
      const int size = GetSystemMetrics(SM_CXICON);
      picture = bitmap.SharedHandle()->bitmap->scaled(size, size, Qt::IgnoreAspectRatio,
                                                       Qt::SmoothTransformation);
    }
  }
  if (picture.isNull()) {
    // A null or unloadable picture empties the label, so setting a null handle removes the old
    // image.
    m_widget->label->clear();
  } else {
    m_widget->label->setPixmap(QPixmap::fromImage(picture));
    m_widget->label->setAlignment((GetStyle() & SS_CENTERIMAGE) ? Qt::AlignCenter
                                                                : Qt::AlignLeft | Qt::AlignTop);
  }
  m_widget->label->update();
}

// Does nothing; derived classes that use SS_OWNERDRAW override it.
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

void CStatic::StyleChanged() {
  // Called after a style or text change. Frames and owner-drawn statics have no label and need
  // nothing here.
  if (!m_widget || !m_widget->label) return;
  const DWORD type = GetStyle() & SS_TYPEMASK;
  if (type == SS_BITMAP || type == SS_ICON) {
    // The label keeps the picture it was given; the handles may be gone.
    m_widget->label->setAlignment((GetStyle() & SS_CENTERIMAGE) ? Qt::AlignCenter
                                                                : Qt::AlignLeft | Qt::AlignTop);
    return;
  }
  m_widget->label->setText(ShownText(GetWindowText(), !(GetStyle() & SS_NOPREFIX)));
  m_widget->label->setAlignment(StaticAlignment(GetStyle()));
}

BOOL CStatic::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  const auto handle = [lParam] { return reinterpret_cast<HGDIOBJ>(lParam); };
  switch (message) {
    case STM_SETIMAGE:
      // Answers with the previous handle. Other image kinds are taken as handled and answered with
      // 0, and nothing changes.
      if (wParam == IMAGE_BITMAP)
        *result = reinterpret_cast<LRESULT>(SetBitmap(handle()));
      else if (wParam == IMAGE_ICON)
        *result = reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(lParam)));
      else
        *result = 0;
      return TRUE;
    case STM_GETIMAGE:
      *result = wParam == IMAGE_BITMAP ? reinterpret_cast<LRESULT>(m_bitmap)
                : wParam == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_icon)
                                       : 0;
      return TRUE;
    // The handle comes in wParam here, not in lParam as with STM_SETIMAGE.
    case STM_SETICON:
      *result = reinterpret_cast<LRESULT>(SetIcon(reinterpret_cast<HICON>(wParam)));
      return TRUE;
    case STM_GETICON:
      *result = reinterpret_cast<LRESULT>(m_icon);
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Button ---

BOOL CButton::Create(LPCTSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl(lpszCaption, dwStyle, rect, pParentWnd, nID);
}

// Asks by message instead of reading the widget, so a button without one is also answered, by the
// default window procedure.
int CButton::GetCheck() const {
  return static_cast<int>(SendConst(this, BM_GETCHECK));
}

void CButton::SetCheck(int nCheck) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(nCheck));
}

UINT CButton::GetState() const {
  return static_cast<UINT>(SendConst(this, BM_GETSTATE));
}

void CButton::SetState(BOOL bHighlight) {
  SendMessage(BM_SETSTATE, static_cast<WPARAM>(bHighlight));
}

UINT CButton::GetButtonStyle() const {
  return GetStyle() & 0xFFFF;
}

void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
  SendMessage(BM_SETSTYLE, nStyle, bRedraw);
}

// Stores the handle and gives the previous one back; neither is freed.
HBITMAP CButton::SetBitmap(HBITMAP hBitmap) {
  HBITMAP old = m_bitmap;
  m_bitmap = hBitmap;
  return old;
}

void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// With a widget the click takes the same path as the user's: the state changes, then the clicked
// signal notifies the parent, and a disabled button ignores it. Group boxes and buttons without a
// widget have no inner button, so the parent is notified directly.
void CButton::Click() {
  if (m_widget && m_widget->button)
    m_widget->button->click();
  else
    NotifyParent(BN_CLICKED);
}

void CButton::StyleChanged() {
  if (!m_widget) return;
  // Rebuilds only when the widget class differs. Going from BS_PUSHBUTTON to BS_OWNERDRAW (0 to 4)
  // replaces the inner widget; a change between BS_PUSHBUTTON and BS_DEFPUSHBUTTON keeps it and
  // only moves the default mark below.
  if (ButtonClass(GetStyle()) != m_widget->buttonClass)
    BuildButtonInner(this, m_widget, GetStyle(), ShownText(GetWindowText(), true));
  // A group box has no inner button, so its title is set here and the function ends at the next
  // line.
  if (auto* g = qobject_cast<QGroupBox*>(m_widget->group.data())) g->setTitle(ShownText(GetWindowText(), true));
  if (!m_widget->button) return;
  if (auto* push = dynamic_cast<QPushButton*>(m_widget->button))
    push->setDefault((GetStyle() & BS_TYPEMASK) == BS_DEFPUSHBUTTON);
  // An owner-drawn button gets no text of its own, since DrawItem does the drawing.
  if ((GetStyle() & BS_TYPEMASK) != BS_OWNERDRAW) m_widget->button->setText(ShownText(GetWindowText(), true));
  m_widget->button->update();
}

BOOL CButton::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  // Null for a group box, so each case below has to cope with that.
  QAbstractButton* b = m_widget->button;
  switch (message) {
    case BM_GETCHECK:
      // Push and owner-drawn buttons cannot be checked and answer 0.
      if (!b || !b->isCheckable()) {
        *result = 0;
      } else if (auto* box = dynamic_cast<QCheckBox*>(b)) {
        *result = box->checkState() == Qt::Checked ? BST_CHECKED
                  : box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
                                                               : BST_UNCHECKED;
      } else {
        *result = b->isChecked() ? BST_CHECKED : BST_UNCHECKED;
      }
      return TRUE;
    case BM_SETCHECK: {
      *result = 0;
      if (!b || !b->isCheckable()) return TRUE;
      const int check = static_cast<int>(wParam);
      if (auto* box = dynamic_cast<QCheckBox*>(b)) {
        // Indeterminate is accepted only by a three-state box; on a plain check box it comes out
        // as unchecked.
        box->setCheckState(check == BST_CHECKED ? Qt::Checked
                           : check == BST_INDETERMINATE && box->isTristate() ? Qt::PartiallyChecked
                                                                              : Qt::Unchecked);
      } else {
        b->setChecked(check == BST_CHECKED);
        // Checking an auto radio button clears the others of its group.
        auto* dialog = dynamic_cast<CDialog*>(GetParent());
        // Only checking clears the others, so the BM_SETCHECK with BST_UNCHECKED sent below does
        // not start another round.
        if (check == BST_CHECKED && dialog && (GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON) {
          // The dialog's group order is circular, so the walk ends when it is back at this button,
          // or at null. Other controls in the group are stepped over without a change.
          for (CWnd* w = dialog->GetNextDlgGroupItem(this); w && w != this; w = dialog->GetNextDlgGroupItem(w)) {
            if ((w->GetStyle() & BS_TYPEMASK) == BS_AUTORADIOBUTTON && dynamic_cast<CButton*>(w))
              w->SendMessage(BM_SETCHECK, BST_UNCHECKED);
          }
        }
      }
      return TRUE;
    }
    // The low two bits hold the check state, 4 means held down and 8 means focused: a checked
    // button with the focus answers 9.
    case BM_GETSTATE:
      *result = (b && b->isDown() ? 0x0004 : 0) | static_cast<LRESULT>(GetCheck()) |
                (b && b->hasFocus() ? 0x0008 : 0);
      return TRUE;
    case BM_SETSTATE:
      // Changes only the pressed look; it neither clicks nor notifies.
      if (b) b->setDown(wParam != 0);
      *result = 0;
      return TRUE;
    case BM_SETSTYLE: {
      // Only the kind bits are replaced. StyleChanged then swaps the inner widget if the new kind
      // needs another class.
      const DWORD type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
      ModifyStyle(BS_TYPEMASK, type, 0);
      StyleChanged();
      (void)lParam;
      *result = 0;
      return TRUE;
    }
    case BM_CLICK:
      Click();
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Edit ---

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
  SendMessage(EM_SETSEL, static_cast<WPARAM>(nStartChar), static_cast<LPARAM>(nEndChar));
}

void CEdit::SetSel(DWORD dwSelection, BOOL bNoScroll) {
  // The words are read as signed, so 0xFFFF becomes -1 and keeps its special meaning: a selection
  // of 0xFFFF0000 is start 0, end -1, which selects all.
  SetSel(static_cast<short>(LOWORD(dwSelection)), static_cast<short>(HIWORD(dwSelection)), bNoScroll);
}

DWORD CEdit::GetSel() const {
  return static_cast<DWORD>(SendConst(this, EM_GETSEL));
}

void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
  const DWORD sel = GetSel();
  // The packed form holds 16 bits for each position, so this overload reports positions up to
  // 65535.
  nStartChar = LOWORD(sel);
  nEndChar = HIWORD(sel);
}

void CEdit::ReplaceSel(LPCTSTR lpszNewText, BOOL bCanUndo) {
  SendMessage(EM_REPLACESEL, static_cast<WPARAM>(bCanUndo), reinterpret_cast<LPARAM>(lpszNewText));
}

void CEdit::LimitText(int nChars) {
  SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(nChars));
}

UINT CEdit::GetLimitText() const {
  return static_cast<UINT>(SendConst(this, EM_GETLIMITTEXT));
}

BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
  return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(bReadOnly)));
}

int CEdit::GetLineCount() const {
  return static_cast<int>(SendConst(this, EM_GETLINECOUNT));
}

void CEdit::Clear() {
  // Replaces the selection with nothing; with no selection the text stays as it is.
  ReplaceSel("");
}

void CEdit::Copy() {
  // At most one of line and text is set, so only one of the two calls runs. Without a widget
  // nothing happens.
  if (m_widget && m_widget->line) m_widget->line->copy();
  if (m_widget && m_widget->text) m_widget->text->copy();
}

void CEdit::Cut() {
  if (m_widget && m_widget->line) m_widget->line->cut();
  if (m_widget && m_widget->text) m_widget->text->cut();
}

void CEdit::Paste() {
  if (m_widget && m_widget->line) m_widget->line->paste();
  if (m_widget && m_widget->text) m_widget->text->paste();
}

void CEdit::StyleChanged() {
  if (!m_widget) return;
  if (QLineEdit* l = m_widget->line) {
    const QString now = VlFrom1252(GetWindowText());
    // Setting equal text is avoided, since setText moves the cursor and drops the selection, and a
    // real change notifies the parent.
    if (l->text() != now) l->setText(now);
    // A style toggled later (ES_UPPERCASE) applies to the text already there.
    QString t = l->text();
    int pos = 0;
    // The validator is run by hand because it rewrites its argument to the wanted letter case. Its
    // verdict is ignored; text it refuses for the code page comes back unchanged.
    if (l->validator()) l->validator()->validate(t, pos);
    if (t != l->text()) l->setText(t);
    l->setReadOnly(GetStyle() & ES_READONLY);
  }
  if (QPlainTextEdit* t = m_widget->text) {
    const QString now = VlFrom1252(GetWindowText());
    if (t->toPlainText() != now) t->setPlainText(now);
    t->setReadOnly(GetStyle() & ES_READONLY);
  }
}

BOOL CEdit::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QLineEdit* l = m_widget->line;
  QPlainTextEdit* t = m_widget->text;
  switch (message) {
    case EM_SETSEL: {
      int start = static_cast<int>(wParam);
      int end = static_cast<int>(lParam);
      // Positions are counted in characters of the widget's text. One-line and multi-line edits
      // share the range checks below.
      const int len = l ? static_cast<int>(l->text().size()) : t ? static_cast<int>(t->toPlainText().size()) : 0;
      if (start < 0) {
        // -1 removes the selection.
        if (l) l->deselect();
        *result = 0;
        return TRUE;
      }
      // An end of -1 or past the text means the end of the text. With five characters, 0 and -1
      // select all five.
      if (end < 0 || end > len) end = len;
      if (start > len) start = len;
      // The line edit wants a start and a length, so a reversed pair is put in order: 3 and 1
      // become start 1, length 2.
      if (l) l->setSelection(std::min(start, end), std::abs(end - start));
      if (t) {
        // The first position becomes the anchor and the second the moving end, so a reversed pair
        // leaves the cursor at the front.
        QTextCursor c = t->textCursor();
        c.setPosition(start);
        c.setPosition(end, QTextCursor::KeepAnchor);
        t->setTextCursor(c);
      }
      *result = 0;
      return TRUE;
    }
    case EM_GETSEL: {
      int start = 0, end = 0;
      // Without a selection both ends are the cursor position. The test is needed because
      // selectionStart gives -1 then.
      if (l) {
        start = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        end = l->hasSelectedText() ? l->selectionEnd() : start;
      }
      if (t) {
        start = t->textCursor().selectionStart();
        end = t->textCursor().selectionEnd();
      }
      // The optional pointers receive full 32-bit positions, while the packed answer below keeps
      // only 16 bits of each.
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(start), static_cast<WORD>(end)));
      return TRUE;
    }
    case EM_REPLACESEL: {
      const QString text = VlFrom1252(reinterpret_cast<const char*>(lParam));
      if (l) l->insert(text);
      if (t) t->insertPlainText(text);
      *result = 0;
      return TRUE;
    }
    case EM_LIMITTEXT: {
      // A limit of 0 asks for the largest one. The line edit is capped at 32767 characters: 0
      // gives 32767, 10 gives 10.
      const int limit = wParam == 0 ? 0x7FFFFFFE : static_cast<int>(wParam);
      if (l) l->setMaxLength(std::min(limit, 32767));
      *result = 0;
      return TRUE;
    }
    case EM_GETLIMITTEXT:
      *result = l ? l->maxLength() : 0x7FFFFFFE;
      return TRUE;
    case EM_SETREADONLY:
      // The style bit changes along with the widget, because StyleChanged later sets the read-only
      // state from the style again.
      ModifyStyle(wParam ? 0 : ES_READONLY, wParam ? ES_READONLY : 0, 0);
      if (l) l->setReadOnly(wParam != 0);
      if (t) t->setReadOnly(wParam != 0);
      *result = TRUE;
      return TRUE;
    case EM_GETLINECOUNT:
      *result = t ? std::max(1, t->document()->blockCount()) : 1;
      return TRUE;
    case WM_KEYDOWN:
      // A key sent to a one-line edit (not typed: typed keys reach the
      // widget themselves) edits as the key would.
      if (!l) return FALSE;
      // The widget's del and backspace work on read-only text as well, so those two keys need the
      // check, while cursor keys stay allowed. Keys not listed go on to the default handling.
      switch (wParam) {
        case VK_HOME: l->home(false); break;
        case VK_END: l->end(false); break;
        case VK_LEFT: l->cursorBackward(false); break;
        case VK_RIGHT: l->cursorForward(false); break;
        case VK_DELETE: if (!l->isReadOnly()) l->del(); break;
        case VK_BACK: if (!l->isReadOnly()) l->backspace(); break;
        default: return FALSE;
      }
      *result = 0;
      return TRUE;
    case WM_CHAR: {
      // A character sent to a one-line edit is typed there, through the
      // edit's own checks (code page, case).
      if (!l || l->isReadOnly()) return FALSE;
      const char c = static_cast<char>(wParam);
      // The cast matters: as a signed char, accented letters such as 0xE9 would be negative and be
      // refused with the control characters. Backspace and Enter fall under 0x20 and are left to
      // the default.
      if (static_cast<BYTE>(c) < 0x20) return FALSE;
      const char text[2] = {c, 0};
      l->insert(VlFrom1252(text));
      *result = 0;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// --- List box and combo box: the shared list ---

namespace {

// Compares the upper-cased bytes as unsigned values, so accented letters sort after the ASCII
// ones. A shorter string comes before a longer one that begins with it; "Abc" equals "aBC".
int CompareNoCase(const CString& a, const CString& b) {
  const char* x = a.GetString();
  const char* y = b.GetString();
  for (;; ++x, ++y) {
    const unsigned char cx = static_cast<unsigned char>(VlToUpper(*x));
    const unsigned char cy = static_cast<unsigned char>(VlToUpper(*y));
    if (cx != cy || cx == 0) return cx < cy ? -1 : cx > cy ? 1 : 0;
  }
}

// An empty prefix matches every text, so searching for "" finds the item right after the start.
bool BeginsNoCase(const CString& text, const CString& prefix) {
  if (prefix.GetLength() > text.GetLength()) return false;
  for (int i = 0; i < prefix.GetLength(); ++i)
    if (VlToUpper(text.GetString()[i]) != VlToUpper(prefix.GetString()[i])) return false;
  return true;
}

// The list parts of a list box or combo box, over either widget.
struct ItemList {
  // Exactly one of the two pointers should be set. The structure owns nothing and is cheap to
  // copy, so it is passed by value.
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;

  int Count() const { return list ? list->count() : combo ? combo->count() : 0; }
  // The index must be in range, as must those of Data, SetData and Remove: list->item gives null
  // otherwise. The message code checks it before calling.
  CString Text(int i) const {
    const QString t = list ? list->item(i)->text() : combo->itemText(i);
    return CString(VlTo1252(t).constData());
  }
  ULONG_PTR Data(int i) const {
    const QVariant v = list ? list->item(i)->data(Qt::UserRole) : combo->itemData(i, Qt::UserRole);
    return static_cast<ULONG_PTR>(v.toULongLong());
  }
  void SetData(int i, ULONG_PTR d) {
    if (list) list->item(i)->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(d));
    if (combo) combo->setItemData(i, QVariant::fromValue<qulonglong>(d), Qt::UserRole);
  }
  void Insert(int i, const char* text, ULONG_PTR data) {
    if (list) {
      auto* item = new QListWidgetItem(VlFrom1252(text));
      // The data is attached before the item joins the list, so an owner-draw measure or paint
      // caused by the insertion already finds it.
      item->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
      list->insertItem(i, item);
    }
    if (combo) combo->insertItem(i, VlFrom1252(text), QVariant::fromValue<qulonglong>(data));
  }
  void Remove(int i) {
    // takeItem hands the item over to the caller, so it has to be deleted here.
    if (list) delete list->takeItem(i);
    if (combo) combo->removeItem(i);
  }
  // Prefix (or whole) match after start, wrapping round.
  int Find(int start, const char* text, bool exact) const {
    const int n = Count();
    if (n == 0) return -1;
    const CString want(text ? text : "");
    // A start outside the list means search from the top.
    if (start < -1 || start >= n) start = -1;
    // k counts to n inclusive, so the start item itself is tried last: with 4 items and start 2
    // the order is 3, 0, 1, 2. A start of -1 goes through 0 to 3.
    for (int k = 1; k <= n; ++k) {
      const int i = (start + k) % n;
      const CString t = Text(i);
      if (exact ? CompareNoCase(t, want) == 0 : BeginsNoCase(t, want)) return i;
    }
    return -1;
  }
};

// Where a string goes in a sorted list: after its equals.
int SortedPlace(CVlControl* owner, ItemList& items, const char* text, ULONG_PTR data, bool hasStrings,
                bool ownerDraw) {
  // A linear scan that stops at the first item greater than the new one. Inserting "b" into a, b,
  // c passes the equal b and returns 2. It relies on the list being sorted already; an
  // InsertString at a chosen place can break that.
  const int n = items.Count();
  for (int i = 0; i < n; ++i) {
    int c;
    if (ownerDraw && !hasStrings) {
      COMPAREITEMSTRUCT cis;
      cis.CtlType = dynamic_cast<CComboBox*>(owner) ? ODT_COMBOBOX : ODT_LISTBOX;
      cis.CtlID = static_cast<UINT>(owner->GetDlgCtrlID());
      cis.hwndItem = owner->GetSafeHwnd();
      // The new item is not in the list yet, so it has no index; CompareItem must judge it by
      // itemData1.
      cis.itemID1 = static_cast<UINT>(-1);
      cis.itemData1 = data;
      cis.itemID2 = static_cast<UINT>(i);
      cis.itemData2 = items.Data(i);
      if (auto* l = dynamic_cast<CListBox*>(owner)) c = l->CompareItem(&cis);
      else c = static_cast<CComboBox*>(owner)->CompareItem(&cis);
    } else {
      c = CompareNoCase(CString(text), items.Text(i));
    }
    // Only a negative answer stops the scan. The base CompareItem returns 0, so without an
    // override new items go to the end.
    if (c < 0) return i;
  }
  return n;
}

// Tells an owner-drawn control that an item is going away, so it can free what the item data
// points to. It must run before the removal, while the data can still be read by index. Ordinary
// lists get no call.
void DeleteNotify(CVlControl* owner, ItemList& items, int i) {
  const DWORD style = owner->GetStyle();
  const bool ownerDraw = dynamic_cast<CListBox*>(owner)
                             ? (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0
                             : (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  if (!ownerDraw) return;
  DELETEITEMSTRUCT dis;
  dis.CtlType = dynamic_cast<CComboBox*>(owner) ? ODT_COMBOBOX : ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(owner->GetDlgCtrlID());
  dis.itemID = static_cast<UINT>(i);
  dis.hwndItem = owner->GetSafeHwnd();
  dis.itemData = items.Data(i);
  if (auto* l = dynamic_cast<CListBox*>(owner)) l->DeleteItem(&dis);
  else static_cast<CComboBox*>(owner)->DeleteItem(&dis);
}

// The messages both lists answer alike (LB_ and CB_ codes mapped to one
// set); FALSE for the others.
enum class ListOp { Add, Insert, Delete, Reset, Count, GetText, GetTextLen, Find, FindExact, GetData, SetData };

// Carries out one list operation for either control and puts the answer in result. A bad index is
// still a handled message: the function returns TRUE with err as the answer.
BOOL ListMessage(CVlControl* owner, ItemList items, ListOp op, WPARAM wParam, LPARAM lParam,
                 LRESULT* result, bool sorted, bool hasStrings, bool ownerDraw, int err) {
  const int n = items.Count();
  // Going through the signed pointer type keeps -1 intact, which several operations use for "at
  // the end" or "from the top".
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  // Owner-drawn lists without strings keep the pointer as the item data.
  const bool dataItems = ownerDraw && !hasStrings;
  // When items are bare data lParam is no string address, so text is replaced by an empty string
  // and never read through.
  const char* text = dataItems ? "" : reinterpret_cast<const char*>(lParam);
  const ULONG_PTR data = dataItems ? static_cast<ULONG_PTR>(lParam) : 0;
  switch (op) {
    case ListOp::Add: {
      // Only adding respects the sort style; ListOp::Insert puts the string exactly where it is
      // told.
      const int at = sorted ? SortedPlace(owner, items, text ? text : "", data, hasStrings, ownerDraw) : n;
      items.Insert(at, text ? text : "", data);
      *result = at;
      return TRUE;
    }
    case ListOp::Insert: {
      int at = index;
      // -1 is allowed and means append, and n itself is a valid place after the last item. With
      // three items -1 and 3 do the same, while 4 is an error.
      if (at < -1 || at > n) {
        *result = err;
        return TRUE;
      }
      if (at == -1) at = n;
      items.Insert(at, text ? text : "", data);
      *result = at;
      return TRUE;
    }
    case ListOp::Delete:
      if (index < 0 || index >= n) {
        *result = err;
        return TRUE;
      }
      // The owner is told first because its item data is lost with the removal. The answer is the
      // number of items left.
      DeleteNotify(owner, items, index);
      items.Remove(index);
      *result = n - 1;
      return TRUE;
    case ListOp::Reset:
      // Runs backwards, so removing an item does not shift the indexes of those still to be
      // reported.
      for (int i = n - 1; i >= 0; --i) {
        DeleteNotify(owner, items, i);
        items.Remove(i);
      }
      *result = 0;
      return TRUE;
    case ListOp::Count:
      *result = n;
      return TRUE;
    case ListOp::GetText:
      // The message carries no buffer size. The caller must provide the length reported by
      // GetTextLen plus one byte, or a whole pointer for items without strings.
      if (index < 0 || index >= n || !lParam) {
        *result = err;
        return TRUE;
      }
      if (dataItems) {
        *reinterpret_cast<ULONG_PTR*>(lParam) = items.Data(index);
        *result = sizeof(ULONG_PTR);
      } else {
        const CString t = items.Text(index);
        std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(t.GetLength()) + 1);
        *result = t.GetLength();
      }
      return TRUE;
    case ListOp::GetTextLen:
      *result = (index < 0 || index >= n) ? err : dataItems ? static_cast<int>(sizeof(ULONG_PTR)) : items.Text(index).GetLength();
      return TRUE;
    case ListOp::Find:
    case ListOp::FindExact: {
      if (dataItems) {
        // Without strings a find looks for the item data.
        for (int k = 1; k <= n; ++k) {
          // Starts behind index and wraps round, so index itself is looked at last. From -1 the
          // first item tried is 0.
          const int i = (index + k + n) % n;
          if (items.Data(i) == static_cast<ULONG_PTR>(lParam)) {
            *result = i;
            return TRUE;
          }
        }
        *result = err;
        return TRUE;
      }
      const int found = items.Find(index, text, op == ListOp::FindExact);
      *result = found < 0 ? err : found;
      return TRUE;
    }
    // An item whose data equals err reads the same as a bad index.
    case ListOp::GetData:
      *result = (index < 0 || index >= n) ? err : static_cast<LRESULT>(items.Data(index));
      return TRUE;
    case ListOp::SetData:
      if (index < 0 || index >= n) {
        *result = err;
        return TRUE;
      }
      items.SetData(index, static_cast<ULONG_PTR>(lParam));
      *result = 0;
      return TRUE;
  }
  return FALSE;
}

}  // namespace

// --- List box ---

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

int CListBox::AddString(LPCTSTR s) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
int CListBox::InsertString(int i, LPCTSTR s) {
  return static_cast<int>(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
}
int CListBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(LB_DELETESTRING, i)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendConst(this, LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendConst(this, LB_GETCURSEL)); }
int CListBox::SetCurSel(int i) { return static_cast<int>(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(i))); }
int CListBox::GetSel(int i) const { return static_cast<int>(SendConst(this, LB_GETSEL, static_cast<WPARAM>(i))); }
// Unlike the other item messages this one has the state in wParam and the index in lParam.
int CListBox::SetSel(int i, BOOL b) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(b), i)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendConst(this, LB_GETSELCOUNT)); }
int CListBox::GetSelItems(int nMax, LPINT rg) const {
  return static_cast<int>(SendConst(this, LB_GETSELITEMS, static_cast<WPARAM>(nMax), reinterpret_cast<LPARAM>(rg)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(SendConst(this, LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int i, BOOL b) { return static_cast<int>(SendMessage(LB_SETCARETINDEX, static_cast<WPARAM>(i), b)); }
void CListBox::GetText(int i, CString& r) const {
  // The length is asked for first; for a bad index it is negative and r comes back empty.
  ReadItemText(this, LB_GETTEXT, i, GetTextLen(i), r);
}
int CListBox::GetTextLen(int i) const { return static_cast<int>(SendConst(this, LB_GETTEXTLEN, static_cast<WPARAM>(i))); }
int CListBox::FindString(int a, LPCTSTR s) const {
  return static_cast<int>(SendConst(this, LB_FINDSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CListBox::FindStringExact(int a, LPCTSTR s) const {
  return static_cast<int>(SendConst(this, LB_FINDSTRINGEXACT, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CListBox::SelectString(int a, LPCTSTR s) {
  return static_cast<int>(SendMessage(LB_SELECTSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
DWORD_PTR CListBox::GetItemData(int i) const {
  return static_cast<DWORD_PTR>(SendConst(this, LB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CListBox::SetItemData(int i, DWORD_PTR d) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
}
// The pointer is stored as a plain number. The list never frees it, so the caller stays its owner.
void* CListBox::GetItemDataPtr(int i) const { return reinterpret_cast<void*>(GetItemData(i)); }
int CListBox::SetItemDataPtr(int i, void* p) { return SetItemData(i, reinterpret_cast<DWORD_PTR>(p)); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendConst(this, LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int i) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(i))); }
int CListBox::GetItemHeight(int) const {
  QListWidget* l = m_widget ? m_widget->list : nullptr;
  if (!l) return LB_ERR;
  // Every row is taken to be as high as the first one; an empty list estimates the height from the
  // font.
  if (l->count() > 0) return l->visualItemRect(l->item(0)).height();
  return l->fontMetrics().height() + 2;
}
int CListBox::SetItemHeight(int, UINT cy) {
  // Sets the height that the owner-draw delegate uses in place of asking MeasureItem.
  if (m_widget) m_widget->itemHeight = static_cast<int>(cy);
  return 0;
}
int CListBox::GetItemRect(int i, LPRECT r) const {
  QListWidget* l = m_widget ? m_widget->list : nullptr;
  if (!l || i < 0 || i >= l->count() || !r) return LB_ERR;
  // The row's rectangle is relative to the viewport and is moved to the list widget's own
  // coordinates. QRect's right and bottom are the last pixels inside, while a RECT's lie just past
  // them, hence the + 1 below.
  QRect q = l->visualItemRect(l->item(i));
  q.translate(l->viewport()->pos());
  *r = RECT{q.left(), q.top(), q.right() + 1, q.bottom() + 1};
  return 0;
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}

BOOL CListBox::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QListWidget* l = m_widget->list;
  if (!l) return FALSE;
  const DWORD style = GetStyle();
  const bool ownerDraw = (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
  // Lists that are not owner-drawn have strings whatever the style says. For the others
  // LBS_HASSTRINGS decides whether lParam is text or item data.
  const bool hasStrings = !ownerDraw || (style & LBS_HASSTRINGS);
  const bool multi = (style & (LBS_MULTIPLESEL | LBS_EXTENDEDSEL)) != 0;
  ItemList items{l, nullptr};
  const int n = l->count();
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  // Lasts for the whole message, so no selection change made below is reported as LBN_SELCHANGE.
  const QuietScope quiet(m_widget);
  auto list = [&](ListOp op) {
    return ListMessage(this, items, op, wParam, lParam, result, (style & LBS_SORT) != 0, hasStrings, ownerDraw, LB_ERR);
  };
  switch (message) {
    case LB_ADDSTRING: return list(ListOp::Add);
    case LB_INSERTSTRING: return list(ListOp::Insert);
    case LB_DELETESTRING: return list(ListOp::Delete);
    case LB_RESETCONTENT: return list(ListOp::Reset);
    case LB_GETCOUNT: return list(ListOp::Count);
    case LB_GETTEXT: return list(ListOp::GetText);
    case LB_GETTEXTLEN: return list(ListOp::GetTextLen);
    case LB_FINDSTRING: return list(ListOp::Find);
    case LB_FINDSTRINGEXACT: return list(ListOp::FindExact);
    case LB_GETITEMDATA: return list(ListOp::GetData);
    case LB_SETITEMDATA: return list(ListOp::SetData);
    case LB_GETCURSEL:
      // A multiple-selection list answers with its current row, which is the caret and need not be
      // selected. A single-selection list answers with the selected row, or LB_ERR when there is
      // none.
      if (multi) {
        *result = l->currentRow();
      } else {
        const auto sel = l->selectedItems();
        *result = sel.isEmpty() ? LB_ERR : l->row(sel.first());
      }
      return TRUE;
    case LB_SETCURSEL:
      if (multi) {
        *result = LB_ERR;
        return TRUE;
      }
      // An index outside the list, normally -1, clears the selection and also the current row, so
      // the caret goes too.
      if (index < 0 || index >= n) {
        l->clearSelection();
        l->setCurrentRow(-1, QItemSelectionModel::Clear);
        *result = index == -1 ? LB_ERR : LB_ERR;
        return TRUE;
      }
      // Setting the current row with this flag moves the caret and makes the row the only selected
      // one. The next call scrolls it into view.
      l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
      l->scrollToItem(l->item(index));
      *result = index;
      return TRUE;
    case LB_GETSEL:
      *result = (index < 0 || index >= n) ? LB_ERR : l->item(index)->isSelected() ? 1 : 0;
      return TRUE;
    case LB_SETSEL: {
      const int i = static_cast<int>(lParam);
      // Single-selection lists refuse this message. -1 is let through and means every item.
      if (!multi || i < -1 || i >= n) {
        *result = LB_ERR;
        return TRUE;
      }
      if (i == -1) {
        for (int k = 0; k < n; ++k) l->item(k)->setSelected(wParam != 0);
      } else {
        l->item(i)->setSelected(wParam != 0);
      }
      *result = 0;
      return TRUE;
    }
    case LB_GETSELCOUNT: {
      if (!multi) {
        *result = LB_ERR;
        return TRUE;
      }
      *result = l->selectedItems().size();
      return TRUE;
    }
    case LB_GETSELITEMS: {
      if (!multi) {
        *result = LB_ERR;
        return TRUE;
      }
      int* out = reinterpret_cast<int*>(lParam);
      int count = 0;
      // wParam is the capacity of the caller's array, and count never goes beyond it. With room
      // for 2 and rows 1, 4 and 6 selected the answer is 2, with 1 and 4 stored.
      for (int k = 0; k < n && count < index; ++k)
        if (l->item(k)->isSelected()) out[count++] = k;
      *result = count;
      return TRUE;
    }
    case LB_SELECTSTRING: {
      // Finds by prefix and without regard to case, starting after the given index and wrapping
      // round.
      const int found = items.Find(index, reinterpret_cast<const char*>(lParam), false);
      if (found < 0) {
        *result = LB_ERR;
        return TRUE;
      }
      if (multi)
        l->item(found)->setSelected(true);
      else
        l->setCurrentRow(found, QItemSelectionModel::ClearAndSelect);
      *result = found;
      return TRUE;
    }
    case LB_GETTOPINDEX: {
      // Looks for the row under a point just inside the viewport's corner. An empty list has none
      // there and answers 0.
      QListWidgetItem* top = l->itemAt(2, 2);
      *result = top ? l->row(top) : 0;
      return TRUE;
    }
    case LB_SETTOPINDEX:
      if (index < 0 || index >= n) {
        *result = LB_ERR;
        return TRUE;
      }
      l->scrollToItem(l->item(index), QAbstractItemView::PositionAtTop);
      *result = 0;
      return TRUE;
    case LB_GETCARETINDEX:
      *result = l->currentRow();
      return TRUE;
    case LB_SETCARETINDEX:
      if (index < 0 || index >= n) {
        *result = LB_ERR;
        return TRUE;
      }
      // Moves the caret only; NoUpdate leaves the selection as it is.
      l->setCurrentRow(index, QItemSelectionModel::NoUpdate);
      *result = 0;
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Combo box ---

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

int CComboBox::AddString(LPCTSTR s) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s))); }
int CComboBox::InsertString(int i, LPCTSTR s) {
  return static_cast<int>(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::DeleteString(UINT i) { return static_cast<int>(SendMessage(CB_DELETESTRING, i)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendConst(this, CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendConst(this, CB_GETCURSEL)); }
int CComboBox::SetCurSel(int i) { return static_cast<int>(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(i))); }
void CComboBox::GetLBText(int i, CString& r) const {
  // Works like the list box version: a bad index gives a negative length and an empty string.
  ReadItemText(this, CB_GETLBTEXT, i, GetLBTextLen(i), r);
}
int CComboBox::GetLBTextLen(int i) const {
  return static_cast<int>(SendConst(this, CB_GETLBTEXTLEN, static_cast<WPARAM>(i)));
}
int CComboBox::FindString(int a, LPCTSTR s) const {
  return static_cast<int>(SendConst(this, CB_FINDSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::FindStringExact(int a, LPCTSTR s) const {
  return static_cast<int>(SendConst(this, CB_FINDSTRINGEXACT, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
int CComboBox::SelectString(int a, LPCTSTR s) {
  return static_cast<int>(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(a), reinterpret_cast<LPARAM>(s)));
}
DWORD_PTR CComboBox::GetItemData(int i) const {
  return static_cast<DWORD_PTR>(SendConst(this, CB_GETITEMDATA, static_cast<WPARAM>(i)));
}
int CComboBox::SetItemData(int i, DWORD_PTR d) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(i), static_cast<LPARAM>(d)));
}
void* CComboBox::GetItemDataPtr(int i) const { return reinterpret_cast<void*>(GetItemData(i)); }
int CComboBox::SetItemDataPtr(int i, void* p) { return SetItemData(i, reinterpret_cast<DWORD_PTR>(p)); }
BOOL CComboBox::LimitText(int n) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, static_cast<WPARAM>(n))); }
BOOL CComboBox::SetEditSel(int a, int b) {
  // Both ends share lParam, the start in the low word. They are cut to 16 bits, and -1 survives as
  // 0xFFFF.
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(b))));
}
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendConst(this, CB_GETEDITSEL)); }
void CComboBox::ShowDropDown(BOOL b) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(b)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendConst(this, CB_GETDROPPEDSTATE)); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

void CComboBox::StyleChanged() {
  if (!m_widget || !m_widget->combo) return;
  // Only editable boxes take the window text. A drop-down list shows its selected item, so its
  // widget is left alone.
  if (QLineEdit* l = m_widget->line) {
    const QString now = VlFrom1252(GetWindowText());
    if (l->text() != now) l->setText(now);
  }
}

BOOL CComboBox::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QComboBox* c = m_widget->combo;
  if (!c) return FALSE;
  const DWORD style = GetStyle();
  const bool ownerDraw = (style & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) != 0;
  const bool hasStrings = !ownerDraw || (style & CBS_HASSTRINGS);
  ItemList items{nullptr, c};
  const int n = c->count();
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  const QuietScope quiet(m_widget);
  // Inserting into an empty drop list must not select the first string.
  const int selBefore = c->currentIndex();
  // Qt makes the first item added to an empty, non-editable combo box current. This undoes that
  // when nothing was selected before the operation.
  auto keepSelection = [&] {
    if (selBefore < 0 && c->currentIndex() >= 0 && !c->isEditable()) c->setCurrentIndex(-1);
  };
  auto list = [&](ListOp op) {
    // Changing the items can make Qt rewrite the edit field, so its text is saved first and put
    // back below. setText does not emit textEdited, so the restoring is not reported as typing.
    const QString edit = c->isEditable() ? c->lineEdit()->text() : QString();
    const BOOL r = ListMessage(this, items, op, wParam, lParam, result, (style & CBS_SORT) != 0, hasStrings, ownerDraw, CB_ERR);
    keepSelection();
    if (c->isEditable() && c->lineEdit()->text() != edit) c->lineEdit()->setText(edit);
    return r;
  };
  switch (message) {
    case CB_ADDSTRING: return list(ListOp::Add);
    case CB_INSERTSTRING: return list(ListOp::Insert);
    case CB_DELETESTRING: return list(ListOp::Delete);
    case CB_RESETCONTENT: return list(ListOp::Reset);
    case CB_GETCOUNT: return list(ListOp::Count);
    case CB_GETLBTEXT: return list(ListOp::GetText);
    case CB_GETLBTEXTLEN: return list(ListOp::GetTextLen);
    case CB_FINDSTRING: return list(ListOp::Find);
    case CB_FINDSTRINGEXACT: return list(ListOp::FindExact);
    case CB_GETITEMDATA: return list(ListOp::GetData);
    case CB_SETITEMDATA: return list(ListOp::SetData);
    case CB_GETCURSEL: {
      // An editable box whose text no longer is its string has none.
      int sel = c->currentIndex();
      // With "Red" selected and the user having typed "Redd", the index is still set in Qt, but
      // the answer is CB_ERR.
      if (sel >= 0 && c->isEditable() && c->lineEdit()->text() != c->itemText(sel)) sel = -1;
      *result = sel < 0 ? CB_ERR : sel;
      return TRUE;
    }
    case CB_SETCURSEL:
      if (index < 0 || index >= n) {
        // Clears the selection; an editable box needs its text cleared separately. The answer is
        // CB_ERR even when -1 was asked for on purpose.
        c->setCurrentIndex(-1);
        if (c->isEditable()) c->lineEdit()->clear();
        *result = CB_ERR;
        return TRUE;
      }
      c->setCurrentIndex(index);
      if (c->isEditable()) c->lineEdit()->setText(c->itemText(index));
      *result = index;
      return TRUE;
    case CB_SELECTSTRING: {
      const int found = items.Find(index, reinterpret_cast<const char*>(lParam), false);
      if (found >= 0) {
        // A search without a match leaves both the selection and the edit text alone.
        c->setCurrentIndex(found);
        if (c->isEditable()) c->lineEdit()->setText(c->itemText(found));
      }
      *result = found < 0 ? CB_ERR : found;
      return TRUE;
    }
    case CB_LIMITTEXT:
      if (m_widget->line) m_widget->line->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
      *result = TRUE;
      return TRUE;
    case CB_SETEDITSEL:
      if (!m_widget->line) {
        *result = CB_ERR;
        return TRUE;
      }
      {
        // The words are read as signed: lParam 0xFFFF0000 is start 0, end -1 and selects the whole
        // text, while a start of -1 removes the selection.
        const int a = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
        int b = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
        const int len = static_cast<int>(m_widget->line->text().size());
        if (a < 0) {
          m_widget->line->deselect();
        } else {
          if (b < 0 || b > len) b = len;
          m_widget->line->setSelection(a, b - a);
        }
      }
      *result = TRUE;
      return TRUE;
    case CB_GETEDITSEL: {
      int a = 0, b = 0;
      if (QLineEdit* l = m_widget->line) {
        // As with the plain edit, without a selection both ends are the cursor position.
        a = l->hasSelectedText() ? l->selectionStart() : l->cursorPosition();
        b = l->hasSelectedText() ? l->selectionEnd() : a;
      }
      *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(a), static_cast<WORD>(b)));
      return TRUE;
    }
    case CB_SHOWDROPDOWN:
      // showPopup and hidePopup are ComboWidget's, which send CBN_DROPDOWN and CBN_CLOSEUP without
      // regard to quiet. A popup opened by message is therefore reported too.
      if (wParam)
        c->showPopup();
      else
        c->hidePopup();
      *result = TRUE;
      return TRUE;
    case CB_GETDROPPEDSTATE:
      *result = c->view() && c->view()->isVisible();
      return TRUE;
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
      // The text comes straight from the widget, converted to the code page, and not from the
      // window's copy.
      const CString t(VlTo1252(c->isEditable() ? c->lineEdit()->text() : c->currentText()).constData());
      if (message == WM_GETTEXTLENGTH) {
        *result = t.GetLength();
        return TRUE;
      }
      const int max = static_cast<int>(wParam);
      if (max <= 0 || !lParam) {
        *result = 0;
        return TRUE;
      }
      // Leaves room for the terminating zero. "Hello" read with a buffer of 4 gives "Hel" and the
      // answer 3.
      const int count = std::min(max - 1, t.GetLength());
      std::memcpy(reinterpret_cast<char*>(lParam), t.GetString(), static_cast<size_t>(count));
      reinterpret_cast<char*>(lParam)[count] = '\0';
      *result = count;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// --- Spin ---

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}

void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
  // The upper end goes into the low word and the lower end into the high word; UDM_SETRANGE
  // unpacks them the same way.
  SendMessage(UDM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(nUpper), static_cast<WORD>(nLower)));
}

void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
  SendMessage(UDM_SETRANGE32, static_cast<WPARAM>(nLower), static_cast<LPARAM>(nUpper));
}

DWORD CSpinButtonCtrl::GetRange() const {
  return static_cast<DWORD>(SendConst(this, UDM_GETRANGE));
}

void CSpinButtonCtrl::GetRange32(int& lower, int& upper) const {
  lower = m_lower;
  upper = m_upper;
}

int CSpinButtonCtrl::SetPos(int nPos) {
  // The position travels as a signed 16-bit word, so -5 goes as 0xFFFB and is read back as -5.
  return static_cast<int>(SendMessage(UDM_SETPOS, 0, MAKELPARAM(static_cast<WORD>(nPos), 0)));
}

int CSpinButtonCtrl::GetPos() const {
  return static_cast<int>(SendConst(this, UDM_GETPOS));
}

CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
  return CWnd::FromHandle(reinterpret_cast<HWND>(
      SendMessage(UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->GetSafeHwnd() : nullptr))));
}

CWnd* CSpinButtonCtrl::GetBuddy() const {
  return CWnd::FromHandle(m_buddy);
}

// One click of an arrow, repeated while it is held. The order is fixed: read the buddy, ask the
// parent, move, write the buddy, send the scroll message. A range set from 100 down to 0 makes Up
// count downwards.
void CSpinButtonCtrl::Press(BOOL up) {
  // Up moves toward the upper end of the range, whichever way it runs.
  const int delta = (up ? 1 : -1) * (m_upper >= m_lower ? 1 : -1);
  int pos = m_pos;
  if (GetStyle() & UDS_SETBUDDYINT) {
    if (CWnd* buddy = GetBuddy()) {
      long long v = 0;
      // The user may have typed another number into the buddy since the last step, so the step
      // starts from its text. Text that is no number leaves the stored position as the start.
      if (VlParseInt(buddy->GetWindowText(), INT32_MIN, INT32_MAX, &v)) pos = static_cast<int>(v);
    }
  }
  NMUPDOWN nm;
  nm.iPos = pos;
  nm.iDelta = delta;
  // The parent may refuse the step with a nonzero answer or change nm.iDelta, which is why the new
  // position is worked out only afterwards, from nm.iDelta and not from delta.
  if (NotifyParent(&nm.hdr, UDN_DELTAPOS) != 0) return;  // refused
  const int lo = std::min(m_lower, m_upper);
  const int hi = std::max(m_lower, m_upper);
  int next = pos + nm.iDelta;
  // In a range of 0 to 10, Up at 10 makes 11, which becomes 0 with UDS_WRAP and 10 without.
  // Wrapping goes to the opposite end whatever the size of the step.
  if (next < lo) next = (GetStyle() & UDS_WRAP) ? hi : lo;
  if (next > hi) next = (GetStyle() & UDS_WRAP) ? lo : hi;
  m_pos = next;
  // The buddy is written before the scroll message goes out, so the parent's handler already reads
  // the new number there.
  if ((GetStyle() & UDS_SETBUDDYINT) && GetBuddy()) {
    CString text;
    text.Format("%d", m_pos);
    GetBuddy()->SetWindowText(text);
  }
  // The position fills the upper 32 bits of wParam, above the scroll code, so it is not cut to 16
  // bits. This needs a 64-bit WPARAM.
  if (CWnd* parent = GetParent())
    parent->SendMessage((GetStyle() & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                        static_cast<WPARAM>(SB_THUMBPOSITION) | (static_cast<WPARAM>(static_cast<UINT>(m_pos)) << 32),
                        reinterpret_cast<LPARAM>(GetSafeHwnd()));
}

BOOL CSpinButtonCtrl::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  switch (message) {
    case UDM_SETRANGE:
      // The casts to short restore the sign, so negative ends work. The upper end may lie below
      // the lower one; other code orders the two with min and max.
      m_upper = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      m_lower = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      *result = 0;
      return TRUE;
    case UDM_SETRANGE32:
      m_lower = static_cast<int>(wParam);
      m_upper = static_cast<int>(lParam);
      *result = 0;
      return TRUE;
    case UDM_GETRANGE:
      *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_upper), static_cast<WORD>(m_lower)));
      return TRUE;
    case UDM_SETPOS: {
      const int old = m_pos;
      const int lo = std::min(m_lower, m_upper);
      const int hi = std::max(m_lower, m_upper);
      // std::clamp needs its bounds in order, and lo and hi provide that for reversed ranges. In a
      // range of 0 to 10 a request for 15 gives 10.
      m_pos = std::clamp(static_cast<int>(static_cast<short>(LOWORD(static_cast<DWORD>(lParam)))), lo, hi);
      if ((GetStyle() & UDS_SETBUDDYINT) && GetBuddy()) {
        CString text;
        text.Format("%d", m_pos);
        GetBuddy()->SetWindowText(text);
      }
      *result = old;
      return TRUE;
    }
    case UDM_GETPOS: {
      BOOL error = FALSE;
      // The buddy's text is the position when UDS_SETBUDDYINT is set. If it cannot be read as a
      // number, the stored position is returned with 1 in the high word: position 7 gives 0x10007.
      if ((GetStyle() & UDS_SETBUDDYINT) && GetBuddy()) {
        long long v = 0;
        if (VlParseInt(GetBuddy()->GetWindowText(), INT32_MIN, INT32_MAX, &v))
          m_pos = static_cast<int>(v);
        else
          error = TRUE;
      }
      *result = static_cast<LRESULT>(MAKELONG(static_cast<WORD>(m_pos), static_cast<WORD>(error ? 1 : 0)));
      return TRUE;
    }
    case UDM_SETBUDDY: {
      HWND old = m_buddy;
      m_buddy = reinterpret_cast<HWND>(wParam);
      CWnd* buddy = CWnd::FromHandle(m_buddy);
      // Aligning moves both windows at the moment the buddy is set, so the buddy needs its final
      // place and size before that.
      if (buddy && (GetStyle() & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT))) {
        // The arrows sit inside the buddy's box, which gives way to them.
        CRect b, me;
        buddy->GetWindowRect(&b);
        GetWindowRect(&me);
        if (CWnd* parent = GetParent()) {
          // MoveWindow wants coordinates in the parent's client area, while GetWindowRect gives
          // screen ones.
          parent->ScreenToClient(&b);
          const int w = me.Width();
          // With a buddy from 100 to 180 and arrows 16 wide, the arrows go to 164 and the buddy
          // shrinks to 64. Right alignment wins if both styles are set.
          if (GetStyle() & UDS_ALIGNRIGHT) {
            MoveWindow(b.right - w, b.top, w, b.Height());
            buddy->MoveWindow(b.left, b.top, b.Width() - w, b.Height());
          } else {
            MoveWindow(b.left, b.top, w, b.Height());
            buddy->MoveWindow(b.left + w, b.top, b.Width() - w, b.Height());
          }
        }
      }
      *result = reinterpret_cast<LRESULT>(old);
      return TRUE;
    }
    case UDM_GETBUDDY:
      *result = reinterpret_cast<LRESULT>(m_buddy);
      return TRUE;
    default:
      return FALSE;
  }
}

// --- Progress ---

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}
// The lower end goes into the low word here, the reverse of the spin control's packing.
void CProgressCtrl::SetRange(short a, short b) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(a), static_cast<WORD>(b))); }
void CProgressCtrl::SetRange32(int a, int b) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(a), static_cast<LPARAM>(b)); }
int CProgressCtrl::SetPos(int p) { return static_cast<int>(SendMessage(PBM_SETPOS, static_cast<WPARAM>(p))); }
int CProgressCtrl::GetPos() const { return static_cast<int>(SendConst(this, PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int p) { return static_cast<int>(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(p))); }
int CProgressCtrl::SetStep(int s) { return static_cast<int>(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(s))); }
int CProgressCtrl::StepIt() { return static_cast<int>(SendMessage(PBM_STEPIT)); }

BOOL CProgressCtrl::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QProgressBar* p = m_widget->progress;
  const int old = m_pos;
  // Qt gets the range in rising order and always before the value, since a value outside the
  // widget's current range would be ignored.
  auto show = [&] {
    if (!p) return;
    p->setRange(std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    p->setValue(m_pos);
  };
  switch (message) {
    case PBM_SETRANGE:
      m_lower = static_cast<short>(LOWORD(static_cast<DWORD>(lParam)));
      m_upper = static_cast<short>(HIWORD(static_cast<DWORD>(lParam)));
      break;
    case PBM_SETRANGE32:
      m_lower = static_cast<int>(wParam);
      m_upper = static_cast<int>(lParam);
      break;
    case PBM_SETPOS:
      m_pos = static_cast<int>(wParam);
      break;
    case PBM_DELTAPOS:
      m_pos += static_cast<int>(wParam);
      break;
    // Answers with the previous step and returns at once, as neither the position nor the display
    // changes.
    case PBM_SETSTEP:
      *result = m_step;
      m_step = static_cast<int>(wParam);
      return TRUE;
    case PBM_STEPIT:
      m_pos += m_step;
      // Stepping past the end starts over.
      if (m_pos > std::max(m_lower, m_upper)) m_pos = std::min(m_lower, m_upper) + (m_pos - std::max(m_lower, m_upper));
      break;
    case PBM_GETPOS:
      *result = m_pos;
      return TRUE;
    default:
      return FALSE;
  }
  // Done for every change, so narrowing the range also pulls the position in: 80 becomes 50 once
  // the upper end is 50.
  m_pos = std::clamp(m_pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
  show();
  *result = message == PBM_SETRANGE ? static_cast<LRESULT>(MAKELONG(0, 100)) : old;
  return TRUE;
}

// --- Tab ---

constexpr UINT TCM_INSERTITEM = 0x133E;
constexpr UINT TCM_DELETEITEM = 0x1308;
constexpr UINT TCM_DELETEALLITEMS = 0x1309;
constexpr UINT TCM_GETITEMRECT = 0x130A;

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
  return CreateControl("", dwStyle, rect, pParentWnd, nID);
}
// lParam is the label string itself here, not a TCITEM structure, and TCM_INSERTITEM below reads
// it that way.
LONG CTabCtrl::InsertItem(int nItem, LPCTSTR lpszItem) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEM, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpszItem)));
}
BOOL CTabCtrl::DeleteItem(int nItem) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, static_cast<WPARAM>(nItem))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendConst(this, TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendConst(this, TCM_GETCURSEL)); }
int CTabCtrl::SetCurSel(int nItem) { return static_cast<int>(SendMessage(TCM_SETCURSEL, static_cast<WPARAM>(nItem))); }
BOOL CTabCtrl::GetItemRect(int nItem, LPRECT lpRect) const {
  return static_cast<BOOL>(SendConst(this, TCM_GETITEMRECT, static_cast<WPARAM>(nItem), reinterpret_cast<LPARAM>(lpRect)));
}
CString CTabCtrl::GetItemText(int nItem) const {
  QTabBar* t = m_widget ? m_widget->tabs : nullptr;
  // A bad index or a control without a widget gives an empty string.
  if (!t || nItem < 0 || nItem >= t->count()) return CString();
  return CString(VlTo1252(t->tabText(nItem)).constData());
}
// Converts between the control's whole rectangle and the page area inside it. With a bar 24 high,
// 0,0,200,150 shrinks to 2,24,198,148, and bLarger does the exact reverse. Before the widget
// exists the bar counts as 20 high.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
  QTabBar* t = m_widget ? m_widget->tabs : nullptr;
  const int bar = t ? t->sizeHint().height() : 20;
  if (!lpRect) return;
  if (bLarger) {
    lpRect->top -= bar;
    lpRect->left -= 2;
    lpRect->right += 2;
    lpRect->bottom += 2;
  } else {
    lpRect->top += bar;
    lpRect->left += 2;
    lpRect->right -= 2;
    lpRect->bottom -= 2;
  }
}

BOOL CTabCtrl::ControlMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  QTabBar* t = m_widget->tabs;
  if (!t) return FALSE;
  // Adding, removing or selecting tabs here can change the current tab, and the scope keeps that
  // from being sent as TCN_SELCHANGE.
  const QuietScope quiet(m_widget);
  const int index = static_cast<int>(static_cast<INT_PTR>(wParam));
  switch (message) {
    case TCM_INSERTITEM: {
      // An index outside the bar is moved to the nearest end: -1 inserts in front, a large one
      // appends.
      const int at = std::clamp(index, 0, t->count());
      *result = t->insertTab(at, VlFrom1252(reinterpret_cast<const char*>(lParam)));
      return TRUE;
    }
    case TCM_DELETEITEM:
      if (index < 0 || index >= t->count()) {
        *result = FALSE;
        return TRUE;
      }
      t->removeTab(index);
      *result = TRUE;
      return TRUE;
    case TCM_DELETEALLITEMS:
      while (t->count()) t->removeTab(0);
      *result = TRUE;
      return TRUE;
    case TCM_GETITEMCOUNT:
      *result = t->count();
      return TRUE;
    case TCM_GETCURSEL:
      *result = t->currentIndex();
      return TRUE;
    // Answers with the tab that was current before, or -1 for a bad index, which changes nothing.
    case TCM_SETCURSEL: {
      const int old = t->currentIndex();
      if (index < 0 || index >= t->count()) {
        *result = -1;
        return TRUE;
      }
      t->setCurrentIndex(index);
      *result = old;
      return TRUE;
    }
    case TCM_GETITEMRECT: {
      if (index < 0 || index >= t->count() || !lParam) {
        *result = FALSE;
        return TRUE;
      }
      // The bar sits at 0,0 of the holder, so its coordinates are also the control's. The + 1
      // turns QRect's inclusive edges into RECT's exclusive ones.
      const QRect r = t->tabRect(index);
      *reinterpret_cast<RECT*>(lParam) = RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
      *result = TRUE;
      return TRUE;
    }
    default:
      return FALSE;
  }
}

// Creates one control of a dialog template. A factory registered for the class name goes first, so
// a program's own class can stand in for a built-in kind. The caller owns the result; null means
// an unknown class or a failed creation.
std::unique_ptr<CWnd> VlCreateTemplateControl(const VlDialogItem& item, const CRect& r, CWnd* parent) {
  if (const VlControlFactory* factory = VlFindControlClass(item.kind)) {
    std::unique_ptr<CWnd> wnd = (*factory)();
    if (wnd && !wnd->CreateEx(item.exStyle, item.kind, item.text, item.style | WS_CHILD, r, parent,
                              static_cast<UINT>(item.id)))
      wnd.reset();
    return wnd;
  }
  std::unique_ptr<CWnd> wnd = VlMakeControl(item.kind, item.style);
  auto* control = dynamic_cast<CVlControl*>(wnd.get());
  // CreateControl rather than CreateEx is used for the built-in kinds, because it also fits a
  // combo box's height and applies the style to the widget.
  if (!control || !control->CreateControl(item.text, item.style, r, parent, static_cast<UINT>(item.id), item.exStyle))
    wnd.reset();
  return wnd;
}

// Makes only the C++ object, without a window. All button kinds share CButton, whose style picks
// the widget later, so a button can still change its kind. A kind not listed gives null.
std::unique_ptr<CWnd> VlMakeControl(const char* className, DWORD style) {
  switch (VlControlKindOf(className, style)) {
    case VlControlKind::PushButton:
    case VlControlKind::DefPushButton:
    case VlControlKind::CheckBox:
    case VlControlKind::RadioButton:
    case VlControlKind::GroupBox:
    case VlControlKind::OwnerDrawButton:
      return std::make_unique<CButton>();
    case VlControlKind::Static:
      return std::make_unique<CStatic>();
    case VlControlKind::Edit:
      return std::make_unique<CEdit>();
    case VlControlKind::ListBox:
      return std::make_unique<CListBox>();
    case VlControlKind::ComboBox:
      return std::make_unique<CComboBox>();
    case VlControlKind::Spin:
      return std::make_unique<CSpinButtonCtrl>();
    case VlControlKind::Progress:
      return std::make_unique<CProgressCtrl>();
    case VlControlKind::Tab:
      return std::make_unique<CTabCtrl>();
    case VlControlKind::Tree:
      return std::make_unique<CTreeCtrl>();
    case VlControlKind::ListView:
      return std::make_unique<CListCtrl>();
    default:
      return nullptr;
  }
}
