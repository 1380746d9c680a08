// The net commands of the wire and bus menus, the design-wide rule check
// with its single-pin report, properties, Rename netlabels, the parent
// sheet, the undo buffer, and the commands that wait for their dialogs.
#include <algorithm>
#include <vector>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "platform/qsgen/UndoStorArray.h"
#include "platform/ui/PropertySheet.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Bus.h"
#include "sheet/Connection.h"
#include "sheet/NameChoice.h"
#include "sheet/Net.h"
#include "sheet/RuleCheckRunner.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/ViewDialogs.h"
#include "view/ViewFrame.h"

namespace {

// Keeps the order of first appearance. The search is linear and compares names exactly as CString
// does.
void AddOnce(std::vector<CString>& names, const CString& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

// Labels A, B, A give A, B. The size of this list decides whether a net can be renamed by choice
// and whether its list text gets brackets.
std::vector<CString> DistinctLabels(const CNet& net) {
  std::vector<CString> names;
  for (int i = 0; i < net.GetLabelCount(); ++i) AddOnce(names, net.GetLabel(i));
  return names;
}

}  // namespace

// --- The context object's net ---

CNet* CPardoView::ContextNet() const {
  // The first connection alone decides the net. Null covers a missing object, an object without
  // connections and a point without a net, so the callers need just one test.
  if (m_pContextObject == nullptr || m_pContextObject->GetConnectionCount() == 0) return nullptr;
  CConnection* point = m_pContextObject->GetConnection(0);
  return point != nullptr ? point->GetNet() : nullptr;
}

void CPardoView::OnChangeNetName() {
  CNet* net = ContextNet();
  if (net == nullptr) return;
  CNetNameChoice::Request request;
  request.names = DistinctLabels(*net);
  CNetNameChoice::Answer answer;
  // An empty name counts as a cancelled choice, so the net never gets an empty name from here.
  if (!NetNameChoice().Choose(request, answer) || answer.name.IsEmpty()) return;
  net->SetName(answer.name);
  if (CPardoDoc* doc = GetDocument()) doc->UpdateAllViews();
}

void CPardoView::OnUpdateChangeNetName(CCmdUI* ui) {
  const CNet* net = ContextNet();
  // Needs two different labels: a net labelled A twice offers no choice and leaves the command
  // off.
  ui->Enable(net != nullptr && DistinctLabels(*net).size() > 1);
}

void CPardoView::OnNetRuleCheck() {
  CNet* net = ContextNet();
  CPardoDoc* doc = GetDocument();
  if (net == nullptr || doc == nullptr) return;
  std::vector<CConnection*> points;
  // All points of the net form one group, so the runner gets a list with a single entry.
  for (int i = 0; i < net->GetConnectionCount(); ++i) points.push_back(net->GetConnection(i));
  // The runner reports "checked out Ok." itself: shown once.
  doc->GetRuleCheckRunner().CheckNets({CPardoDoc::RuleCheckPinsOf(points)}, TRUE);
}

void CPardoView::OnHighlightNet() {
  CNet* net = ContextNet();
  if (net == nullptr) return;
  // Each call flips the highlight. The bird's eye view is redrawn afterwards so that it shows the
  // new state.
  net->SetHighlight(GetDocument(), net->GetHighlight() ? 0 : 1);
  ViewFrame().RedrawBirdsEye();
}

void CPardoView::OnUpdateHighlightNet(CCmdUI* ui) {
  const CNet* net = ContextNet();
  ui->SetCheck(net != nullptr && net->GetHighlight() ? 1 : 0);
}

void CPardoView::OnEmptyCommand() {}

void CPardoView::OnShowBusNets() {
  CPardoDoc* doc = GetDocument();
  if (doc == nullptr || m_pContextObject == nullptr || m_pContextObject->GetType() != QS_TYPE_BUS)
    return;
  CObArray nets;
  static_cast<CBus*>(m_pContextObject)->GetNetsViaLabels(nets, doc);
  CNetNameChoice::Request request;
  request.highlight = TRUE;
  for (INT_PTR i = 0; i < nets.GetSize(); ++i) {
    const auto* net = static_cast<const CNet*>(nets.GetAt(i));
    // Several labels can lead to the same net, so it is listed once by its number. Skipping before
    // both push_back calls keeps names and values in step.
    if (std::find(request.values.begin(), request.values.end(), net->GetNumber()) !=
        request.values.end())
      continue;
    request.names.push_back(BusNetListText(*net));
    request.values.push_back(net->GetNumber());
  }
  CNetNameChoice::Answer answer;
  if (!NetNameChoice().Choose(request, answer) || !answer.hasValue) return;
  // The answer carries a number, so the net is looked up again, and nothing happens if none has
  // it. Unlike OnHighlightNet, this only switches the highlight on.
  if (CNet* net = doc->FindNetByNumber(answer.value)) net->SetHighlight(doc, 1);
}

CString CPardoView::BusNetListText(const CNet& net) {
  CString text = net.GetName();
  const std::vector<CString> labels = DistinctLabels(net);
  // With fewer than two different labels the name stands alone, even if the one label differs from
  // it.
  if (labels.size() < 2) return text;
  bool appended = false;
  for (const CString& label : labels) {
    // The net's own name is not repeated: net A with labels A, B and C gives A (B,C), while net N1
    // with labels A and B gives N1 (A,B).
    if (label == net.GetName()) continue;
    text += appended ? "," : " (";
    text += label;
    appended = true;
  }
  if (appended) text += ")";
  return text;
}

// --- Design-wide rule check ---

CString CPardoView::SinglePinReport(const CPardoDoc& document) {
  std::vector<CString> names;
  for (int i = 0; i < document.GetNetCount(); ++i) {
    const CNet* net = document.GetNet(i);
    // Counts pins, not points: two pins meeting at one point make 2. Nets without a pin are not
    // reported, as only a count of exactly 1 is.
    int pins = 0;
    for (int p = 0; p < net->GetConnectionCount(); ++p) {
      const CConnection* point = net->GetConnection(p);
      for (int m = 0; point != nullptr && m < point->GetObjectCount(); ++m)
        if (point->GetObject(m) != nullptr && point->GetObject(m)->GetType() == QS_TYPE_SYMBOLPARTPIN)
          ++pins;
    }
    if (pins == 1) names.push_back(net->GetName());
  }
  // An empty report tells OnRuleCheckAll to show no message box.
  if (names.empty()) return CString();
  CString text = names.size() == 1 ? "The following net has got only one pin : "
                                   : "The following nets have got only one pin : ";
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += ", ";
    text += names[i];
  }
  return text;
}

