// Placing ground, power and library symbols in series, sub-sheets, free
// attributes, texts and net-name labels with their numbering, the "?"
// texts of placed parts, and the shape a drawn box makes.
#include <algorithm>
#include <memory>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/LibraryConverter.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/VlAttribute.h"
#include "resources/Resource.h"
#include "resources/StringTable.h"
#include "sheet/Connection.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/Sheet.h"
#include "sheet/StoreObject.h"
#include "view/NetNameDlg.h"
#include "view/PardoView.h"
#include "view/ViewDialogs.h"
#include "view/ViewFrame.h"

namespace {

// The text goes through "%s" so that a percent sign in it is printed and not read as a format.
// While the log is closed the call does nothing.
void WriteTrace(const char* text) {
  CTraceLog& trace = Shell().TraceLog();
  if (trace.IsOpen()) trace.Write("%s", text);
}

// The name the repeats look up: the shape the new part's symbol holds,
// which the store may have registered under another name than the chosen
// shape's (R_1 when the design has a different R).
CString PlacedShapeName(const CSymbolPart* part, const CShape& chosen) {
  // Without an owner symbol, or with one that holds no shape, the chosen shape's own name is the
  // only one left to look up.
  const CSymbol* symbol = part != nullptr ? part->GetOwner() : nullptr;
  if (symbol != nullptr && symbol->GetShape() != nullptr) return symbol->GetShape()->GetName();
  return chosen.GetName();
}

// Bounds both the parsed and the stepped number in SteppedNumberText. It fits 32 unsigned bits, so
// the cast before "%u" loses nothing.
constexpr unsigned kAttributeNumberCap = 2000000000u;
constexpr COLORREF kNetNameColor = 0x00FFFF;

}  // namespace

// --- Ground, power and library symbols ---

BOOL CPardoView::StartNewPartPlacement(CShape& shape, int gate) {
  // Puts one new part into the sheet's store, pastes it as the floating selection and starts
  // placing. When either store step fails the store is cleared again, so no half-made part stays
  // behind for the next command.
  if (m_pSheet == nullptr) return FALSE;
  DeselectAllObjects();
  DeselectAllTexts();
  CSymbolPart* part = m_pSheet->StoreNewPart(&shape, gate);
  if (part == nullptr || !m_pSheet->StorePaste(FALSE)) {
    m_pSheet->ClearStore();
    return FALSE;
  }
  // Name and gate are what RepeatPlacement needs to start the next part. They are set after the
  // paste has worked. On failure the old name stays, which is why OnPlaceSymbol and
  // RepeatPlacement empty it themselves.
  m_strPlaceShape = PlacedShapeName(part, shape);
  m_nPlaceSubShape = gate;
  StartPlacing(TRUE);
  return TRUE;
}

