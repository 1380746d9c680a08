// The net-name tip shown while a wire is drawn: a bordered popup that
// takes no focus and shows one line of text.
#pragma once

#include "platform/ui/Wnd.h"

class CNetTipWnd : public CWnd {
 public:
  // A hidden popup; FALSE when the window system refused it.
  BOOL CreateTip(CWnd* owner);
  // Shows the text with its top-left corner at the screen point, without
  // taking the focus.
  void ShowText(const CString& text, CPoint screen);
  const CString& GetText() const { return m_text; }

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  CString m_text;
};