void CPardoView::OnRuleCheckAll() {
  CPardoDoc* doc = GetDocument();
  if (doc == nullptr) return;
  // The rule check comes first; the single-pin report is a separate pass over the nets and is
  // shown after it.
  doc->RuleCheckAllNets();
  const CString report = SinglePinReport(*doc);
  if (!report.IsEmpty()) Shell().MessageBox(report, MB_OK | MB_ICONINFORMATION);
}

// --- Sheet commands ---

void CPardoView::OnRenameNetLabels() {
  if (m_pSheet == nullptr) return;
  CPardoDoc* doc = GetDocument();
  // The callback holds its own copy of the doc pointer, so it does not depend on this function's
  // locals.
  ViewDialogs().RenameNetLabels(m_pSheet, [doc] {
    if (doc != nullptr) doc->UpdateAllViews();
  });
}

void CPardoView::OnToParentSheet() {
  if (m_pSheet != nullptr && m_pSheet->GetParentSheet() != nullptr)
    m_pSheet->GetParentSheet()->Activate();
}

void CPardoView::OnUpdateToParentSheet(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && m_pSheet->GetParentSheet() != nullptr);
}

void CPardoView::OnClearUndo() {
  if (m_pSheet == nullptr) return;
  // Asked first because clearing drops the redo steps along with the undo steps.
  if (Shell().MessageBox(VlLookupString(IDS_CLEAR_UNDO_QUESTION), MB_OKCANCEL | MB_ICONQUESTION) !=
      IDOK)
    return;
  m_pSheet->GetStore().ClearUndoRedoBuffer();
}

void CPardoView::OnUpdateClearUndo(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr &&
             (m_pSheet->GetStore().CanUndo() || m_pSheet->GetStore().CanRedo()));
}

// --- Properties ---

