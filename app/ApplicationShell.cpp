/*
 * Answers the design layers' requests by forwarding them to the main frame, which is looked up
 * through the application on each call, so the shell keeps no frame pointer that could go stale.
 * While there is no frame, pane and window requests do nothing, and the active document and the
 * status bar fall back to members of the shell. Requests about a sheet's window go through
 * FindSheetView, which turns a sheet into its view and child frame; showing, closing and retitling
 * build on it.
 */
#include "app/ApplicationShell.h"

#include "app/BirdsEyeBar.h"
#include "app/HierarchyBar.h"
#include "app/MainFrame.h"
#include "app/PardoApp.h"
#include "app/PardoChildWnd.h"
#include "app/SymbolsBar.h"
#include "document/PardoDoc.h"
#include "sheet/Sheet.h"
#include "sheet/SheetViews.h"
#include "view/PardoView.h"

CMainFrame* CApplicationShell::Frame() const {
  return m_app.GetMainFrame();
}

CPardoDoc* CApplicationShell::GetActiveDocument() const {
  // The frame's own record wins while a frame exists; m_activeDocument is read only without one.
  if (CMainFrame* frame = Frame()) return frame->GetActivePardoDocument();
  return m_activeDocument;
}

CPardoDoc* CApplicationShell::SetActiveDocument(CPardoDoc* document) {
  if (CMainFrame* frame = Frame()) return frame->SetActiveDocument(document);
  CPardoDoc* previous = m_activeDocument;
  m_activeDocument = document;
  return previous;
}

CQSStatusBar* CApplicationShell::GetStatusBar() {
  if (CMainFrame* frame = Frame())
    if (CQSStatusBar* bar = frame->GetStatusBar()) return bar;
  // The result is never null: without a frame or a bar of its own, text goes to the shell's silent
  // bar and callers need no check.
  return &m_silentBar;
}

void CApplicationShell::SymbolsBarFill(CPardoDoc* document) {
  if (CMainFrame* frame = Frame()) frame->UpdateSymbolBrowser(document);
}

void CApplicationShell::SymbolsBarAddPart(CSymbolPart* part) {
  if (CMainFrame* frame = Frame()) frame->GetSymbolsBar().AddPart(part);
}

void CApplicationShell::SymbolsBarRemovePart(CSymbolPart* part) {
  if (CMainFrame* frame = Frame()) frame->GetSymbolsBar().RemovePart(part);
}

void CApplicationShell::SymbolsBarClear() {
  if (CMainFrame* frame = Frame()) frame->GetSymbolsBar().Clear();
}

BOOL CApplicationShell::HierarchyAddSheet(CSheet* sheet, CPardoDoc* document) {
  if (CMainFrame* frame = Frame()) return frame->GetHierarchyBar().AddSheet(sheet, document);
  // With no pane to fill there is nothing to fail, so callers that test the result carry on.
  return TRUE;
}

void CApplicationShell::HierarchyRemoveSheet(CSheet* sheet) {
  if (CMainFrame* frame = Frame()) frame->GetHierarchyBar().RemoveSheet(sheet);
}

void CApplicationShell::HierarchyRenameSheet(CSheet* sheet, const CString& name) {
  if (CMainFrame* frame = Frame()) frame->GetHierarchyBar().RenameSheet(sheet, name);
}

void CApplicationShell::OpenSheetWindow(CSheet* sheet) {
  if (CMainFrame* frame = Frame()) frame->OpenSheetWindow(sheet);
}

void CApplicationShell::InvalidateObjectRect(CWnd* view, const CRect& rect) {
  CPardoView::InvalidateObjectRect(view, rect);
}

BOOL CApplicationShell::ShowSheetObject(CPardoDoc* document, CSheet* sheet, const CRect& box) {
  CMainFrame* frame = Frame();
  if (frame == nullptr || sheet == nullptr) return FALSE;
  // This has to come before the lookup: a sheet without a window gets one here, and only then can
  // FindSheetView find a view to zoom.
  frame->ActivateOrOpenSheet(sheet);
  CPardoView* view = FindSheetView(sheet);
  if (view == nullptr) return FALSE;
  return view->ZoomToObject(box);
}

void CApplicationShell::AddDocument(CPardoDoc* document) {
  if (CMainFrame* frame = Frame()) frame->AddDocument(document);
}

void CApplicationShell::RemoveDocument(CPardoDoc* document) {
  if (CMainFrame* frame = Frame()) frame->RemoveDocument(document);
  // Cleared even when a frame exists, because the pointer may have been set before there was one
  // and would otherwise outlive the document.
  if (m_activeDocument == document) m_activeDocument = nullptr;
}

void CApplicationShell::ShowSheetInView(CPardoDoc* document, CSheet* sheet) {
  if (document == nullptr) return;
  for (CView* view : document->GetViews())
    if (auto* pardo = dynamic_cast<CPardoView*>(view)) pardo->SetSheet(sheet);
}

CPardoView* CApplicationShell::FindSheetView(const CSheet* sheet, CPardoChildWnd** frame) {
  // Cleared before any return, so callers can test the frame after a failed lookup. It also stays
  // null when the view's parent is of another class, so a found view does not imply a found frame.
  if (frame != nullptr) *frame = nullptr;
  if (sheet == nullptr) return nullptr;
  CSheetViewLink* link = SheetViews().Find(sheet);
  CPardoView* view = link != nullptr ? link->GetPardoView() : nullptr;
  if (view != nullptr && frame != nullptr)
    *frame = dynamic_cast<CPardoChildWnd*>(view->GetParentFrame());
  return view;
}

void CApplicationShell::CloseSheetWindow(CSheet* sheet) {
  CPardoChildWnd* child = nullptr;
  CPardoView* view = FindSheetView(sheet, &child);
  if (view == nullptr) return;
  // The view lets go first: the sheet may be deleted before the window is.
  view->SetSheet(nullptr);
  // A child frame object may have no window, and then there is nothing to destroy.
  if (child != nullptr && child->GetSafeHwnd() != nullptr) child->DestroyWindow();
}

void CApplicationShell::RefreshSheetCaption(CSheet* sheet) {
  CPardoChildWnd* child = nullptr;
  if (FindSheetView(sheet, &child) != nullptr && child != nullptr) child->SetTitleFromSheet();
}

void CApplicationShell::UpdateAllViews(CPardoDoc* document) {
  // The null sender leaves no view out, and the qualified name picks the base class's version even
  // if CPardoDoc declares one of its own.
  if (document != nullptr) document->CDocument::UpdateAllViews(nullptr);
}

void CApplicationShell::PumpWaitingMessages() {
  CMessagePump::PumpWaitingMessages();
}

CPreferences& CApplicationShell::Preferences() {
  return m_app.m_preferences;
}

CColorArray& CApplicationShell::Colors() {
  return m_app.m_colors;
}

CTextLog& CApplicationShell::ConversionLog() {
  return m_app.m_conversionLog;
}

int CApplicationShell::ShowMessageBox(const CString& text, const char* caption, UINT type,
                                      UINT helpId) {
  return VlShowMessageBox(m_app.m_pMainWnd, text, caption, type);
}
