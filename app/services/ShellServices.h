// What the design layers need of the application shell, as one interface
// owned down here: the shell implements it, tests fake it, and a headless
// implementation answers until the shell installs its own.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"

class CPardoDoc;
class CSheet;
class CSymbolPart;
class CQSStatusBar;
class CPreferences;
class CColorArray;
class CTextLog;
class CTraceLog;
class CWnd;

class CShellServices {
 public:
  static constexpr const char* kCaption = "Vorlant";

  CShellServices() = default;
  virtual ~CShellServices();
  CShellServices(const CShellServices&) = delete;
  CShellServices& operator=(const CShellServices&) = delete;

  // The current document that editing, reading and deleting work on.
  virtual CPardoDoc* GetActiveDocument() const = 0;
  // Answers the previous current document.
  virtual CPardoDoc* SetActiveDocument(CPardoDoc* document) = 0;

  // Every message box of the program, with the caption "Vorlant". A text
  // that begins with "ERROR : " or "WARNING : " is also written as one line
  // into the conversion log while that log is open. Buttons without an icon
  // get the exclamation icon (OK, OK/Cancel, Yes/No/Cancel, Yes/No).
  // Answers the button pressed (IDOK ...).
  int MessageBox(const CString& text, UINT type = MB_OK, UINT helpId = 0);
  // The same with a caption of its own (a window's box, main window as owner).
  int MessageBoxCaption(const CString& text, const char* caption, UINT type, UINT helpId = 0);

  // Never null; a shell without a visible bar hands out one that shows
  // nothing.
  virtual CQSStatusBar* GetStatusBar() = 0;

  // Symbols bar.
  virtual void SymbolsBarFill(CPardoDoc* document) = 0;
  virtual void SymbolsBarAddPart(CSymbolPart* part) = 0;
  virtual void SymbolsBarRemovePart(CSymbolPart* part) = 0;
  virtual void SymbolsBarClear() = 0;
  // Design hierarchy pane and sheet windows.
  virtual BOOL HierarchyAddSheet(CSheet* sheet, CPardoDoc* document) = 0;
  virtual void HierarchyRemoveSheet(CSheet* sheet) = 0;
  virtual void HierarchyRenameSheet(CSheet* sheet, const CString& name) = 0;
  virtual void OpenSheetWindow(CSheet* sheet) = 0;
  // Repaints a rectangle in design units (normalised, widened by 25 units)
  // in the given view and in the bird's-eye pane. Nothing without windows.
  virtual void InvalidateObjectRect(CWnd* view, const CRect& rect) {}
  // Activates the window of the sheet (restored when iconic) or opens one,
  // then zooms it to the box (design units, normalised); answers whether
  // the view zoomed. FALSE without windows.
  virtual BOOL ShowSheetObject(CPardoDoc* document, CSheet* sheet, const CRect& box) {
    return FALSE;
  }

  // Documents tell the shell as they are made and destroyed.
  virtual void AddDocument(CPardoDoc* document) {}
  virtual void RemoveDocument(CPardoDoc* document) {}
  // Every view of the document shows the sheet from now on (null: none,
  // while the sheets it showed are being replaced).
  virtual void ShowSheetInView(CPardoDoc* document, CSheet* sheet) {}
  // Closes the window showing the sheet, if any.
  virtual void CloseSheetWindow(CSheet* sheet) {}
  // The caption of the sheet's window follows its name and modified state.
  virtual void RefreshSheetCaption(CSheet* sheet) {}
  // Repaints every view of the document.
  virtual void UpdateAllViews(CPardoDoc* document) {}

  // Drains the message queue; long loops call it to stay responsive.
  virtual void PumpWaitingMessages() = 0;

  virtual CPreferences& Preferences() = 0;
  virtual CColorArray& Colors() = 0;
  // The import conversion log, open only while an import runs.
  virtual CTextLog& ConversionLog() = 0;
  // The global trace log unless overridden.
  virtual CTraceLog& TraceLog();

 protected:
  // Shows the box; type already carries the icon.
  virtual int ShowMessageBox(const CString& text, const char* caption, UINT type, UINT helpId) = 0;
};

// The process-wide shell. Until one is installed, a headless shell answers.
CShellServices& Shell();
// Installs a shell (null: the headless one again); answers the previous
// one. The caller keeps ownership.
CShellServices* SetShellServices(CShellServices* shell);

// Makes a document current for the scope's lifetime and restores the one
// before (every drawing of a sheet, a paste).
class CActiveDocumentScope {
 public:
  explicit CActiveDocumentScope(CPardoDoc* document)
      : m_previous(Shell().SetActiveDocument(document)) {}
  ~CActiveDocumentScope() { Shell().SetActiveDocument(m_previous); }
  CActiveDocumentScope(const CActiveDocumentScope&) = delete;
  CActiveDocumentScope& operator=(const CActiveDocumentScope&) = delete;

 private:
  CPardoDoc* m_previous;
};
