/*
 * Answers the view's dialog calls without windows, from queued answers and hooks, and notes
 * several of the requests for later reading. ViewDialogs() picks the installed set or one lasting
 * headless set, whose queue and notes therefore carry over from call to call.
 */
#include "view/ViewDialogs.h"

#include "model/Shape.h"
#include "model/VlAttribute.h"
#include "model/VlText.h"
#include "sheet/NetDialogs.h"

BOOL CHeadlessViewDialogs::ChooseSymbol(CPardoView*, CPardoDoc*, SymbolValues& values,
                                        std::unique_ptr<CShape>& shape) {
  // Noted before an answer is sought, so cancelled requests are listed too. A queued answer is
  // used up even when it cancels.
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
  // Called directly, as no window is opened here that would trigger it.
  dialog.OnInitDialog();
  if (m_renameHook) m_renameHook(dialog, changed);
}

BOOL CHeadlessViewDialogs::AskTextValue(const CString& captionWord, CString& value) {
  m_textRequests.push_back(captionWord);
  return m_askTextHook ? m_askTextHook(captionWord, value) : FALSE;
}

BOOL CHeadlessViewDialogs::EditAttribute(CVlAttribute& attribute, AttributeValues& values,
                                         BOOL textMode) {
  ++m_attributeRequests;
  m_shownSteps.push_back(values.step);
  return m_editAttributeHook ? m_editAttributeHook(attribute, values, textMode) : FALSE;
}

BOOL CHeadlessViewDialogs::ChangeAttribute(CVlText& text) {
  return m_changeAttributeHook ? m_changeAttributeHook(text) : FALSE;
}

namespace {
// A function-local static is ready at first use, even during static initialisation.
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
