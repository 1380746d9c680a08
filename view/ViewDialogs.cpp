#include "view/ViewDialogs.h"

#include "model/Shape.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "sheet/NetDialogs.h"

BOOL CHeadlessViewDialogs::ChooseSymbol(CPardoView*, CPardoDoc*, SymbolValues& values,
                                        std::unique_ptr<CShape>& shape) {
  m_symbolRequests.push_back(values);
  if (m_symbols.empty()) return FALSE;
  SymbolAnswer answer = std::move(m_symbols.front());
  m_symbols.pop_front();
  if (!answer.shape) return FALSE;
  shape = answer.shape();
  if (shape == nullptr) return FALSE;
  values = answer.values;
  return TRUE;
}

void CHeadlessViewDialogs::RenameNetLabels(CSheet* sheet, const std::function<void()>& changed) {
  CRenameNetLabelsDlg dialog;
  dialog.m_pSheet = sheet;
  dialog.OnInitDialog();
  if (m_renameHook) m_renameHook(dialog, changed);
}

BOOL CHeadlessViewDialogs::AskTextValue(const CString& captionWord, CString&) {
  m_textRequests.push_back(captionWord);
  return FALSE;
}

BOOL CHeadlessViewDialogs::EditAttribute(CVlAttribute&, AttributeValues&, BOOL) {
  ++m_attributeRequests;
  return FALSE;
}

BOOL CHeadlessViewDialogs::ChangeAttribute(CVlText& text) {
  return m_changeAttributeHook ? m_changeAttributeHook(text) : FALSE;
}

namespace {
CViewDialogs*& Installed() {
  static CViewDialogs* installed = nullptr;
  return installed;
}
}  // namespace

CViewDialogs& ViewDialogs() {
  static CHeadlessViewDialogs headless;
  CViewDialogs* dialogs = Installed();
  return dialogs ? *dialogs : headless;
}

CViewDialogs* SetViewDialogs(CViewDialogs* dialogs) {
  CViewDialogs* previous = Installed();
  Installed() = dialogs;
  return previous;
}
