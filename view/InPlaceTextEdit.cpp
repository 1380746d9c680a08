/*
 * Lets the user edit a sheet text in a child edit box laid over it and writes the result back to
 * the model. Attach remembers the text and makes a working copy, Create opens the box, and changes
 * to its content resize it. Enter, Escape and loss of focus lead to Finish, which runs Commit
 * except for Escape and closes the box only if Commit accepts. Commit picks the write-back by the
 * kind of text and records the undo step. Attach has to come before Create, and the attached text
 * must outlive the edit.
 */
#include "view/InPlaceTextEdit.h"

#include <cstdlib>
#include <vector>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/DocVariant.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/SymbolPin.h"
#include "model/SymbolVariant.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "model/VlText.h"
#include "platform/gdi/ClientDC.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/RuleCheckRunner.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"

IMPLEMENT_DYNAMIC(CInPlaceTextEdit, CEdit)

BEGIN_MESSAGE_MAP(CInPlaceTextEdit, CEdit)
ON_WM_CREATE()
ON_CONTROL_REFLECT(EN_UPDATE, OnUpdate)
ON_CONTROL_REFLECT(EN_KILLFOCUS, OnKillFocus)
END_MESSAGE_MAP()

namespace {

// The arguments are evaluated even when the log is closed; only the writing is skipped.
template <class... Args>
void Trace(const char* format, Args... args) {
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) trace.Write(format, args...);
}

// The type tag is checked before the static cast; null and other kinds of object give null, so
// callers can chain on the result.
CSymbolPart* AsSymbolPart(CSchemaPart* object) {
  return object != nullptr && object->GetType() == QS_TYPE_SYMBOLPART ? static_cast<CSymbolPart*>(object)
                                                                        : nullptr;
}

CSymbol* SymbolOf(CSchemaPart* object) {
  CSymbolPart* part = AsSymbolPart(object);
  return part != nullptr ? part->GetOwner() : nullptr;
}

// The undo copy of a part serves private copies of design variants; they
// give way to the document's own variants of the same index. The document's
// variants that the copy already shares are left alone.
void ShareDocumentVariants(CSymbolPart* copy, CPardoDoc* document) {
  if (copy == nullptr || document == nullptr) return;
  for (int v = 0; v < copy->GetPartVariantCount(); ++v) {
    CSymbolVariant* variant = copy->GetPartVariant(v)->GetVariant();
    if (variant == nullptr) continue;
    // Runs from the end so that removing entry i does not shift the entries still to be visited.
    for (int i = variant->GetDesignVariantCount() - 1; i >= 0; --i) {
      if (!variant->OwnsDesignVariant(i)) continue;
      CDocVariant* own = variant->GetDesignVariant(i);
      // The lookup uses the private variant's number and therefore comes before its removal;
      // nothing reads the private one afterwards.
      CDocVariant* shared = document->FindVariantByIndex(own->GetNumber());
      variant->RemoveDesignVariant(own);
      // If the document has no variant of that index, the private one is just dropped. The
      // membership test keeps a variant from being listed twice.
      if (shared != nullptr && !variant->HasDesignVariant(shared)) variant->AddDesignVariant(shared);
    }
  }
}

// The owner's nets, as the net update left them.
std::vector<RuleCheckNet> NetsToCheck(const CSchemaAttributePart* owner) {
  std::vector<RuleCheckNet> out;
  CObArray nets;
  // No owner or no nets gives an empty list, which Commit takes as nothing to check.
  if (owner == nullptr || !owner->GetNets(nets)) return out;
  for (INT_PTR n = 0; n < nets.GetSize(); ++n) {
    const auto* net = static_cast<const CNet*>(nets.GetAt(n));
    if (net == nullptr) continue;
    std::vector<CConnection*> points;
    for (int p = 0; p < net->GetConnectionCount(); ++p) points.push_back(net->GetConnection(p));
    out.push_back(CPardoDoc::RuleCheckPinsOf(points));
  }
  return out;
}

