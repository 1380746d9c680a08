/*
 * Keeps the text, entries and selection of dialog controls as plain data and runs two dialogs on
 * them: one renames net labels, the other picks a net name. The handlers start with
 * UpdateData(TRUE), which brings the control contents into members, and decide from those;
 * UpdateData(FALSE) goes the other way. The list box sorts while entries are added, so a row index
 * holds only until the next addition or refill.
 */
#include "sheet/NetDialogs.h"

#include <algorithm>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Maps.h"
#include "resources/StringTable.h"
#include "sheet/LabelInfo.h"
#include "sheet/Sheet.h"

// --- Control state ---

void CDialogEdit::SetWindowText(const CString& text) {
  m_strText = text;
  if (m_bUpperCase) m_strText.MakeUpper();
}

namespace {

// The list box's order: regardless of case first, so "a" and "B" sort as
// a reader expects; byte order only between texts that differ in case.
int SortOrder(const CString& a, const CString& b) {
  const int noCase = a.CompareNoCase(b);
  return noCase != 0 ? noCase : a.Compare(b);
}

}  // namespace

// Inserts before the first entry that sorts after the text, so an equal text lands behind those
// already there. Adding A to the list a, B gives index 0; adding b gives index 2. The selection
// flag sits in the entry and moves with it.
int CDialogListBox::AddString(const CString& text) {
  const auto at = std::find_if(m_entries.begin(), m_entries.end(),
                               [&](const Entry& entry) { return SortOrder(entry.text, text) > 0; });
  // Taken before the insert, which invalidates the iterator.
  const auto index = at - m_entries.begin();
  m_entries.insert(at, Entry{text, FALSE});
  return static_cast<int>(index);
}

void CDialogListBox::ResetContent() {
  m_entries.clear();
}

CString CDialogListBox::GetText(int index) const {
  if (index < 0 || index >= GetCount()) return CString();
  return m_entries[static_cast<size_t>(index)].text;
}

// Compares case exactly, unlike the sort order, and answers the first match or -1.
int CDialogListBox::FindStringExact(const CString& text) const {
  for (int i = 0; i < GetCount(); ++i)
    if (m_entries[static_cast<size_t>(i)].text == text) return i;
  return -1;
}

BOOL CDialogListBox::SetCurSel(int index) {
  // The range is checked before any flag is cleared, so a bad index leaves the selection as it
  // was. -1 is valid and clears it.
  if (index >= GetCount() || index < -1) return FALSE;
  for (Entry& entry : m_entries) entry.selected = FALSE;
  if (index >= 0) m_entries[static_cast<size_t>(index)].selected = TRUE;
  return TRUE;
}

// Answers -1 both for no selection and for several selected rows.
int CDialogListBox::GetCurSel() const {
  const std::vector<int> chosen = GetSelItems();
  return chosen.size() == 1 ? chosen.front() : -1;
}

// Works only on a multiple-selection list, where -1 addresses every row.
BOOL CDialogListBox::SetSel(int index, BOOL select) {
  if (!m_bMultiple || index >= GetCount() || index < -1) return FALSE;
  for (int i = 0; i < GetCount(); ++i)
    if (index == -1 || i == index)
      m_entries[static_cast<size_t>(i)].selected = select ? TRUE : FALSE;
  return TRUE;
}

BOOL CDialogListBox::GetSel(int index) const {
  if (index < 0 || index >= GetCount()) return FALSE;
  return m_entries[static_cast<size_t>(index)].selected;
}

int CDialogListBox::GetSelCount() const {
  return static_cast<int>(GetSelItems().size());
}

std::vector<int> CDialogListBox::GetSelItems() const {
  std::vector<int> chosen;
  for (int i = 0; i < GetCount(); ++i)
    if (m_entries[static_cast<size_t>(i)].selected) chosen.push_back(i);
  return chosen;
}

// --- "Rename netlabels" ---

CPardoDoc* CRenameNetLabelsDlg::Document() const {
  return m_pSheet ? m_pSheet->GetDocument() : nullptr;
}

BOOL CRenameNetLabelsDlg::OnInitDialog() {
  FillList();
  m_newValueLabel.EnableWindow(FALSE);
  m_newValue.EnableWindow(FALSE);
  UpdateData(FALSE);
  return TRUE;
}

