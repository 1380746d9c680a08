// The font dialog: a template dialog on the standard control ids (face
// 1136, style 1137, size 1138, colour 1139, script 1140, strikeout 1040,
// underline 1041), the program's own template under CF_ENABLETEMPLATE or
// the built-in one. LOGFONT in (m_cf.lpLogFont) and out (m_lf); while it
// shows, WM_CHOOSEFONT_GETLOGFONT fills a LOGFONT from the controls and
// WM_CHOOSEFONT_SETLOGFONT sets them from one. Heights are pixels at 96
// dots per inch, negative for the character height.
#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/ui/Dialog.h"

constexpr DWORD CF_SCREENFONTS = 0x00000001;
constexpr DWORD CF_PRINTERFONTS = 0x00000002;
constexpr DWORD CF_BOTH = CF_SCREENFONTS | CF_PRINTERFONTS;
constexpr DWORD CF_SHOWHELP = 0x00000004;
constexpr DWORD CF_ENABLEHOOK = 0x00000008;
constexpr DWORD CF_ENABLETEMPLATE = 0x00000010;
constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;
constexpr DWORD CF_EFFECTS = 0x00000100;
constexpr DWORD CF_TTONLY = 0x00040000;
constexpr DWORD CF_NOSCRIPTSEL = 0x00800000;
constexpr DWORD CF_LIMITSIZE = 0x00002000;

constexpr UINT WM_CHOOSEFONT_GETLOGFONT = 0x0401;  // WM_USER + 1
constexpr UINT WM_CHOOSEFONT_SETLOGFONT = 0x0465;  // WM_USER + 101

constexpr int IDC_FONT_FACE = 1136;
constexpr int IDC_FONT_STYLE = 1137;
constexpr int IDC_FONT_SIZE = 1138;
constexpr int IDC_FONT_COLOR = 1139;
constexpr int IDC_FONT_SCRIPT = 1140;
constexpr int IDC_FONT_STRIKEOUT = 1040;
constexpr int IDC_FONT_UNDERLINE = 1041;

struct CHOOSEFONT {
  DWORD lStructSize = sizeof(CHOOSEFONT);
  HWND hwndOwner = nullptr;
  LPLOGFONT lpLogFont = nullptr;
  int iPointSize = 0;  // tenths of a point
  DWORD Flags = 0;
  COLORREF rgbColors = 0;
  LPARAM lCustData = 0;
  LPCTSTR lpTemplateName = nullptr;  // MAKEINTRESOURCE(id)
  WORD nFontType = 0;
  int nSizeMin = 0;
  int nSizeMax = 0;
};

class CFontDialog : public CDialog {
  DECLARE_DYNAMIC(CFontDialog)

 public:
  explicit CFontDialog(LPLOGFONT lplfInitial = nullptr, DWORD dwFlags = CF_EFFECTS | CF_SCREENFONTS,
                       CDC* pdcPrinter = nullptr, CWnd* pParentWnd = nullptr);

  CHOOSEFONT m_cf;
  LOGFONT m_lf;

  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

  void GetCurrentFont(LPLOGFONT lplf);
  CString GetFaceName() const { return m_lf.lfFaceName; }
  int GetSize() const { return m_cf.iPointSize; }
  COLORREF GetColor() const { return m_cf.rgbColors; }
  int GetWeight() const { return m_lf.lfWeight; }
  BOOL IsBold() const { return m_lf.lfWeight >= FW_BOLD; }
  BOOL IsItalic() const { return m_lf.lfItalic != 0; }
  BOOL IsUnderline() const { return m_lf.lfUnderline != 0; }
  BOOL IsStrikeOut() const { return m_lf.lfStrikeOut != 0; }

 private:
  void ToControls(const LOGFONT& lf);
  void FromControls(LOGFONT& lf);
};

// The faces the font dialog offers (the window system's families).
std::vector<CString> VlFontFaces(BOOL scalableOnly);
