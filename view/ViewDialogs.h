// The dialogs the view's placement and net commands open that live above
// the view or are not built yet: the choice of a shape to place (the Select
// a symbol dialog), the Rename netlabels window, the value of a "?" text,
// the attribute template and an object's properties. The application
// installs its windows; until then a headless set answers from preset
// choices, so the commands run in tests exactly as with the windows.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CPardoDoc;
class CPardoView;
class CRenameNetLabelsDlg;
class CSchemaPart;
class CShape;
class CSheet;
class CVlAttribute;
class CVlText;

class CViewDialogs {
 public:
  // The "SelectDevicePref" values the symbol choice starts from and
  // hands back.
  struct SymbolValues {
    CString library;
    CString shapeName;
    int subShape = 0;
    int listAll = 0;
    int libSelectType = 0;
  };
  // The attribute template as the Attribute dialog edits it.
  struct AttributeValues {
    int step = 0;
    BOOL down = FALSE;
  };

  virtual ~CViewDialogs() = default;

  // OK with a chosen shape: TRUE, the values updated and `shape` the
  // chosen shape (the caller's). FALSE on Cancel or without a shape.
  virtual BOOL ChooseSymbol(CPardoView* view, CPardoDoc* document, SymbolValues& values,
                            std::unique_ptr<CShape>& shape) = 0;
  // Runs Rename netlabels on the sheet's design; `changed` runs after each
  // Change that renamed labels. Returns when the window closes.
  virtual void RenameNetLabels(CSheet* sheet, const std::function<void()>& changed) = 0;
  // The value of a "?" text (caption word and text without its leading
  // "?"); FALSE keeps the text as it is.
  virtual BOOL AskTextValue(const CString& captionWord, CString& value) = 0;
  // The Attribute dialog on a copy of the template; textMode shows it as
  // the Text / Net name dialog. FALSE on Cancel.
  virtual BOOL EditAttribute(CVlAttribute& attribute, AttributeValues& values, BOOL textMode) = 0;
  // The Change Attribute dialog on a free text or attribute; the values go
  // back into it on OK (TRUE).
  virtual BOOL ChangeAttribute(CVlText& text) = 0;
  // Whether each dialog has a window: commands whose dialog has none are
  // greyed.
  virtual BOOL HasSymbolDialog() const { return FALSE; }
  virtual BOOL HasAttributeDialog() const { return FALSE; }
  virtual BOOL HasPropertyPages() const { return FALSE; }
  virtual BOOL HasSheetPropertiesDialog() const { return FALSE; }
};

// Answers from queues the test fills; with nothing queued each dialog
// answers Cancel.
class CHeadlessViewDialogs : public CViewDialogs {
 public:
  struct SymbolAnswer {
    SymbolValues values;
    // Null: the dialog is cancelled.
    std::function<std::unique_ptr<CShape>()> shape;
  };

  BOOL ChooseSymbol(CPardoView* view, CPardoDoc* document, SymbolValues& values,
                    std::unique_ptr<CShape>& shape) override;
  void RenameNetLabels(CSheet* sheet, const std::function<void()>& changed) override;
  BOOL AskTextValue(const CString& captionWord, CString& value) override;
  BOOL EditAttribute(CVlAttribute& attribute, AttributeValues& values, BOOL textMode) override;
  BOOL ChangeAttribute(CVlText& text) override;
  BOOL HasSymbolDialog() const override { return m_bSymbolDialog; }

  // The Symbol commands are offered (a test answers the choice); off in the
  // set the program has until it installs the dialog.
  BOOL m_bSymbolDialog = FALSE;

  void QueueSymbol(SymbolAnswer answer) { m_symbols.push_back(std::move(answer)); }
  // Works the Rename netlabels logic as the user would; `changed` is what
  // the command hands over.
  std::function<void(CRenameNetLabelsDlg&, const std::function<void()>&)> m_renameHook;

  // What the dialogs were shown with, oldest first.
  // Work the Attribute dialog and the "?" text dialog as the user would;
  // their answers are the dialogs' (null: Cancel).
  std::function<BOOL(CVlAttribute&, AttributeValues&, BOOL)> m_editAttributeHook;
  std::function<BOOL(const CString&, CString&)> m_askTextHook;
  // Edits the text as the user would in the Change Attribute dialog; its
  // answer is the dialog's (null: Cancel).
  std::function<BOOL(CVlText&)> m_changeAttributeHook;

  std::vector<SymbolValues> m_symbolRequests;
  std::vector<CString> m_textRequests;
  int m_attributeRequests = 0;
  // The step each Attribute dialog was shown with.
  std::vector<int> m_shownSteps;

 private:
  std::deque<SymbolAnswer> m_symbols;
};

// The installed dialogs, else the headless set. Never null.
CViewDialogs& ViewDialogs();
// Null gives the headless set again; answers the previous one. The caller
// keeps ownership.
CViewDialogs* SetViewDialogs(CViewDialogs* dialogs);
