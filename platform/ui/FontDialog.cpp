/*
 * Shows a font chooser and carries a LOGFONT into its controls and back. DoModal picks the dialog
 * template and runs it, OnInitDialog fills the lists and calls ToControls, and OnOK reads the
 * choice into m_lf through FromControls. The colour travels apart from the font, in
 * m_cf.rgbColors. Heights are held in pixels at 96 to the inch and shown as points at 72 to the
 * inch. Two window messages read or replace the font while the dialog is open.
 */
#include "platform/ui/FontDialog.h"

#include <QFontDatabase>
#include <algorithm>
#include <cstring>

#include "platform/ui/Controls.h"
#include "platform/ui/WinApp.h"
#include "platform/ui/WndPrivate.h"

IMPLEMENT_DYNAMIC(CFontDialog, CDialog)

namespace {

// The order is a code: the index is 2 for bold plus 1 for italic. ToControls and FromControls both
// count on it, so "Bold Italic" must stay at 3.
const char* const kStyles[] = {"Regular", "Italic", "Bold", "Bold Italic"};
const int kSizes[] = {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72};
const struct {
  const char* name;
  COLORREF color;
} kColors[] = {{"Black", RGB(0, 0, 0)},       {"Maroon", RGB(128, 0, 0)},   {"Green", RGB(0, 128, 0)},
               {"Olive", RGB(128, 128, 0)},   {"Navy", RGB(0, 0, 128)},     {"Purple", RGB(128, 0, 128)},
               {"Teal", RGB(0, 128, 128)},    {"Gray", RGB(128, 128, 128)}, {"Silver", RGB(192, 192, 192)},
               {"Red", RGB(255, 0, 0)},       {"Lime", RGB(0, 255, 0)},     {"Yellow", RGB(255, 255, 0)},
               {"Blue", RGB(0, 0, 255)},      {"Fuchsia", RGB(255, 0, 255)}, {"Aqua", RGB(0, 255, 255)},
               {"White", RGB(255, 255, 255)}};

// The built-in layout, on the standard ids.
const VlDialogTemplate& BuiltIn() {
  // Built on the first call and shared by later ones.
  static const VlDialogTemplate t = [] {
    VlDialogTemplate d;
    d.caption = "Font";
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    d.cx = 264;
    d.cy = 100;
    const DWORD v = WS_VISIBLE;
    // The face list is sorted, but the style list must not be, since its index is decoded as a
    // style. Each label stands just before its combo box, the order in which Windows dialogs tie a
    // label's access key to a control.
    d.items = {
        {"Static", IDC_STATIC, "&Font:", 7, 7, 98, 9, v},
        {"ComboBox", IDC_FONT_FACE, "", 7, 16, 98, 76, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN | CBS_SORT | WS_VSCROLL},
        {"Static", IDC_STATIC, "Font st&yle:", 110, 7, 74, 9, v | WS_GROUP},
        {"ComboBox", IDC_FONT_STYLE, "", 110, 16, 74, 76, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"Static", IDC_STATIC, "&Size:", 189, 7, 30, 9, v | WS_GROUP},
        {"ComboBox", IDC_FONT_SIZE, "", 189, 16, 30, 76, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWN | WS_VSCROLL},
        {"Button", IDOK, "OK", 224, 16, 33, 14, v | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
        {"Button", IDCANCEL, "Cancel", 224, 33, 33, 14, v | WS_TABSTOP | BS_PUSHBUTTON},
        {"Button", IDC_STATIC, "Effects", 7, 40, 98, 40, v | BS_GROUPBOX | WS_GROUP},
        {"Button", IDC_FONT_STRIKEOUT, "Stri&keout", 13, 52, 49, 10, v | WS_TABSTOP | WS_GROUP | BS_AUTOCHECKBOX},
        {"Button", IDC_FONT_UNDERLINE, "&Underline", 13, 64, 51, 10, v | WS_TABSTOP | BS_AUTOCHECKBOX},
        {"Static", IDC_STATIC, "&Color:", 110, 40, 30, 9, v | WS_GROUP},
        {"ComboBox", IDC_FONT_COLOR, "", 110, 50, 74, 100, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
        {"Static", IDC_STATIC, "Sc&ript:", 110, 66, 30, 9, v | WS_GROUP},
        {"ComboBox", IDC_FONT_SCRIPT, "", 110, 76, 74, 30, v | WS_TABSTOP | WS_GROUP | CBS_DROPDOWNLIST | WS_VSCROLL},
    };
    return d;
  }();
  return t;
}

// The sign is dropped, so a height of -16 or 16 gives 12 points. -13 works out at 9.75 and rounds
// to 10. A height of zero counts as 10 points.
int PointsOf(const LOGFONT& lf) {
  const int h = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
  return h == 0 ? 10 : MulDiv(h, 72, 96);
}

}  // namespace

std::vector<CString> VlFontFaces(BOOL scalableOnly) {
  VlEnsureApplication();
  std::vector<CString> out;
  for (const QString& family : QFontDatabase::families()) {
    if (scalableOnly && !QFontDatabase::isScalable(family)) continue;
    if (QFontDatabase::isPrivateFamily(family)) continue;
    const QByteArray latin = family.toLatin1();
    // A name must leave room for its NUL in lfFaceName. Longer ones are left out, as a shortened
    // name would not be that of the family.
    if (latin.size() >= LF_FACESIZE) continue;
    out.emplace_back(latin.constData());
  }
  return out;
}

// The caller's font is copied, and the result goes to m_lf; the caller's own structure is written
// only if m_cf.lpLogFont is pointed at it. The device context is not used.
CFontDialog::CFontDialog(LPLOGFONT lplfInitial, DWORD dwFlags, CDC*, CWnd* pParentWnd) {
  m_pParentWnd = pParentWnd;
  std::memset(&m_lf, 0, sizeof m_lf);
  m_cf.Flags = dwFlags;
  if (lplfInitial) {
    m_lf = *lplfInitial;
    m_cf.Flags |= CF_INITTOLOGFONTSTRUCT;
  } else {
    // 10 points come to 13.33 pixels, stored as -13, which PointsOf turns back into 10.
    m_lf.lfHeight = -MulDiv(10, 96, 72);
    m_lf.lfWeight = FW_NORMAL;
    std::strcpy(m_lf.lfFaceName, "Liberation Sans");
  }
  m_cf.lpLogFont = &m_lf;
}

INT_PTR CFontDialog::DoModal() {
  const VlDialogTemplate* t = nullptr;
  // The template name carries a numeric id in the pointer, not text.
  if ((m_cf.Flags & CF_ENABLETEMPLATE) && m_cf.lpTemplateName)
    t = VlFindDialogTemplate(static_cast<UINT>(reinterpret_cast<UINT_PTR>(m_cf.lpTemplateName)));
  else
    t = &BuiltIn();
  // A caller may have pointed lpLogFont at a structure of its own. It is read before the run and
  // written back only after OK, so a cancel leaves it as it was.
  if (m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) m_lf = *m_cf.lpLogFont;
  const INT_PTR result = RunModal(t);
  if (result == IDOK && m_cf.lpLogFont && m_cf.lpLogFont != &m_lf) *m_cf.lpLogFont = m_lf;
  return result;
}

// Controls are looked up one by one and skipped when missing, so a custom template may leave some
// out.
BOOL CFontDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  if (auto* face = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_FACE)))
    for (const CString& f : VlFontFaces((m_cf.Flags & CF_TTONLY) != 0)) face->AddString(f);
  if (auto* style = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_STYLE)))
    for (const char* s : kStyles) style->AddString(s);
  if (auto* size = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_SIZE)))
    for (int s : kSizes) {
      CString text;
      text.Format("%d", s);
      size->AddString(text);
    }
  if (auto* color = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_COLOR))) {
    // AddString returns the new row's index, which ties the colour value to the right row.
    for (const auto& c : kColors) color->SetItemData(color->AddString(c.name), c.color);
    if (!(m_cf.Flags & CF_EFFECTS)) color->EnableWindow(FALSE);
  }
  if (auto* script = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_SCRIPT))) {
    script->AddString("Western");
    script->SetCurSel(0);
  }
  for (int id : {IDC_FONT_STRIKEOUT, IDC_FONT_UNDERLINE})
    if (CWnd* w = GetDlgItem(id); w && !(m_cf.Flags & CF_EFFECTS)) w->ShowWindow(SW_HIDE);
  // Must follow the filling of the lists, because ToControls selects from them.
  ToControls(m_lf);
  return TRUE;
}

