// The document as the framework sees it: title, modified flag, new, open
// and save over the design file.
#include <exception>

#include "app/services/ShellServices.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Exceptions.h"
#include "sheet/Sheet.h"

void CPardoDoc::SetTitle(const char* title) {
  CDocument::SetTitle(title);
  // The captions read "<title>:<sheet>".
  for (const auto& sheet : m_sheets) Shell().RefreshSheetCaption(sheet.get());
}

void CPardoDoc::SetModifiedFlag(BOOL modified) {
  CDocument::SetModifiedFlag(modified);
  for (const auto& sheet : m_sheets) {
    const BOOL changed = modified && (sheet->IsSheetModified() || sheet->GetStore().IsModified());
    sheet->SetModified(changed);
  }
}

BOOL CPardoDoc::OnNewDocument() {
  if (!CDocument::OnNewDocument()) return FALSE;
  m_lastSaveTime = CTime::GetCurrentTime();
  return TRUE;
}

void CPardoDoc::UpdateAllViews() {
  Shell().UpdateAllViews(this);
}

BOOL CPardoDoc::OnOpenDocument(const char* lpszPathName) {
  // A failure inside the design itself has shown the load error already;
  // one before it (no file, no compound file, no design stream) has not.
  LoadContext() = DesignLoadContext{};
  try {
    ReadDesignFile(*this, lpszPathName);
  } catch (const CException&) {
    if (LoadContext().type.IsEmpty()) {
      CString text;
      text.Format("The file \"%s\" could not be opened as a design.", lpszPathName);
      Shell().MessageBox(text, MB_OK);
    }
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  m_lastSaveTime = CTime::GetCurrentTime();
  return TRUE;
}

BOOL CPardoDoc::OnSaveDocument(const char* lpszPathName) {
  try {
    WriteDesignFile(*this, lpszPathName);
  } catch (const CException&) {
    CString text;
    text.Format("The design could not be saved as \"%s\".", lpszPathName);
    Shell().MessageBox(text, MB_OK);
    m_lastSaveTime = CTime::GetCurrentTime();
    return FALSE;
  }
  SetModifiedFlag(FALSE);
  m_lastSaveTime = CTime::GetCurrentTime();
  return TRUE;
}