// Fresh net state after an attribute's value changed: the label index, then
// the update of the owner's nets. FALSE when the update did not go ahead.
BOOL RefreshNets(CPardoDoc* document, const CSchemaAttributePart* owner) {
  // Without a document there is nothing to refresh, and that counts as success, so the new value
  // stays.
  if (document == nullptr) return TRUE;
  document->RebuildLabelIndex();
  CNetNumberList* dirty = document->GetDirtyNets();
  // The list is emptied first so that the update is limited to this owner's nets and not to
  // leftovers from an earlier change. AddUnique keeps a net that is reached twice from being
  // listed twice.
  if (dirty != nullptr) dirty->RemoveAll();
  CObArray nets;
  if (owner == nullptr || !owner->GetNets(nets)) return TRUE;
  if (dirty != nullptr)
    for (INT_PTR n = 0; n < nets.GetSize(); ++n) dirty->AddUnique(static_cast<const CNet*>(nets.GetAt(n)));
  return document->UpdateNets(TRUE);
}

}  // namespace

CInPlaceTextEdit::CInPlaceTextEdit() = default;

// The window is destroyed here, while this class's members and handlers still exist; in the base
// destructor they would be gone.
CInPlaceTextEdit::~CInPlaceTextEdit() {
  if (GetSafeHwnd() != nullptr) DestroyWindow();
}

// The target is not owned and stays unchanged until Commit writes to it. Trial text goes into the
// duplicate, which serves for measuring and validation. Attaching null clears both.
void CInPlaceTextEdit::Attach(CVlText* text) {
  m_pTarget = text;
  m_pWork.reset(text != nullptr ? static_cast<CVlText*>(text->Duplicate()) : nullptr);
}

BOOL CInPlaceTextEdit::Create(CPardoView* view, CDC* dc) {
  if (m_pTarget == nullptr || m_pWork == nullptr || view == nullptr || dc == nullptr) return FALSE;
  if (GetSafeHwnd() != nullptr) return FALSE;
  // Set before the window is created, because OnCreate runs inside CEdit::Create and its Resize
  // needs the view.
  m_pView = view;
  // A part's reference text shows the designator with the part's suffix;
  // the designator is what is edited.
  if (m_pTarget->GetTextType() == QS_TEXT_NAME)
    if (CSymbol* symbol = SymbolOf(m_pTarget->GetOwnerObject())) m_pWork->SetText(symbol->GetRefdes());
  // The box shows horizontal text only, so the copy is measured as horizontal even when the text
  // on the sheet stands upright.
  m_pWork->SetVertical(FALSE);

  LOGFONT font{};
  // The font size is in sheet units while the box draws in pixels. The conversion may flip signs,
  // so the original sign is put back: a negative lfHeight means character height, a positive one
  // cell height. At 2 units per pixel, -20 becomes -10.
  if (m_pTarget->GetLogFont(font)) {
    CSize size(font.lfWidth, font.lfHeight);
    dc->LPtoDP(&size);
    font.lfWidth = font.lfWidth < 0 ? -std::abs(size.cx) : std::abs(size.cx);
    font.lfHeight = font.lfHeight < 0 ? -std::abs(size.cy) : std::abs(size.cy);
  }
  font.lfEscapement = 0;
  font.lfOrientation = 0;
  // Kept in a member because a window does not copy the font it is given; it has to live as long
  // as the box.
  m_font = std::make_unique<CFont>();
  m_font->CreateFontIndirect(&font);
  m_nAlign = m_pWork->GetAlignment();

  CRect rect = m_pWork->GetTextExtent(dc, TRUE).GetRect();
  dc->LPtoDP(&rect);
  // Sheet y runs upwards and pixels run downwards, so the converted rectangle can have top and
  // bottom swapped.
  rect.NormalizeRect();

  DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
  // Only the value of an attribute with the value keyword may hold lower case; the box turns other
  // texts into capitals as they are typed.
  const bool value = m_pTarget->GetType() == QS_TYPE_ATTRIBUTE &&
                     static_cast<CVlAttribute*>(m_pTarget)->GetKeyword() == CVlAttribute::kValueKeyword;
  if (!value) style |= ES_UPPERCASE;
  return CEdit::Create(style, rect, view, 1);
}

// The order matters: Resize measures the window text with the member font, so the text is set
// first, and focus comes last, once the box has its final place.
int CInPlaceTextEdit::OnCreate(LPCREATESTRUCT cs) {
  if (CEdit::OnCreate(cs) == -1) return -1;
  SetFont(m_font.get());
  SetWindowText(m_pWork->GetText());
  Resize();
  // No cross hair over the box while typing.
  CPreferences& prefs = Shell().Preferences();
  // Finish puts this mode back, so an edit must end there for the cross hair to return.
  m_nSavedCursorMode = prefs.CursorMode;
  prefs.CursorMode = 0;
  SetFocus();
  return 0;
}