// A face that is not in the list is still shown, as text in the edit field.
void CFontDialog::ToControls(const LOGFONT& lf) {
  if (auto* face = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_FACE)))
    if (face->SelectString(-1, lf.lfFaceName) == CB_ERR) face->SetWindowText(lf.lfFaceName);
  if (auto* style = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_STYLE)))
    style->SetCurSel((lf.lfWeight >= FW_BOLD ? 2 : 0) + (lf.lfItalic ? 1 : 0));
  CString size;
  size.Format("%d", PointsOf(lf));
  // SelectString matches by prefix, so "7" would pick "72". The text is therefore compared
  // afterwards, and the exact size is written when it differs.
  if (auto* sizes = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_SIZE)))
    if (sizes->SelectString(-1, size) == CB_ERR || sizes->GetWindowText() != size) sizes->SetWindowText(size);
  CheckDlgButton(IDC_FONT_STRIKEOUT, lf.lfStrikeOut ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(IDC_FONT_UNDERLINE, lf.lfUnderline ? BST_CHECKED : BST_UNCHECKED);
  // A colour that is not in the list leaves the selection as it is.
  if (auto* color = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_COLOR)))
    for (int i = 0; i < color->GetCount(); ++i)
      if (color->GetItemData(i) == m_cf.rgbColors) color->SetCurSel(i);
}