void CPardoView::OnProperties() {
  if (m_pSheet == nullptr || m_pContextObject == nullptr) return;
  CPardoDoc* doc = GetDocument();
  // The sheet's own properties are handled here without an undo copy; other objects go through
  // ShowObjectProperties, which records one.
  if (m_pContextObject == m_pSheet) {
    CPropertySheet sheet(m_pSheet->GetPropertiesCaption().GetString(), this);
    m_pSheet->AddPropertyPages(&sheet, this, m_ptCurrent.x, m_ptCurrent.y);
    m_pSheet->SetTransactionHandle(-2);
    sheet.DoModal();
    m_pSheet->SetModified(TRUE);
    // The pages belong to the dialog until DoModal returns, so they are closed only afterwards.
    m_pSheet->ClosePropertyPages();
  } else {
    ShowObjectProperties(m_pContextObject);
  }
  // Done after either branch, since an edit in the dialog can have changed labels.
  if (doc != nullptr) doc->RebuildLabelIndex();
}

void CPardoView::OnUpdateProperties(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && ViewDialogs().HasPropertyPages());
}

// Records an edit that has already been made to object. The caller hands undoCopy over here and
// must neither use nor delete it afterwards.
void CPardoView::RecordChange(CSchemaPart* object, CSchemaPart* undoCopy) {
  // The step holds the copy taken before the edit: a change shows as a
  // difference, and no difference takes the step back.
  m_pSheet->SetTransactionHandle(-2);
  // Compared before ChangeObject takes the copy, and remembered for the choice below.
  const BOOL changed = object->IsDifferent(undoCopy);
  m_pSheet->ChangeObject(undoCopy, object);
  if (changed)
    m_pSheet->SetModified(TRUE);
  else
    m_pSheet->Undo(FALSE);
}

void CPardoView::ShowObjectProperties(CSchemaPart* object) {
  if (m_pSheet == nullptr || object == nullptr) return;
  const BYTE type = object->GetType();
  if (type == QS_TYPE_TEXT || type == QS_TYPE_ATTRIBUTE) {
    auto* text = static_cast<CVlText*>(object);
    // A text with an owner opens the owner's properties, so choosing a label on a wire edits the
    // wire. Only a free text is edited by itself.
    if (text->GetOwnerObject() != nullptr) {
      object = text->GetOwnerObject();
    } else {
      // The undo copy first: taken after the dialog's values went back it
      // would equal the object and the change would be lost.
      CSchemaPart* undoCopy = object->CreateUndoCopy();
      // On this path the copy never reaches RecordChange, so it has to be deleted here.
      if (!ViewDialogs().ChangeAttribute(*text)) {
        delete undoCopy;
        return;
      }
      InvalidateObjectRect(object->GetBoundingRect().GetRect());
      RecordChange(object, undoCopy);
      Invalidate(FALSE);
      return;
    }
  }
  CPropertySheet sheet(object->GetPropertiesCaption().GetString(), this);
  object->AddPropertyPages(&sheet, this, m_ptCurrent.x, m_ptCurrent.y);
  // Taken before DoModal so that it holds the values from before the edit. The dialog's result is
  // not tested: after a cancel without changes, RecordChange finds no difference and takes the
  // step back.
  CSchemaPart* undoCopy = object->CreateUndoCopy();
  sheet.DoModal();
  RecordChange(object, undoCopy);
  object->ClosePropertyPages();
  // Object may have been switched from a text to its owner above, so the type is read again. A
  // part whose owner is a sheet also calls for a redraw of the bird's eye view.
  if (object->GetType() == QS_TYPE_SYMBOLPART) {
    const CSymbol* symbol = static_cast<CSymbolPart*>(object)->GetOwner();
    if (symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET) ViewFrame().RedrawBirdsEye();
  }
  Invalidate(FALSE);
}

// --- Waiting commands ---

void CPardoView::OnWaitingCommand() {}

void CPardoView::OnUpdateWaiting(CCmdUI* ui) { ui->Enable(FALSE); }

void CPardoView::OnUpdatePlaceSubSheet(CCmdUI* ui) {
  // Needs both an open sheet and a dialog to ask for the new sheet's properties; otherwise the
  // command stays disabled.
  ui->Enable(m_pSheet != nullptr && ViewDialogs().HasSheetPropertiesDialog());
}