void CInPlaceTextEdit::Resize() {
  if (GetSafeHwnd() == nullptr || m_pView == nullptr || m_pWork == nullptr) return;
  const CString text = GetWindowText();
  // A throwaway copy carries the typed text for measuring. The working copy keeps the old text,
  // which Commit later reads as the value to return to.
  std::unique_ptr<CVlText> probe(static_cast<CVlText*>(m_pWork->Duplicate()));
  probe->SetText(text);
  CClientDC viewDc(m_pView);
  // Gives the device context the view's mapping, without which the extents would not be in sheet
  // units.
  m_pView->OnPrepareDC(&viewDc);
  const CRect box = probe->GetTextExtent(&viewDc, TRUE).GetRect();

  // An empty box is measured as one W, which keeps it visible and avoids a division by zero in the
  // width below.
  const CString measured = text.IsEmpty() ? CString("W") : text;
  CClientDC dc(this);
  CFont* old = m_font ? dc.SelectObject(m_font.get()) : nullptr;
  CSize size = dc.GetTextExtent(measured);
  if (old != nullptr) dc.SelectObject(old);
  // Adds room for two more characters of average width: 5 characters of 50 pixels give 50 / 5 * 2
  // = 20 more, 70 in all.
  size.cx += size.cx / measured.GetLength() * 2;
  viewDc.DPtoLP(&size);
  // The mapping turns y around, so a converted size can be negative; only its amount is wanted.
  size.cx = std::abs(size.cx);
  size.cy = std::abs(size.cy);

  // The box's top left corner (sheet y runs up), the measured height, the
  // measured width and 20 units more.
  CRect sheetBox(box.left, box.bottom, box.left + size.cx + 20, box.bottom - size.cy);
  // With left 100, bottom 300 and a measured size of 60 by 20, the box covers x 100 to 180 and y
  // from 300 down to 280, before it is turned into pixels.
  viewDc.LPtoDP(&sheetBox);
  sheetBox.NormalizeRect();
  SetWindowPos(nullptr, sheetBox.left, sheetBox.top, sheetBox.Width(), sheetBox.Height(),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

// EN_UPDATE comes before the control redraws, so the box has already grown when the new text is
// painted.
void CInPlaceTextEdit::OnUpdate() { Resize(); }

// Leaving the box counts as Enter. Focus lost to a message box during Commit, or to the closing of
// the window, also arrives here, and Finish then returns at once because it is already running.
void CInPlaceTextEdit::OnKillFocus() { Finish(TRUE); }

BOOL CInPlaceTextEdit::PreTranslateMessage(MSG* msg) {
  // The frame's accelerators use these keys; while editing they edit.
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->hwnd == GetSafeHwnd()) {
    switch (msg->wParam) {
      case VK_SPACE:
        // Returning TRUE stops the normal translation of the key into a character, so the space is
        // sent as WM_CHAR directly.
        SendMessage(WM_CHAR, ' ', msg->lParam);
        return TRUE;
      case VK_RETURN:
      case VK_ESCAPE:
      case VK_END:
      case VK_HOME:
      case VK_LEFT:
      case VK_RIGHT:
      case VK_DELETE:
        // Sent straight to the window procedure, past the accelerators; Enter and Escape are then
        // caught in WindowProc.
        SendMessage(WM_KEYDOWN, msg->wParam, msg->lParam);
        return TRUE;
      default:
        break;
    }
  }
  return CEdit::PreTranslateMessage(msg);
}

LRESULT CInPlaceTextEdit::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN && (wParam == VK_RETURN || wParam == VK_ESCAPE)) {
    // Enter commits and Escape discards. The window may be destroyed when Finish returns, so the
    // message is not passed on to CEdit.
    Finish(wParam == VK_RETURN);
    return 0;
  }
  return CEdit::WindowProc(message, wParam, lParam);
}

