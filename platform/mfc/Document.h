// The document base of the framework's document/view model, without its
// windows: a path, a title, a modified flag and the serialisation hooks
// that the program's document overrides.
#pragma once

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CDocument : public CObject {
  DECLARE_DYNAMIC(CDocument)

 public:
  CDocument() = default;
  ~CDocument() override = default;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const CString& GetPathName() const { return m_strPathName; }
  // Also makes the file name (with its extension) the title.
  virtual void SetPathName(const char* pathName, BOOL addToMRU = TRUE);
  const CString& GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const char* title);

  virtual BOOL IsModified() { return m_bModified; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified ? TRUE : FALSE; }

  // Empties the document, forgets its path and clears the modified flag.
  virtual BOOL OnNewDocument();
  // Deletes the document's data; the base has none.
  virtual void DeleteContents() {}
  void Serialize(CArchive& ar) override {}

 protected:
  CString m_strPathName;
  CString m_strTitle;
  BOOL m_bModified = FALSE;
};
