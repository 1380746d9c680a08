// The view's dialogs as the running program shows them: the Select a
// symbol dialog and the Rename netlabels window. The dialogs without a
// window yet answer Cancel, as their commands are greyed.
#pragma once

#include "view/ViewDialogs.h"

class CViewDialogWindows : public CViewDialogs {
 public:
  BOOL ChooseSymbol(CPardoView* view, CPardoDoc* document, SymbolValues& values,
                    std::unique_ptr<CShape>& shape) override;
  void RenameNetLabels(CSheet* sheet, const std::function<void()>& changed) override;
  BOOL AskTextValue(const CString&, CString&) override { return FALSE; }
  BOOL EditAttribute(CVlAttribute&, AttributeValues&, BOOL) override { return FALSE; }
  BOOL ChangeAttribute(CVlText&) override { return FALSE; }
  BOOL HasSymbolDialog() const override { return TRUE; }
};
