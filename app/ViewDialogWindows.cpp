/*
 * Runs the view's dialogs modally, copying the caller's values in before the dialog and the
 * results out after it. ChooseSymbol writes to the caller's values only when a symbol was really
 * chosen.
 */
#include "app/ViewDialogWindows.h"

#include "app/controls/SelectSymbolDlg.h"
#include "model/Shape.h"
#include "sheet/NetDialogs.h"
#include "view/PardoView.h"

BOOL CViewDialogWindows::ChooseSymbol(CPardoView* view, CPardoDoc* document, SymbolValues& values,
                                      std::unique_ptr<CShape>& shape) {
  CSelectSymbolDlg dialog(view);
  dialog.m_pDocument = document;
  dialog.m_strLibrary = values.library;
  dialog.m_strShownLibrary = values.library;
  dialog.m_strShapeName = values.shapeName;
  dialog.m_nSubShape = values.subShape;
  dialog.m_bListAll = values.listAll;
  dialog.m_nLibSelectType = values.libSelectType;
  if (dialog.DoModal() != IDOK) return FALSE;
  // Confirming without a shape counts as a cancel. Nothing of values or shape has been written up
  // to here, so the caller keeps its old choice on either failure.
  std::unique_ptr<CShape> chosen = dialog.TakeResultShape();
  if (!chosen) return FALSE;
  values.library = dialog.m_strLibrary;
  values.shapeName = dialog.m_strShapeName;
  // Read from another member than the one that carried the starting sub-shape in.
  values.subShape = dialog.m_nShownSubShape;
  values.listAll = dialog.m_bListAll;
  values.libSelectType = dialog.m_nLibSelectType;
  shape = std::move(chosen);
  return TRUE;
}

void CViewDialogWindows::RenameNetLabels(CSheet* sheet, const std::function<void()>& changed) {
  CRenameNetLabelsDlg dialog;
  dialog.m_pSheet = sheet;
  dialog.m_onRenamed = changed;
  // The dialog's answer is dropped; the caller's link to what happens inside is the callback.
  dialog.DoModal();
}