void CRenameNetLabelsDlg::FillList() {
  CPardoDoc* document = Document();
  m_labelList.ResetContent();
  if (!document) return;
  // The index is rebuilt first so that the list shows the labels as they are now, also right after
  // a rename. The map gives its keys in no useful order; AddString sorts them.
  document->RebuildLabelIndex();
  const CMapStringToOb& byText = document->GetLabelIndex().ByText();
  POSITION position = byText.GetStartPosition();
  while (position) {
    CString text;
    CObject* entries = nullptr;
    byText.GetNextAssoc(position, text, entries);
    m_labelList.AddString(text);
  }
}

void CRenameNetLabelsDlg::OnSelChangeLabelList() {
  if (!UpdateData(TRUE)) return;
  const BOOL chosen = m_labelList.GetSelCount() > 0;
  m_newValueLabel.EnableWindow(chosen);
  m_newValue.EnableWindow(chosen);
}

// Does not end the dialog: after a rename the list is filled again, ready for the next one. With
// nothing selected no rename takes place.
void CRenameNetLabelsDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strNewValue.IsEmpty()) {
    Shell().MessageBox(kEmptyValueText, MB_OK);
    return;
  }
  // A net name the netlist can carry, as every other net-name entry asks.
  if (m_strNewValue.FindOneOf(" \t\r\n") >= 0) {
    Shell().MessageBox(VlLookupString(IDS_INCOMPATIBLE_CHARACTERS), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CStringArray selected;
  // The texts are copied out because the refill below discards the rows and their selection.
  for (int index : m_labelList.GetSelItems()) selected.Add(m_labelList.GetText(index));
  CPardoDoc* document = Document();
  if (document && selected.GetSize() > 0) {
    document->RenameNetLabels(m_strNewValue, selected, nullptr);
    if (m_onRenamed) m_onRenamed();
  }
  FillList();
}

BOOL CRenameNetLabelsDlg::UpdateData(BOOL saveAndValidate) {
  if (saveAndValidate)
    m_strNewValue = m_newValue.GetWindowText();
  else
    m_newValue.SetWindowText(m_strNewValue);
  return TRUE;
}

// --- "Select a Net name" ---

BOOL CSelectNetNameDlg::OnInitDialog() {
  m_nameList.ResetContent();
  if (m_pNames)
    for (const CString& name : *m_pNames) m_nameList.AddString(name);
  if (m_bHighlight) {
    const char* title = VlLookupString(IDS_HIGHLIGHT_NET);
    // A missing or empty string resource falls back to the fixed title.
    m_title.SetWindowText(title && *title ? title : "Highlight net");
    m_okButton.SetWindowText("Highlight");
  }
  m_okButton.EnableWindow(FALSE);
  // Must come after the list is filled, since it selects m_strName by searching the rows.
  UpdateData(FALSE);
  return TRUE;
}

void CSelectNetNameDlg::OnSelChangeNameList() {
  if (!UpdateData(TRUE)) return;
  m_okButton.EnableWindow(!m_strName.IsEmpty());
}

void CSelectNetNameDlg::OnDblClkNameList() {
  if (!UpdateData(TRUE)) return;
  if (!m_strName.IsEmpty()) OnOK();
}

void CSelectNetNameDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strName.IsEmpty()) {
    // Without a name the highlight form closes as cancelled, while the plain form stays open.
    if (m_bHighlight) EndDialog(IDCANCEL);
    return;
  }
  // An earlier answer must not survive: the result stays empty when there are no values or the
  // chosen name has none.
  m_result.reset();
  if (m_pValues && m_pNames) {
    // Of several equal names the last one counts.
    for (size_t i = m_pNames->size(); i-- > 0;) {
      if ((*m_pNames)[i] != m_strName) continue;
      // For names CLK, RST, CLK with values 4, 7, 9, choosing CLK gives 9. If only 4 and 7 were
      // supplied, the result stays empty.
      if (i < m_pValues->size()) m_result = (*m_pValues)[i];
      break;
    }
  }
  EndDialog(IDOK);
}

BOOL CSelectNetNameDlg::UpdateData(BOOL saveAndValidate) {
  if (saveAndValidate) {
    // With no single row selected GetCurSel gives -1, GetText turns that into an empty text, and
    // the handlers read it as no name chosen.
    m_strName = m_nameList.GetText(m_nameList.GetCurSel());
    return TRUE;
  }
  m_nameList.SetCurSel(m_strName.IsEmpty() ? -1 : m_nameList.FindStringExact(m_strName));
  return TRUE;
}
