/*
 * Asks for a net name with a combo box filled from the sheet's nets, and turns the accepted text
 * into a net of the document, reusing one of that name or adding a new one. The caller sets
 * m_pSheet before the dialog opens and reads m_pNet after it closes with OK. The free functions
 * beside it work out the next name in a numbered series and need no dialog.
 */
#include "view/NetNameDlg.h"

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "platform/ui/ControlStyles.h"
#include "platform/ui/Controls.h"
#include "platform/ui/DataExchange.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Net.h"
#include "sheet/Sheet.h"

namespace {

// Adding one to a value below this cap still fits an unsigned.
constexpr unsigned kTapCap = 2000000000u;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Where the dialog last stood, for the rest of the run.
CPoint g_lastCorner(0, 0);

// The first dialog built registers the template; later ones find it and return.
void EnsureTemplate() {
  if (VlFindDialogTemplate(IDD_NET_NAME) != nullptr) return;
  VlDialogTemplate t;
  t.id = IDD_NET_NAME;
  t.caption = "Give or select netname";
  t.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  t.cx = 186;
  t.cy = 96;
  t.items = {
      {"ComboBox", static_cast<int>(IDC_NET_NAME_COMBO), "", 7, 7, 172, 60,
       CBS_DROPDOWN | CBS_SORT | CBS_UPPERCASE | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP},
      {"Button", IDOK, "OK", 36, 75, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {"Button", IDCANCEL, "Cancel", 100, 75, 50, 14, WS_TABSTOP},
  };
  VlRegisterDialogTemplate(std::move(t));
}

}  // namespace

// Scans back from the end, first past non-digits, then over digits: "A12B7X" gives start 4 and
// length 1. Without a digit, start and length stay as they were.
BOOL FindLastDigitRun(const CString& text, int& start, int& length) {
  const char* s = text.GetString();
  int end = text.GetLength();
  while (end > 0 && !IsDigit(s[end - 1])) --end;
  if (end == 0) return FALSE;
  int begin = end;
  while (begin > 0 && IsDigit(s[begin - 1])) --begin;
  start = begin;
  length = end - begin;
  return TRUE;
}

unsigned ParseDigitRun(const char* digits, int length, unsigned cap) {
  unsigned value = 0;
  for (int i = 0; i < length; ++i) {
    const unsigned d = static_cast<unsigned>(digits[i] - '0');
    // Tested before multiplying, so value cannot wrap: with cap 2000000000, a value of 200000000
    // may still take a 0, but a 1 gives the cap.
    if (value > (cap - d) / 10) return cap;
    value = value * 10 + d;
  }
  return value;
}

CString ProposeBusTapName(const CString& last) {
  if (last.IsEmpty()) return last;
  int start = 0, length = 0;
  if (!FindLastDigitRun(last, start, length)) return last + "1";
  unsigned value = ParseDigitRun(last.GetString() + start, length, kTapCap);
  if (value < kTapCap) ++value;
  CString number;
  number.Format("%u", value);
  // Text on both sides of the run is kept, while leading zeros go: "D07_X" becomes "D8_X".
  return last.Left(start) + number + last.Mid(start + length);
}

BEGIN_MESSAGE_MAP(CNetNameDlg, CDialog)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CNetNameDlg::CNetNameDlg(CWnd* parent) : CDialog(IDD_NET_NAME, parent) { EnsureTemplate(); }

void CNetNameDlg::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_CBString(pDX, IDC_NET_NAME_COMBO, m_strNetName);
}

BOOL CNetNameDlg::OnInitDialog() {
  if (auto* combo = static_cast<CComboBox*>(GetDlgItem(IDC_NET_NAME_COMBO)); combo && m_pSheet) {
    CStringArray names;
    m_pSheet->CollectNetNames(names);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) combo->AddString(names[i]);
  }
  m_pNet = nullptr;
  // The base call loads the controls from the members, so the list is filled before it.
  const BOOL result = CDialog::OnInitDialog();
  // (0, 0) means that no dialog has stood anywhere yet.
  if (g_lastCorner != CPoint(0, 0))
    SetWindowPos(nullptr, g_lastCorner.x, g_lastCorner.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  return result;
}

void CNetNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // A net needs a name the layout program can read.
  if (m_strNetName.IsEmpty()) return;
  if (m_strNetName.FindOneOf(" \t\r\n") >= 0) {
    Shell().MessageBox(VlLookupString(IDS_INCOMPATIBLE_CHARACTERS), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CPardoDoc* doc = m_pSheet != nullptr ? m_pSheet->GetDocument() : nullptr;
  if (doc == nullptr) return;
  m_pNet = doc->FindNetWithName(m_strNetName);
  if (m_pNet == nullptr) {
    CNet net;
    net.SetName(m_strNetName);
    net.SetNumber(doc->NewNetNumber(-1, -1));
    // The local net ends with this block, so m_pNet takes the pointer AddNet returns.
    m_pNet = doc->AddNet(net);
  }
  EndDialog(IDOK);
}

void CNetNameDlg::OnDestroy() {
  CRect rect;
  GetWindowRect(&rect);
  // Read while the window still exists, after OK and Cancel alike.
  g_lastCorner = rect.TopLeft();
  CDialog::OnDestroy();
}
