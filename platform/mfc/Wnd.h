// A window as the code below the user interface sees it: an identity and a
// caption. Windows have no screen here; the user-interface layer gives the
// real ones their handles.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

struct HWND__;
using HWND = HWND__*;

class CWnd : public CObject {
  DECLARE_DYNAMIC(CWnd)

 public:
  CWnd() = default;
  ~CWnd() override;
  CWnd(const CWnd&) = delete;
  CWnd& operator=(const CWnd&) = delete;

  HWND GetSafeHwnd() const { return m_hWnd; }
  BOOL IsWindowCreated() const { return m_hWnd != nullptr; }

  void SetWindowText(const char* text) { m_text = text; }
  CString GetWindowText() const { return m_text; }

  // A fresh identity for a window coming into being, and its end.
  void CreateHandle();
  void DestroyHandle() { m_hWnd = nullptr; }

  HWND m_hWnd = nullptr;

 private:
  CString m_text;
};