// Changes only what the controls can answer; a blank face, no selected style or an unusable size
// leaves that part of lf alone.
void CFontDialog::FromControls(LOGFONT& lf) {
  CString face;
  GetDlgItemText(IDC_FONT_FACE, face);
  if (!face.IsEmpty()) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // At most LF_FACESIZE - 1 characters are copied into the zeroed field, so the name stays
    // NUL-ended.
    std::strncpy(lf.lfFaceName, face.GetString(), LF_FACESIZE - 1);
  }
  if (auto* style = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_STYLE))) {
    const int s = style->GetCurSel();
    if (s >= 0) {
      // Only two weights come back: a font of weight 900 is shown as bold and returns as FW_BOLD.
      lf.lfWeight = s >= 2 ? FW_BOLD : FW_NORMAL;
      lf.lfItalic = (s % 2) ? 1 : 0;
    }
  }
  BOOL ok = FALSE;
  const int points = static_cast<int>(GetDlgItemInt(IDC_FONT_SIZE, &ok, FALSE));
  // 12 points become -16; the negative sign marks a character height rather than a cell height.
  if (ok && points > 0) lf.lfHeight = -MulDiv(points, 96, 72);
  // Without CF_EFFECTS the boxes are hidden but still exist, so the values ToControls put there
  // come back unchanged.
  if (GetDlgItem(IDC_FONT_STRIKEOUT)) lf.lfStrikeOut = IsDlgButtonChecked(IDC_FONT_STRIKEOUT) ? 1 : 0;
  if (GetDlgItem(IDC_FONT_UNDERLINE)) lf.lfUnderline = IsDlgButtonChecked(IDC_FONT_UNDERLINE) ? 1 : 0;
}

// With a window the answer includes choices not yet confirmed by OK; without one it is the stored
// font.
void CFontDialog::GetCurrentFont(LPLOGFONT lplf) {
  if (!lplf) return;
  if (GetSafeHwnd())
    SendMessage(WM_CHOOSEFONT_GETLOGFONT, 0, reinterpret_cast<LPARAM>(lplf));
  else
    *lplf = m_lf;
}

LRESULT CFontDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHOOSEFONT_GETLOGFONT && lParam) {
    LOGFONT& lf = *reinterpret_cast<LOGFONT*>(lParam);
    // Starting from m_lf keeps the fields that have no control, such as the character set. m_lf
    // itself does not change here, whereas the set message below replaces it.
    lf = m_lf;
    FromControls(lf);
    return TRUE;
  }
  if (message == WM_CHOOSEFONT_SETLOGFONT && lParam) {
    m_lf = *reinterpret_cast<const LOGFONT*>(lParam);
    ToControls(m_lf);
    return TRUE;
  }
  return CDialog::WindowProc(message, wParam, lParam);
}

void CFontDialog::OnOK() {
  // When the data exchange fails, the dialog stays open and m_lf is untouched.
  if (!UpdateData(TRUE)) return;
  FromControls(m_lf);
  // In tenths of a point, so 12 points give 120. It is worked out after FromControls, which may
  // have changed the height.
  m_cf.iPointSize = PointsOf(m_lf) * 10;
  if (auto* color = dynamic_cast<CComboBox*>(GetDlgItem(IDC_FONT_COLOR)))
    if (color->GetCurSel() >= 0) m_cf.rgbColors = static_cast<COLORREF>(color->GetItemData(color->GetCurSel()));
  EndDialog(IDOK);
}