// The configured shape is loaded into a local before anything is deselected, so a failed load ends
// the running action but leaves the selection as it was.
void CPardoView::PlacePowerOrGnd(BOOL ground) {
  if (m_pSheet == nullptr || !CheckShapeEdit()) return;
  // A new shape holds one sub-shape and the default attributes.
  CShape shape;
  ResetEditMode();
  CPreferences& prefs = Shell().Preferences();
  const CString& library = ground ? prefs.GndLibraryPath : prefs.PwrLibraryPath;
  const CString& name = ground ? prefs.GndShapeName : prefs.PwrShapeName;
  if (!LibraryConverter().LoadSymbol(library, name, shape)) {
    Shell().MessageBox(VlLookupString(IDS_DEFAULT_SHAPE_NOT_FOUND), MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  DeselectAllObjects();
  DeselectAllTexts();
  const int gate = ground ? prefs.GndSubShape : prefs.PwrSubShape;
  WriteTrace(ground ? "\n*Start gnd place" : "\n*Start power place");
  // Zero marks a series repeated by clicks: EndAction then ends it instead of opening the symbol
  // dialog. A failed start puts back 1, the value EndAction also restores.
  m_bRepeatByDialog = 0;
  // Each repeat takes the configured gate again.
  if (!StartNewPartPlacement(shape, gate)) m_bRepeatByDialog = 1;
}

void CPardoView::OnPlaceGnd() { PlacePowerOrGnd(TRUE); }
void CPardoView::OnPlacePower() { PlacePowerOrGnd(FALSE); }

// Works in two passes around ClearStore. The owners are collected first, because the floating list
// they are read from belongs to the store; afterwards each owner is checked for a part that still
// sits on a sheet.
void CPardoView::DropFloatingSymbols() {
  if (m_pSheet == nullptr || m_pSheet->GetSelectionStore() == nullptr) return;
  CPardoDoc* doc = GetDocument();
  // Only symbols the design holds outlive the store: a pasted part's
  // symbol is the store's copy and goes with it.
  std::vector<CSymbol*> owners;
  const CObArray& floating = m_pSheet->GetSelectionStore()->GetFloatingSelection();
  for (INT_PTR i = 0; doc != nullptr && i < floating.GetSize(); ++i) {
    auto* object = static_cast<CSchemaPart*>(floating.GetAt(i));
    if (object == nullptr || object->GetType() != QS_TYPE_SYMBOLPART) continue;
    CSymbol* owner = static_cast<CSymbolPart*>(object)->GetOwner();
    // Several floating parts can share one symbol. Listing it twice would hand the same symbol to
    // RemoveSymbolObject a second time, after it has already left the design.
    if (owner == nullptr || std::find(owners.begin(), owners.end(), owner) != owners.end())
      continue;
    for (POSITION pos = doc->GetSymbolStart(); pos != nullptr;)
      if (doc->GetNextSymbol(pos) == owner) {
        owners.push_back(owner);
        break;
      }
  }
  m_pSheet->ClearStore();
  if (doc == nullptr) return;
  // A symbol made for the floating part and left with no part on a sheet
  // leaves the design.
  for (CSymbol* owner : owners) {
    bool placed = false;
    // One part found on any sheet is enough to keep the symbol. With four gates, one placed and
    // three not, the symbol stays.
    for (int k = 0; k < owner->GetPartCount() && !placed; ++k) {
      const CSymbolPart* part = owner->GetPart(k);
      for (int s = 0; part != nullptr && s < doc->GetSheetCount() && !placed; ++s)
        placed = doc->GetSheet(s) != nullptr && doc->GetSheet(s)->ContainsObject(part);
    }
    // A symbol of the sheet type is left in the design even when none of its parts is placed.
    if (!placed && owner->GetType() != QS_TYPE_SHEET) doc->RemoveSymbolObject(owner);
  }
  // Runs after the removals, so the nets are updated for a design that no longer holds the dropped
  // symbols.
  doc->UpdateNets(TRUE);
}

void CPardoView::DropPendingRepeat() {
  // An empty m_strPlaceShape is the view's sign that no series is open, so there is nothing to
  // drop.
  if (m_strPlaceShape.IsEmpty() || m_pSheet == nullptr) return;
  // The floating parts of the series go; their symbols with them.
  m_strPlaceShape.Empty();
  DropFloatingSymbols();
}

// Ends a waiting series, seeds the dialog from the preferences and starts placing the chosen
// shape. The choices are written back after an accepted dialog alone, so a cancel keeps the former
// ones. EndAction comes back here when Esc ends a series of this kind.
void CPardoView::OnPlaceSymbol() {
  if (m_pSheet == nullptr || !CheckShapeEdit()) return;
  DropPendingRepeat();
  m_bRepeatByDialog = 1;
  ActivateDocument();
  ResetEditMode();
  CPreferences& prefs = Shell().Preferences();
  CViewDialogs::SymbolValues values;
  values.library = prefs.PreveredLibrary;
  values.shapeName = prefs.PlacePartShapeName;
  values.subShape = prefs.PlacePartSubShapeNum;
  values.listAll = prefs.PlacePartListAll;
  values.libSelectType = prefs.LibSelectType;
  WriteTrace("\n*Start part place");
  std::unique_ptr<CShape> shape;
  if (ViewDialogs().ChooseSymbol(this, GetDocument(), values, shape) && shape != nullptr) {
    prefs.PreveredLibrary = values.library;
    prefs.PlacePartShapeName = values.shapeName;
    prefs.PlacePartSubShapeNum = values.subShape;
    prefs.PlacePartListAll = values.listAll;
    prefs.LibSelectType = values.libSelectType;
    ResetEditMode();
    if (StartNewPartPlacement(*shape, values.subShape)) return;
  }
  // The name must be empty before EndAction(FALSE). With a name still set and m_bRepeatByDialog at
  // 1, EndAction would open this dialog again, and a cancel could not get out of it.
  m_strPlaceShape.Empty();
  EndAction(FALSE);
}

void CPardoView::RepeatPlacement(CSchemaPart* placed) {
  // Runs after PlaceSelection has put a part down: it asks for the "?" texts of the part and its
  // pins, then floats another part of the same shape and gate. An empty name means a single
  // placement with nothing to repeat.
  if (m_strPlaceShape.IsEmpty()) return;
  CPardoDoc* doc = GetDocument();
  // Anything but a symbol part ends the series, including the null PlaceSelection passes when more
  // or less than one object was placed.
  if (placed == nullptr || placed->GetType() != QS_TYPE_SYMBOLPART || doc == nullptr) {
    m_strPlaceShape.Empty();
    return;
  }
  auto* part = static_cast<CSymbolPart*>(placed);
  AskPlaceholderTexts(part);
  for (int i = 0; i < part->GetPartPinCount(); ++i)
    if (CSymbolPartPin* pin = part->GetPartPin(i)) AskPlaceholderTexts(pin);
  // The series keeps a name and no pointer, since the shape it began with was a local of the
  // command that started it. The design's own shape serves the repeats.
  CShape* shape = doc->FindShape(m_strPlaceShape);
  ResetEditMode();
  DeselectAllObjects();
  DeselectAllTexts();
  // StartNewPartPlacement overwrites m_strPlaceShape with the name found through the new part. The
  // copy is put back at the end, so all repeats of a series look up the same name.
  const CString name = m_strPlaceShape;
  if (shape == nullptr || !StartNewPartPlacement(*shape, m_nPlaceSubShape)) {
    m_strPlaceShape.Empty();
    return;
  }
  m_strPlaceShape = name;
}

// --- Sub-sheets ---

void CPardoView::OnPlaceSubSheet() {
  // Greyed until the sheet properties dialog has a window; its OK goes on
  // in PlaceNewSubSheet.
}

BOOL CPardoView::PlaceNewSubSheet(const CSize& size, const CString& name,
                                  const CString& libraryPath, const CString& shapeName) {
  // The library path and shape name are stored as preferences before the sheet is made, so they
  // are remembered even when making or pasting it fails.
  if (m_pSheet == nullptr) return FALSE;
  CPreferences& prefs = Shell().Preferences();
  prefs.SheetLibraryPath = libraryPath;
  prefs.SheetShapeName = shapeName;
  DeselectAllObjects();
  DeselectAllTexts();
  CSheet* sheet = m_pSheet->StoreNewSubSheet(size, name);
  if (sheet == nullptr) return FALSE;
  sheet->CheckPinNetNames();
  if (!m_pSheet->StorePaste(FALSE)) return FALSE;
  StartPlacing(TRUE);
  return TRUE;
}

// --- Attributes, texts and net names ---

CVlAttribute& CPardoView::PlacementAttribute() {
  // Made on first use and kept by the view between commands, so the next dialog starts from the
  // last accepted values and StepAttributeNumber has a text to count on.
  if (!m_pPlaceAttribute) m_pPlaceAttribute = std::make_unique<CVlAttribute>();
  return *m_pPlaceAttribute;
}

// The dialog works on a copy. A cancel returns before CopyFrom, so the stored text, the step and
// the direction stay as they were.
void CPardoView::RunAttributeDialog(UINT id) {
  if (m_pSheet == nullptr) return;
  CVlAttribute& stored = PlacementAttribute();
  if (id == IDM_PLACE_NETNAME) {
    stored.SetKeywordAndType("QS_NETNAME", QS_NETNAME);
    stored.SetColor(kNetNameColor);
  }
  CVlAttribute copy(stored);
  if (id == IDM_PLACE_TEXT) copy.SetKeyword("");
  CViewDialogs::AttributeValues values;
  // A text starts at step 0, which SteppedNumberText takes as "leave the text alone": unless the
  // dialog sets a step, each repeat is the same text.
  values.step = id == IDM_PLACE_TEXT ? 0 : m_nAttributeStep;
  values.down = m_bAttributeDown;
  if (!ViewDialogs().EditAttribute(copy, values, id != IDM_PLACE_ATTRIBUTE)) return;
  stored.CopyFrom(copy);
  m_bAttributeDown = values.down;
  // A text series numbers by the step its dialog gave; the stored step
  // stays the Attribute command's.
  if (id == IDM_PLACE_TEXT)
    m_nTextStep = values.step;
  else
    m_nAttributeStep = values.step;
  m_bTextSeries = id == IDM_PLACE_TEXT;
  StartAttributePlace();
}

void CPardoView::OnPlaceAttribute() { RunAttributeDialog(IDM_PLACE_ATTRIBUTE); }
void CPardoView::OnPlaceText() { RunAttributeDialog(IDM_PLACE_TEXT); }
void CPardoView::OnPlaceNetName() { RunAttributeDialog(IDM_PLACE_NETNAME); }

void CPardoView::OnUpdatePlaceSymbol(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && ViewDialogs().HasSymbolDialog());
  // The check mark depends on the command id, so other commands routed to this handler are enabled
  // or greyed but not checked.
  if (ui->m_nID == IDM_PLACE_SYMBOL) ui->SetCheck(m_nAction == kActPlace ? 1 : 0);
}

void CPardoView::OnUpdatePlaceAttribute(CCmdUI* ui) {
  ui->Enable(m_pSheet != nullptr && ViewDialogs().HasAttributeDialog());
  if (ui->m_nID == IDM_PLACE_ATTRIBUTE) ui->SetCheck(m_nAction == kActPlaceAttribute ? 1 : 0);
}

void CPardoView::StartAttributePlace() {
  if (m_pSheet == nullptr || !CheckShapeEdit()) return;
  ResetEditMode();
  // Has to follow ResetEditMode, which sets the action back to kActSelect.
  m_nAction = kActPlaceAttribute;
  DeselectAllObjects();
  DeselectAllTexts();
  WriteTrace("\n*Start attribute place");
  m_pSheet->StoreAttributeCopy(&PlacementAttribute());
  if (m_pSheet->StorePaste(FALSE)) StartPlacing(FALSE);
}

// Places the floating attribute or text on the object under the pointer, or free on the sheet,
// then floats the next one. Each "No" returns before the sheet is changed, so the text keeps
// floating and can be put elsewhere.
void CPardoView::PlaceAttribute() {
  if (m_pSheet == nullptr || m_pSheet->GetSelectionStore() == nullptr) return;
  const CObArray& floating = m_pSheet->GetSelectionStore()->GetFloatingSelection();
  if (floating.GetSize() == 0) return;
  auto* attribute = static_cast<CVlText*>(floating.GetAt(0));
  const CPoint place = m_ptEnd;
  const bool isAttribute = attribute->GetType() == QS_TYPE_ATTRIBUTE;
  const CString keyword =
      isAttribute ? static_cast<CVlAttribute*>(attribute)->GetKeyword() : CString();
  auto ask = [](UINT id, const CString& word) {
    CString text;
    text.Format(VlLookupString(id), word.GetString());
    return Shell().MessageBox(text, MB_YESNO | MB_ICONQUESTION) == IDYES;
  };
  CSchemaPart* target = nullptr;
  HitTestObject(place.x, place.y, target);
  // An object that cannot carry attributes counts as bare sheet, so the text is placed free there.
  if (target != nullptr && !target->HasAttributeList()) target = nullptr;
  if (target != nullptr) {
    auto* owner = static_cast<CSchemaAttributePart*>(target);
    if (attribute->GetTextType() == QS_NETNAME && owner->FindAttributeByType(QS_NETNAME) != nullptr &&
        Shell().MessageBox(VlLookupString(IDS_OVERWRITE_NET_LABEL), MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
      return;
    if (isAttribute && owner->FindAttribute(keyword) != nullptr &&
        !ask(IDS_REPLACE_ELEMENT_ATTRIBUTE, keyword))
      return;
  } else if (isAttribute) {
    // Free attributes are compared without regard to case: "Rev" and "REV" are the same keyword.
    // The loop asks for each match it meets, and a single "No" gives up the placement.
    CString upper = keyword;
    upper.MakeUpper();
    for (int i = 0; i < m_pSheet->GetObjectCount(); ++i) {
      CSchemaPart* object = m_pSheet->GetObjectAt(i);
      if (object == nullptr || object->GetType() != QS_TYPE_ATTRIBUTE) continue;
      CString other = static_cast<CVlAttribute*>(object)->GetKeyword();
      other.MakeUpper();
      if (other == upper && !ask(IDS_REPLACE_SHEET_ATTRIBUTE, keyword)) return;
    }
  }
  if (!m_pSheet->PlaceAttribute(-m_ptAnchor, place, m_nOrientation, target)) return;
  m_ptAnchor = place;
  DeselectAllObjects();
  DeselectAllTexts();
  m_pSheet->SetModified(TRUE);
  m_nAction = kActSelect;
  m_nDrawMode = kDrawNone;
  SetFeedbackBits(kFbBox | kFbBand | kFbGhost | kFbPlacement, FALSE);
  m_bSkipButtonUp = TRUE;
  // The number is stepped before StartAttributePlace copies the stored attribute into the store,
  // so after "A1" is placed with step 1 the floating text already reads "A2".
  StepAttributeNumber();
  StartAttributePlace();
}

// Steps the last run of digits and keeps the text around it: "U2A15" with step 1 gives "U2A16",
// "A12B" with step 3 gives "A15B". A text without digits gets a "1" appended, whatever the step or
// direction, unless the step is 0.
CString CPardoView::SteppedNumberText(const CString& text, int step, BOOL down) {
  if (step == 0) return text;
  int start = 0, length = 0;
  if (!FindLastDigitRun(text, start, length)) return text + "1";
  const long long value = ParseDigitRun(text.GetString() + start, length, kAttributeNumberCap);
  // Computed in 64 bits and clamped before narrowing: 2 stepped down by 5 gives 0 and does not
  // wrap to a huge number.
  const long long next =
      std::clamp<long long>(down ? value - step : value + step, 0, kAttributeNumberCap);
  CString number;
  number.Format("%u", static_cast<unsigned>(next));
  return text.Left(start) + number + text.Mid(start + length);
}

void CPardoView::StepAttributeNumber() {
  CVlAttribute& attribute = PlacementAttribute();
  const int step = m_bTextSeries ? m_nTextStep : m_nAttributeStep;
  attribute.SetText(SteppedNumberText(attribute.GetText(), step, m_bAttributeDown));
}

// Asks for a value for each text that holds a "?" anywhere. A cancelled question leaves that text
// unchanged and goes on with the next.
void CPardoView::AskPlaceholderTexts(CSchemaPart* object) {
  if (object == nullptr || !object->HasAttributeList()) return;
  auto* owner = static_cast<CSchemaAttributePart*>(object);
  CPardoDoc* doc = GetDocument();
  for (int i = 0; i < owner->GetAttributeCount(); ++i) {
    CVlText* text = owner->GetAttribute(i);
    if (text == nullptr || text->GetText().Find('?') < 0) continue;
    // The area is collected before the change and again after it, so the repaint at the end covers
    // both the old and the new extent of the text.
    text->CollectScreenAreas(&m_pendingRects);
    CString word = "Remark";
    if (text->GetType() == QS_TYPE_ATTRIBUTE) word = static_cast<CVlAttribute*>(text)->GetKeyword();
    CString value = text->GetText();
    // Strips leading question marks alone: "?10k" is offered as "10k", while "R?" is offered as it
    // stands.
    value.TrimLeft('?');
    if (!ViewDialogs().AskTextValue(word, value)) continue;
    text->SetText(value);
    text->CollectScreenAreas(&m_pendingRects);
    // A net name on a pin, or a sheet net name, affects the net it is attached to. The net of the
    // owner's first connection is therefore noted as dirty, once even if several texts change.
    const SHORT kind = text->GetTextType();
    if ((object->GetType() == QS_TYPE_SYMBOLPARTPIN && kind == QS_NETNAME) ||
        kind == QS_SHEETNETNAME) {
      CConnection* point = owner->GetConnectionCount() > 0 ? owner->GetConnection(0) : nullptr;
      if (point != nullptr && point->GetNet() != nullptr && doc != nullptr &&
          doc->GetDirtyNets() != nullptr)
        doc->GetDirtyNets()->AddUnique(point->GetNet());
    }
  }
  InvalidatePendingRects();
}

// --- Shapes ---

std::unique_ptr<CShape> CPardoView::MakeBoxShape(int dx, int dy) {
  auto shape = std::make_unique<CShape>();
  shape->Reset();
  shape->SetName("NEWSHAPE");
  shape->GetNameText().SetText("?");
  CSubShape subShape;
  subShape.SetName("SHAPE");
  // The signs are dropped, so the direction the box was drawn in does not matter, and each side is
  // at least 50: a box of -120 by 30 becomes 120 by 50.
  subShape.SetOutline(0, 0, std::max(std::abs(dx), 50), std::max(std::abs(dy), 50));
  subShape.GetNameText().SetText("$");
  subShape.GetNameText().SetColor(kNetNameColor);
  subShape.GetNameText().SetDisplayMode(1);
  CVlAttribute device;
  device.SetKeywordAndType("QS_DEVICE", QS_DEVICE);
  device.SetText("SHAPE");
  device.SetDisplayMode(0);
  subShape.AddAttribute(&device);
  shape->AddSubShape(subShape);
  return shape;
}

// Tries the plain name, then "R_1", "R_2" and so on for a shape "R", and stops at the first name
// that is free or already held by an equal shape. equalHeld tells the caller which of the two it
// was.
CString CPardoView::FreeShapeName(const CPardoDoc& document, const CShape& shape, BOOL& equalHeld) {
  equalHeld = FALSE;
  const CString base = shape.GetName();
  CString name = base;
  for (long long n = 1;; ++n) {
    const CShape* held = document.FindShape(name);
    if (held == nullptr) return name;
    if (held->IsEqual(shape)) {
      equalHeld = TRUE;
      return name;
    }
    // Built from the base and not from the last try, so the suffixes do not pile up as in "R_1_2".
    name.Format("%s_%lld", base.GetString(), n);
  }
}

void CPardoView::OnShapeCommand(UINT) {
  // Greyed until the library manager link and the document's shape change
  // exist; the box's shape and its name are MakeBoxShape and FreeShapeName.
}
