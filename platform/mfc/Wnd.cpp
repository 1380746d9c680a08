#include "platform/mfc/Wnd.h"

#include <cstdint>

IMPLEMENT_DYNAMIC(CWnd, CObject)

CWnd::~CWnd() = default;

void CWnd::CreateHandle() {
  // Distinct non-null values that are never dereferenced.
  static std::uintptr_t next = 0x1000;
  next += 0x10;
  m_hWnd = reinterpret_cast<HWND>(next);
}
