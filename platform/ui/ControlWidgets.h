// Inside the window library only (includes Qt): the widgets behind the
// dialog controls.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QImage>
#include <QWidget>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/TreeCtrl.h"

class CFont;
class QAbstractButton;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QTabBar;

class CTreeCtrl;
class CListCtrl;
struct CREATESTRUCT;
// The tree and list views' widgets (made by their window classes).
QWidget* VlMakeTreeWidget(CTreeCtrl* owner, QWidget* parent, const CREATESTRUCT& cs);
QWidget* VlMakeListViewWidget(CListCtrl* owner, QWidget* parent, const CREATESTRUCT& cs);

// Windows-1252 text to Qt's and back (bytes 0x81, 0x8D, 0x8F, 0x90, 0x9D
// keep their code points, so every byte comes back).
QString VlFrom1252(const char* text);
QByteArray VlTo1252(const QString& text);
bool VlIn1252(QChar ch);

struct CVlControl::Widget : QObject {
  Widget(CVlControl* owner, QWidget* widget);
  ~Widget() override;

  CVlControl* owner;
  QPointer<QWidget> widget;  // the window's widget
  QAbstractButton* button = nullptr;
  QPointer<QWidget> group;  // a group box's frame
  QPointer<QWidget> frame;  // a tab control's page frame
  int buttonClass = -1;
  QLineEdit* line = nullptr;  // an edit's or an editable combo box's
  QPlainTextEdit* text = nullptr;
  QLabel* label = nullptr;
  QListWidget* list = nullptr;
  QComboBox* combo = nullptr;
  QProgressBar* progress = nullptr;
  QTabBar* tabs = nullptr;
  // Changes made by messages, not by the user: no user notifications.
  int quiet = 0;
  // The owner-draw button's last drawn state, for the ODA_ action.
  bool drawn = false;
  bool lastDown = false;
  bool lastFocus = false;
  int itemHeight = 0;  // owner-drawn fixed lists: measured once

  CFont* appliedFont = nullptr;
  // The window's font (SetFont) on the widget, once it changed.
  void ApplyFont();

  bool eventFilter(QObject* watched, QEvent* event) override;
  // Routes a key to the dialog keyboard; true when taken.
  bool DialogKey(QKeyEvent* event);
};

// An image list's pictures.
struct CImageList::Impl {
  int cx = 16;
  int cy = 16;
  std::vector<QImage> images;
};
