/*
 * Sets a document's path and title together, and resets contents, path and modified flag for a new
 * document, keeping its title.
 */
#include "platform/mfc/Document.h"

#include "platform/mfc/File.h"

IMPLEMENT_DYNAMIC(CDocument, CObject)

void CDocument::SetPathName(const char* pathName, BOOL) {
  m_strPathName = pathName;
  SetTitle(VlPathFileName(m_strPathName));
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  m_strPathName.Empty();
  SetModifiedFlag(FALSE);
  return TRUE;
}
