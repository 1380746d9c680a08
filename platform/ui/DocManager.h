// The program's document templates and the file commands on them: File
// New, File Open, the recent files, Save All and Close All.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/ui/RecentFileList.h"

class CDocTemplate;
class CDocument;

// The program's templates and the file commands on them.
class CDocManager {
 public:
  CDocManager();
  ~CDocManager();

  // Takes ownership.
  void AddDocTemplate(CDocTemplate* pTemplate);
  std::vector<CDocTemplate*> GetTemplates() const;
  POSITION GetFirstDocTemplatePosition() const;
  CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
  int GetOpenDocumentCount() const;

  // File New: a new document of the first template.
  void OnFileNew();
  // The document for the path: the one open for it already (its first
  // frame activated), else the first template's opening. Null on failure.
  CDocument* OpenDocumentFile(const char* lpszFileName);
  BOOL SaveAllModified();
  void CloseAllDocuments(BOOL bEndSession);

  // The recent-file list ("Recent File List", File1 ...), read from the
  // settings; null until loaded.
  void LoadRecentFileList(int nMaxMRU);
  void AddToRecentFileList(const char* lpszPathName);
  void SaveRecentFileList();
  CRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }

  // Owned templates, deleted last.
  void DeleteTemplates();

 private:
  std::vector<std::unique_ptr<CDocTemplate>> m_templates;
  std::unique_ptr<CRecentFileList> m_pRecentFileList;
};

// The one manager of the program.
CDocManager* AfxGetDocManager();
