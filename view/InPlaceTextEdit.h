// The edit box laid over a text of the sheet: a free text, an attribute
// value, a part's reference designator, a pin number or a sheet name. It
// edits a working copy in the text's own font; Enter or losing the focus
// writes the text back through the design objects with the checks its kind
// needs and one undo step, Esc drops the edit. One per view.
#pragma once

#include <memory>

#include "platform/gdi/GdiObject.h"
#include "platform/ui/Controls.h"

class CDC;
class CPardoView;
class CSchemaPart;
class CVlText;

class CInPlaceTextEdit : public CEdit {
  DECLARE_DYNAMIC(CInPlaceTextEdit)

 public:
  CInPlaceTextEdit();
  ~CInPlaceTextEdit() override;

  // The target becomes the text; the working copy a new copy of it.
  void Attach(CVlText* text);
  // The window over the target, on the view's prepared DC; FALSE without
  // a target or when the window cannot be made.
  BOOL Create(CPardoView* view, CDC* dc);
  // Sizes the box to the typed text.
  void Resize();
  // Ends the edit, writing the text back when commit is set. FALSE when a
  // check refused the text: the editor stays open with what was typed.
  BOOL Finish(BOOL commit);

  BOOL IsOpen() const { return GetSafeHwnd() != nullptr; }
  CVlText* GetTarget() const { return m_pTarget; }
  const CVlText* GetWorkingCopy() const { return m_pWork.get(); }

  BOOL PreTranslateMessage(MSG* msg) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 protected:
  int OnCreate(LPCREATESTRUCT cs);
  void OnUpdate();
  void OnKillFocus();
  DECLARE_MESSAGE_MAP()

 private:
  // The commit of steps 3 to 7; FALSE when refused (the guard is still set).
  BOOL Commit();
  // Refused: the working copy keeps its old text, the editor the focus.
  BOOL Refuse(const CString& oldText);
  void AddPendingRect(const CRect& sheetRect);

  CVlText* m_pTarget = nullptr;       // on the sheet, not owned
  std::unique_ptr<CVlText> m_pWork;   // the working copy
  CPardoView* m_pView = nullptr;
  BYTE m_nAlign = 6;
  BYTE m_nSavedCursorMode = 2;
  std::unique_ptr<CFont> m_font;
  BOOL m_bFinishing = FALSE;
};