// Rectangles are only collected here, in sheet units; Finish has the view invalidate them together
// after the model has changed.
void CInPlaceTextEdit::AddPendingRect(const CRect& sheetRect) {
  if (m_pView == nullptr) return;
  CRect r = sheetRect;
  r.NormalizeRect();
  m_pView->GetPendingRects()->Add(new CVlRect(r.left, r.top, r.right, r.bottom));
}

// Puts the old text back into the working copy, so that the next try compares with the same old
// value, and lifts the guard so that Finish can run again. The typed text stays in the box for
// correction.
BOOL CInPlaceTextEdit::Refuse(const CString& oldText) {
  m_pWork->SetText(oldText);
  m_bFinishing = FALSE;
  if (GetSafeHwnd() != nullptr) SetFocus();
  return FALSE;
}

BOOL CInPlaceTextEdit::Finish(BOOL commit) {
  // With no window the edit is already over, which counts as success.
  if (GetSafeHwnd() == nullptr || m_pWork == nullptr) return TRUE;
  // Message boxes and DestroyWindow move the focus and so call back into this method; the guard
  // stops a second commit.
  if (m_bFinishing) return FALSE;
  m_bFinishing = TRUE;
  {
    CClientDC dc(m_pView);
    m_pView->OnPrepareDC(&dc);
    // Marks the area of the old text, and so has to run before Commit changes the working copy.
    AddPendingRect(m_pWork->GetTextExtent(&dc, TRUE).GetRect());
  }
  try {
    // A refusal has already cleared the guard through Refuse, so the box stays open and usable.
    if (commit && !Commit()) return FALSE;
  } catch (...) {
    // A failed write-back leaves the editor open for another try.
    m_bFinishing = FALSE;
    throw;
  }
  if (GetSafeHwnd() != nullptr) {
    SetWindowText(m_pWork->GetText());
    // The guard is still set here, so the focus message sent while the window goes cannot commit
    // again.
    DestroyWindow();
  }
  // Released only after the window that uses it is gone.
  m_font.reset();
  m_pView->InvalidatePendingRects();
  m_pView->UpdateFeedbackVisibility(FALSE);
  Shell().Preferences().CursorMode = m_nSavedCursorMode;
  m_bFinishing = FALSE;
  return TRUE;
}

