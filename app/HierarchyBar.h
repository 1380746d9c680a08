// The design hierarchy pane: every open design with its sheets. Until its
// tree is built the pane stays empty; the calls made on it are taken and
// do nothing.
#pragma once

#include "app/PaneBar.h"

class CPardoDoc;
class CSheet;

class CHierarchyBar : public CPaneBar {
 public:
  void SetMainFrame(CFrameWnd* frame) { m_pMainFrame = frame; }
  void AddDocument(CPardoDoc* document) {}
  void RemoveDocument(CPardoDoc* document) {}
  BOOL AddSheet(CSheet* sheet, CPardoDoc* document) { return TRUE; }
  void RemoveSheet(CSheet* sheet) {}
  void RenameSheet(CSheet* sheet, const CString& name) {}
  void SelectSheet(CSheet* sheet) {}
  // The item the pane's context menu was opened on (none yet).
  CSheet* GetContextSheet() const { return nullptr; }
  CPardoDoc* GetContextDocument() const { return nullptr; }

 private:
  CFrameWnd* m_pMainFrame = nullptr;
};
