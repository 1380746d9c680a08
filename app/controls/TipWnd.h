// A light-yellow tip window sized to its text: its owner creates it,
// places it and sets the text; the window fits itself to each new text.
#pragma once

#include "platform/ui/Wnd.h"

class CTipWnd : public CWnd {
  DECLARE_DYNAMIC(CTipWnd)

 public:
  CTipWnd() = default;

  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The window size a text needs: the text's extent in the tip's font
  // (half its height, as the tip has always measured it), the window's
  // frame, one space's width on each side and half a space's height above
  // and below.
  CSize SizeForText(const CString& text);

 protected:
  void OnPaint();
  DECLARE_MESSAGE_MAP()
};