BOOL CInPlaceTextEdit::Commit() {
  CSheet* sheet = m_pView->GetSheet();
  CPardoDoc* document = m_pView->GetDocument();
  CSchemaPart* ownerObject = m_pTarget->GetOwnerObject();
  // A text without an owner is its own undo unit; otherwise the object that holds it is copied and
  // compared.
  CSchemaPart* owner = ownerObject != nullptr ? ownerObject : m_pTarget;
  // Taken before anything is written. A refusal lets the pointer drop the copy, so no undo step is
  // left behind.
  std::unique_ptr<CSchemaPart> undo(owner->CreateUndoCopy());
  ShareDocumentVariants(AsSymbolPart(undo.get()), document);

  const CString newText = GetWindowText();
  const CString oldText = m_pWork->GetText();
  m_pWork->SetText(newText);

  // Tested on the working copy, so an invalid text never reaches the target.
  if (!m_pWork->IsValueValid()) {
    Shell().MessageBox(VlLookupString(IDS_INCOMPATIBLE_CHARACTERS), MB_OK | MB_ICONEXCLAMATION);
    return Refuse(oldText);
  }
  {
    CClientDC dc(m_pView);
    m_pView->OnPrepareDC(&dc);
    CRect r = m_pWork->GetTextExtent(&dc, TRUE).GetRect();
    r.top -= 5;
    r.bottom += 5;
    AddPendingRect(r);
  }

  const SHORT kind = m_pWork->GetTextType();
  CSymbolPart* part = AsSymbolPart(ownerObject);
  CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
  auto* attributeOwner = dynamic_cast<CSchemaAttributePart*>(ownerObject);
  const CString description = ownerObject != nullptr ? ownerObject->GetDescription() : CString();

  if (kind == QS_TEXT_PINNUM && part != nullptr) {
    CSchemaAttributePart* holder = m_pTarget->GetOwner();
    auto* partPin = holder != nullptr && holder->GetType() == QS_TYPE_SYMBOLPARTPIN
                        ? static_cast<CSymbolPartPin*>(holder)
                        : nullptr;
    // A change of case alone, such as a1 to A1, would find the pin itself, so it is not treated as
    // a clash.
    if (newText.CompareNoCase(oldText) != 0 && symbol != nullptr && symbol->FindPin(newText) != nullptr) {
      Shell().MessageBox(VlLookupString(IDS_PIN_NUMBER_EXISTS), MB_OK | MB_ICONEXCLAMATION);
      return Refuse(oldText);
    }
    if (partPin != nullptr && partPin->GetSymbolPin() != nullptr) {
      if (!partPin->GetSymbolPin()->SetNumberText(*m_pWork, symbol)) return Refuse(oldText);
      Trace("Change pinnum from %s to %s of %s", oldText.GetString(), newText.GetString(),
            description.GetString());
    }
  } else if (kind == QS_SHEETNAME && symbol != nullptr && symbol->GetType() == QS_TYPE_SHEET) {
    static_cast<CSheet*>(symbol)->SetName(newText, TRUE);
  } else if (kind == QS_TEXT_NAME && symbol != nullptr) {
    CSymbol* other = document != nullptr ? document->FindSymbol(newText) : nullptr;
    // Finding the same symbol means its own designator was typed again, which is allowed.
    if (other != nullptr && other != symbol) {
      Shell().MessageBox(VlLookupString(IDS_REFDES_IN_USE), MB_OK | MB_ICONEXCLAMATION);
      return Refuse(oldText);
    }
    if (!symbol->SetRefdes(*m_pWork, document, TRUE)) return Refuse(oldText);
    Trace("Change refdes from %s to %s of %s", oldText.GetString(), newText.GetString(),
          description.GetString());
    // Not an undo step, but a change the design must save.
    if (sheet != nullptr) sheet->SetModified(TRUE);
  } else if (ownerObject != nullptr) {
    Trace("Trying to change attribute value from %s to %s of %s", oldText.GetString(), newText.GetString(),
          description.GetString());
    // The value is written before the net update, since the update works on the model and not on
    // the edit box.
    m_pTarget->SetText(newText);
    if (RefreshNets(document, attributeOwner)) {
      if (Shell().Preferences().RealTimeCheck && document != nullptr) {
        // The nets are read after the refresh, because the new value may have changed which nets
        // the owner has.
        const std::vector<RuleCheckNet> nets = NetsToCheck(attributeOwner);
        if (!nets.empty() && !document->GetRuleCheckRunner().CheckNets(nets, FALSE)) {
          Trace("Resetting the value to %s", oldText.GetString());
          // A failed rule check does not keep the editor open: the old value returns, the nets are
          // refreshed again for it, and the box closes normally.
          m_pTarget->SetText(oldText);
          RefreshNets(document, attributeOwner);
        }
      }
    } else {
      Trace("Resetting the value to %s of %s", oldText.GetString(), description.GetString());
      // The update did not go ahead, so the old value is restored and the nets are refreshed once
      // more to match it.
      m_pTarget->SetText(oldText);
      RefreshNets(document, attributeOwner);
    }
  } else {
    m_pTarget->SetText(newText);
  }

  if (kind != QS_TEXT_NAME && sheet != nullptr) {
    // Compared with the copy from the start, so retyping the same text, or a value that was reset
    // above, adds no undo step. Designators are left out of this branch altogether.
    if (owner->IsDifferent(undo.get())) {
      if (attributeOwner != nullptr) {
        const CString keyword = m_pTarget->GetType() == QS_TYPE_ATTRIBUTE
                                    ? static_cast<CVlAttribute*>(m_pTarget)->GetKeyword()
                                    : CString();
        attributeOwner->ReplaceAttributeValue(keyword, oldText, m_pTarget->GetText());
      }
      sheet->SetTransactionHandle(-2);
      // The copy is handed over to the sheet as the earlier state, so the local pointer gives it
      // up.
      sheet->ChangeObject(undo.release(), owner);
      sheet->SetModified(TRUE);
    } else if (ownerObject != nullptr) {
      RefreshNets(document, attributeOwner);
    }
  }
  // The parts of one symbol share its designator and pins, so they are all marked for repainting,
  // not just the one edited.
  if (symbol != nullptr)
    for (int i = 0; i < symbol->GetPartCount(); ++i)
      if (CSymbolPart* p = symbol->GetPart(i)) AddPendingRect(p->GetBoundingRect().GetRect());
  return TRUE;
}
