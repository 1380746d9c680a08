// How a placed part paints itself, its ghost while dragged, the boxes it
// covers and the cells it blocks for the router.
#include <algorithm>
#include <memory>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "model/Orientation.h"
#include "model/Shape.h"
#include "model/SubShape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartPin.h"
#include "model/SymbolPartVariant.h"
#include "model/VlAttribute.h"
#include "model/VlRect.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/Arrays.h"
#include "sheet/RouteGrid.h"
#include "sheet/Sheet.h"
#include "view/draw/SchemaDraw.h"

namespace {

// Both sides must be non-zero: a box 0 wide and 50 high counts as having no area, so callers leave
// it out of unions and repaint lists.
bool HasArea(const CVlRect& box) {
  return box.GetWidth() != 0 && box.GetHeight() != 0;
}

bool IsShown(const CVlText& text) {
  return text.GetDisplayMode() != 0;
}

// Grows `into` (or starts it) to hold `box`.
void Include(CRect& into, bool& started, const CVlRect& box) {
  // The started flag is needed because the default rectangle is all zeros, and a union with it
  // would stretch every result to the origin. Boxes (100,100)-(200,150) and (180,90)-(260,120)
  // give (100,90)-(260,150).
  const CRect r(box.MinX(), box.MinY(), box.MaxX(), box.MaxY());
  if (!started) {
    into = r;
    started = true;
    return;
  }
  into.left = std::min(into.left, r.left);
  into.top = std::min(into.top, r.top);
  into.right = std::max(into.right, r.right);
  into.bottom = std::max(into.bottom, r.bottom);
}

CVlRect Shrunk(const CVlRect& box, int by) {
  // Each side moves inward, so a box from 100 to 200 shrunk by 10 runs from 110 to 190. A box
  // narrower than twice the amount ends up with its edges crossed, and Normalize puts them back in
  // order.
  CVlRect inner(box.MinX() + by, box.MinY() + by, box.MaxX() - by, box.MaxY() - by);
  inner.Normalize();
  return inner;
}

}  // namespace

// --- Shared pieces ---

CVlRect CSymbolPart::GetPlacedOutline() const {
  // An outline of fewer than three points has no box to turn, so the result is a zero-size box at
  // the part's position. Callers therefore get a usable rectangle even without a sub-shape.
  if (m_pSubShape == nullptr || m_pSubShape->GetOutline().GetPointCount() < 3)
    return CVlRect(m_position.x, m_position.y, m_position.x, m_position.y);
  CVlRect outline(m_pSubShape->GetOutline());
  outline.TransformObject(CPoint(0, 0), m_position, m_nOrientation);
  // Turning can leave the corners in another order. ObjectInRect reads corners 0 and 2 as opposite
  // ones and the route grid walk compares pins with the minimum and maximum edges, so the order is
  // settled here.
  outline.Normalize();
  return outline;
}

namespace {

// The part text with the display name as its value.
std::unique_ptr<CVlText> MakeDisplayText(const CSymbolPart& part) {
  // Works on a copy, so the stored part text keeps only its own value. With designator U1 and part
  // text B on a symbol of several part slots, the copy reads "U1.B". Its box is marked stale
  // because the copied one was measured for the shorter string.
  auto text = std::make_unique<CVlText>(part.GetPartText());
  text->SetText(part.GetFullName());
  text->SetState(part.GetPartText().GetState(), nullptr, FALSE);
  text->MarkBoxStale();
  return text;
}

// The box of the display text, measured afresh; the part text's own box
// when the part has no symbol.
CVlRect DisplayTextBox(const CSymbolPart& part) {
  // Without an owner there is no designator to build the display name from.
  if (part.GetOwner() == nullptr) return part.GetPartText().GetTextBox();
  return MakeDisplayText(part)->GetBoundingRect();
}

bool HasSeveralSubShapes(const CSymbolPart& part) {
  const CSymbol* owner = part.GetOwner();
  return owner != nullptr && owner->GetShape() != nullptr &&
         owner->GetShape()->GetSubShapeCount() >= 2;
}

bool IsDeviceText(const CSymbolPart& part, const CVlText& text) {
  // With a single sub-shape there is nothing to tell apart, so the device attribute is then drawn
  // unchanged like the other attributes and the DeviceName preference does not apply to it.
  return text.GetTextType() == QS_DEVICE && HasSeveralSubShapes(part);
}

// The device attribute showing which sub-shape the part draws.
std::unique_ptr<CVlText> MakeDeviceText(const CSymbolPart& part, const CVlText& source) {
  std::unique_ptr<CVlText> copy;
  // The type is tested before the cast, and an attribute is copied as an attribute so that the
  // copy keeps its own class's behaviour when drawn.
  if (source.GetType() == QS_TYPE_ATTRIBUTE)
    copy = std::make_unique<CVlAttribute>(static_cast<const CVlAttribute&>(source));
  else
    copy = std::make_unique<CVlText>(source);
  CString value = source.GetText();
  value += ".";
  // A source "NAND" with sub-shape "A" becomes "NAND.A"; without a sub-shape the trailing dot
  // remains.
  if (part.GetSubShape() != nullptr) value += part.GetSubShape()->GetName();
  copy->SetText(value);
  copy->SetState(source.GetState(), nullptr, FALSE);
  copy->MarkBoxStale();
  return copy;
}

const CSheet* OwnerSheet(const CSymbolPart& part) {
  const CSymbol* owner = part.GetOwner();
  // A sheet's block is a part whose owner is the sheet itself. An ordinary symbol gives null, and
  // callers then skip the sheet name.
  if (owner == nullptr || owner->GetType() != QS_TYPE_SHEET) return nullptr;
  return dynamic_cast<const CSheet*>(owner);
}

// Calls fn for each attribute box a repaint must cover: the routed
// attributes when a design variant is active, else those of every part
// variant.
template <class Fn>
void ForEachVariantAttribute(const CSymbolPart& part, Fn fn) {
  const CSymbol* owner = part.GetOwner();
  if (owner != nullptr && owner->GetActiveVariant() != nullptr) {
    for (int i = 0; i < part.GetAttributeCount(); ++i)
      if (const CVlText* text = part.GetAttribute(i)) fn(*text);
    return;
  }
  // With no active design variant the routed calls have no part variant to serve them, so the
  // variants are walked directly and the repaint covers whichever of them was on screen.
  for (int v = 0; v < part.GetPartVariantCount(); ++v) {
    const CSymbolPartVariant* variant = part.GetPartVariant(v);
    for (int i = 0; i < variant->GetAttributeCount(); ++i)
      if (const CVlText* text = variant->GetAttribute(i)) fn(*text);
  }
}

}  // namespace

// --- Drawing ---

void CSymbolPart::Draw(CSchemaDraw* draw, int withoutBody) const {
  if (draw == nullptr || m_pOwner == nullptr) return;
  // While a selection floats, parts with a state are left out of the normal pass and painted only
  // in XOR mode.
  if (draw->m_bFloatingSelection && m_nState != stateNone && !draw->IsXorMode()) return;
  if (draw->m_pActiveVariant == nullptr || !UsesDesignVariant(draw->m_pActiveVariant)) return;
  // Must come before any attribute is read: GetAttribute and GetAttributeCount go through the
  // owner's active variant. The setting is not restored on return.
  m_pOwner->SetActiveVariant(draw->m_pActiveVariant);

  const CPreferences& preferences = draw->GetPreferences();
  CDrawSetting* setting = draw->GetDrawSetting();
  const bool highlighted = m_nNetColor != 0;
  const int colorId = highlighted ? VL_COLOR_HIGHLIGHT : VL_COLOR_SELECTION;
  // One branch is a temporary, so the expression yields a copy whose lifetime the reference
  // extends to the end of the method.
  const CVlRect& shapeOutline =
      m_pSubShape != nullptr ? m_pSubShape->GetOutline() : CVlRect(0, 0, 0, 0);

  // The overview hides the selection mark but not the net highlight, while m_bNoMarks hides both.
  // When a part is selected and highlighted, the highlight colour wins.
  if (((m_nState != stateNone && !draw->m_bOverview) || highlighted) && !draw->m_bNoMarks &&
      m_pSubShape != nullptr) {
    // The colour is set on a copy, because the outline belongs to the sub-shape and must keep its
    // own.
    CVlRect mark(shapeOutline);
    mark.SetLineColor(setting != nullptr ? setting->GetColorByID(colorId) : COLORREF(0));
    const BOOL wasXor = draw->SetXorMode(TRUE);
    mark.Draw(*draw, 0, CPoint(0, 0), m_position, m_nOrientation);
    // The earlier mode has to come back here: the body and pins are drawn next, and the text
    // section below returns at once in XOR mode.
    draw->SetXorMode(wasXor);
  }

  // Only the body is left out on request; pins and texts are still drawn.
  if (!withoutBody && m_pSubShape != nullptr)
    m_pSubShape->DrawTransformed(draw, CPoint(0, 0), m_position, m_nOrientation, 0);

  for (int i = 0; i < GetPartPinCount(); ++i)
    if (const CSymbolPartPin* pin = GetPartPin(i))
      pin->DrawPin(draw, shapeOutline, m_position, m_position, m_nOrientation);

  if (draw->m_bOverview || preferences.Attributes == 0 || draw->IsXorMode()) return;

  if (preferences.ReferenceDesignator != 0) {
    std::unique_ptr<CVlText> display = MakeDisplayText(*this);
    // The part text's box follows what is shown, for hit tests and repaints.
    m_partText.StoreBox(display->GetTextExtent(draw->GetDC(), TRUE));
    display->Draw(draw, 0);
  }
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (text == nullptr) continue;
    // The device text is swapped for a temporary copy with the sub-shape name added. If the
    // preference is off it is not drawn at all, rather than drawn in its plain form.
    if (IsDeviceText(*this, *text)) {
      if (preferences.DeviceName != 0) MakeDeviceText(*this, *text)->Draw(draw, 0);
    } else {
      text->Draw(draw, 0);
    }
  }
  // These are the part's own attributes, which the routed GetAttribute calls above do not return.
  for (const auto& text : m_attributes)
    if (text) text->Draw(draw, 0);
}

void CSymbolPart::DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after,
                                  int code, int) const {
  if (draw == nullptr || m_pOwner == nullptr) return;
  if (draw->m_bFloatingSelection && m_nState != stateNone && !draw->IsXorMode()) return;
  if (draw->m_pActiveVariant == nullptr || !UsesDesignVariant(draw->m_pActiveVariant)) return;
  m_pOwner->SetActiveVariant(draw->m_pActiveVariant);

  // The ghost's place is worked out in locals, so the part's own position and orientation stay as
  // they are until a real transform is applied.
  const CPoint ghostPosition = TransformPointAbout(m_position.x, m_position.y, before, after, code);
  const int ghostOrientation = CombineOrientation(m_nOrientation, code);
  const CVlRect& shapeOutline =
      m_pSubShape != nullptr ? m_pSubShape->GetOutline() : CVlRect(0, 0, 0, 0);

  if (m_pSubShape != nullptr)
    m_pSubShape->DrawTransformed(draw, CPoint(0, 0), ghostPosition, ghostOrientation, 0);
  for (int i = 0; i < GetPartPinCount(); ++i)
    if (const CSymbolPartPin* pin = GetPartPin(i))
      pin->DrawPin(draw, shapeOutline, ghostPosition, ghostPosition, ghostOrientation);

  const CPreferences& preferences = draw->GetPreferences();
  // Returning before the device context is touched means there is nothing to restore on this path.
  if (draw->m_bOverview || preferences.Attributes == 0 || draw->IsXorMode()) return;

  CDC* dc = draw->GetDC();
  UINT oldAlign = 0;
  int oldMode = 0;
  if (dc != nullptr) {
    // Both setters return the previous value, which is put back at the end so that later drawing
    // on the same context is not affected.
    oldAlign = dc->SetTextAlign(TA_BOTTOM);
    oldMode = dc->SetBkMode(TRANSPARENT);
  }
  if (const CSheet* sheet = OwnerSheet(*this))
    if (const CVlText* name = sheet->GetNameText())
      name->DrawTransformed(draw, before, after, code, 0);
  // Unlike Draw, this does not store the measured box in the part text, so that box keeps
  // describing the part at rest.
  if (preferences.ReferenceDesignator != 0)
    MakeDisplayText(*this)->DrawTransformed(draw, before, after, code, 0);
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (text == nullptr) continue;
    if (IsDeviceText(*this, *text)) {
      if (preferences.DeviceName != 0)
        MakeDeviceText(*this, *text)->DrawTransformed(draw, before, after, code, 0);
    } else {
      text->DrawTransformed(draw, before, after, code, 0);
    }
  }
  if (dc != nullptr) {
    dc->SetTextAlign(oldAlign);
    dc->SetBkMode(oldMode);
  }
}

// --- Geometry ---

CVlRect CSymbolPart::GetBoundingRect() const {
  CRect all;
  bool started = false;
  // The outline goes in first and without an area test, so the union always has a start. A part
  // with no sub-shape and no texts yields just its position.
  Include(all, started, GetPlacedOutline());
  // Uses the box stored at the last Draw, which covers the full display name and not only the part
  // text.
  if (HasArea(m_partText.GetTextBox())) Include(all, started, m_partText.GetTextBox());
  auto add = [&](const CVlText* text) {
    if (text == nullptr) return;
    const CVlRect& box = text->GetTextBox();
    if (HasArea(box)) Include(all, started, box);
  };
  for (const auto& text : m_attributes) add(text.get());
  for (int i = 0; i < GetAttributeCount(); ++i) add(GetAttribute(i));
  for (int p = 0; p < GetPartPinCount(); ++p) {
    const CSymbolPartPin* pin = GetPartPin(p);
    if (pin == nullptr) continue;
    // The qualified call bypasses virtual dispatch and reads the pin's base attribute list,
    // whatever the pin class overrides. The repaint and grid walks below do the same.
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i)
      add(pin->CSchemaAttributePart::GetAttribute(i));
  }
  return CVlRect(all.left, all.top, all.right, all.bottom);
}

BOOL CSymbolPart::HitTest(int x, int y) const {
  return GetPlacedOutline().ContainsPoint(x, y);
}

BOOL CSymbolPart::ObjectInRect(CRect rect) const {
  const CVlRect outline = GetPlacedOutline();
  const CVlRect given(rect.left, rect.top, rect.right, rect.bottom);
  // Corners 0 and 2 are opposite corners of the normalised outline, so together they describe the
  // whole box.
  return given.Overlaps(outline.GetPoint(0).x, outline.GetPoint(0).y, outline.GetPoint(2).x,
                        outline.GetPoint(2).y);
}

// --- Repainting ---

void CSymbolPart::InvalidateScreenArea(CWnd* view) const {
  // Preferences are not consulted here: a text that has just been switched off must still have its
  // old area repainted.
  auto invalidate = [&](const CVlRect& box) { Shell().InvalidateObjectRect(view, box.GetRect()); };
  invalidate(GetPlacedOutline());
  invalidate(DisplayTextBox(*this));
  if (const CSheet* sheet = OwnerSheet(*this))
    if (const CVlText* name = sheet->GetNameText()) invalidate(name->GetBoundingRect());
  ForEachVariantAttribute(*this, [&](const CVlText& text) { invalidate(text.GetBoundingRect()); });
  for (const auto& text : m_attributes)
    if (text) invalidate(text->GetBoundingRect());
  for (int p = 0; p < GetPartPinCount(); ++p) {
    const CSymbolPartPin* pin = GetPartPin(p);
    if (pin == nullptr) continue;
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i)
      if (const CVlText* text = pin->CSchemaAttributePart::GetAttribute(i))
        invalidate(text->GetBoundingRect());
  }
}

// The array holds plain pointers to boxes allocated here, and CPtrArray does not delete them, so
// whoever receives the array must.
void CSymbolPart::CollectScreenAreas(CPtrArray* areas) const {
  if (areas == nullptr) return;
  const CVlRect outline = GetPlacedOutline();
  auto inside = [&](const CVlRect& box) {
    // The outline is itself the first area added, so a display text or variant attribute lying
    // wholly within it needs no box of its own.
    return outline.ContainsRect(box.MinX(), box.MinY(), box.MaxX(), box.MaxY());
  };
  areas->Add(new CVlRect(outline));
  const CVlRect display = DisplayTextBox(*this);
  if (HasArea(display) && !inside(display)) areas->Add(new CVlRect(display));
  if (const CSheet* sheet = OwnerSheet(*this))
    if (const CVlText* name = sheet->GetNameText())
      areas->Add(new CVlRect(name->GetBoundingRect()));
  ForEachVariantAttribute(*this, [&](const CVlText& text) {
    const CVlRect box = text.GetBoundingRect();
    if (HasArea(box) && !inside(box)) areas->Add(new CVlRect(box));
  });
  for (const auto& text : m_attributes)
    if (text) areas->Add(new CVlRect(text->GetBoundingRect()));
  for (int p = 0; p < GetPartPinCount(); ++p) {
    const CSymbolPartPin* pin = GetPartPin(p);
    if (pin == nullptr) continue;
    areas->Add(new CVlRect(pin->GetNumberText().GetBoundingRect()));
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i)
      if (const CVlText* text = pin->CSchemaAttributePart::GetAttribute(i))
        areas->Add(new CVlRect(text->GetBoundingRect()));
  }
}

// --- Routing grid ---

namespace {

// One walk for marking and clearing, so the two cannot drift apart.
template <class Body, class Exit, class Text>
void WalkRouteGrid(const CSymbolPart& part, const CRouteGrid& grid, Body body, Exit exit,
                   Text text) {
  // Clearing frees the marked cells only if it sees the same placement, texts and preferences as
  // marking did. Clear the part before changing any of these, and mark it again afterwards.
  if (part.GetOwner() == nullptr) return;
  const CPreferences& preferences = grid.GetPreferences();
  const CVlRect outline = part.GetPlacedOutline();
  // The body is drawn in by one grid pitch so that the edge, where pins connect, is not blocked
  // with it. With pitch 10, an outline from 100 to 200 blocks 110 to 190, and a pin at x = 100
  // stays reachable.
  body(Shrunk(outline, grid.GetPitch()));

  for (int p = 0; p < part.GetPartPinCount(); ++p) {
    CPoint at;
    const CSymbolPartPin* pin = part.GetPinPosition(p, at);
    if (pin == nullptr || !pin->IsVisible()) continue;
    // The side edges are tested first, so a pin exactly on a corner exits horizontally. A pin on
    // no edge gets no exit, but its texts are still walked.
    if (at.x == outline.MinX() || at.x == outline.MaxX())
      exit(at, true);
    else if (at.y == outline.MinY() || at.y == outline.MaxY())
      exit(at, false);
    if (preferences.Attributes == 0) continue;
    for (int i = 0; i < pin->CSchemaAttributePart::GetAttributeCount(); ++i) {
      const CVlText* attribute = pin->CSchemaAttributePart::GetAttribute(i);
      if (attribute == nullptr || !IsShown(*attribute)) continue;
      // The keyword "#" marks the pin number, which has its own preference besides the general one
      // for attributes. The type test makes the cast valid.
      const bool isNumber =
          attribute->GetType() == QS_TYPE_ATTRIBUTE &&
          static_cast<const CVlAttribute*>(attribute)->GetKeyword().Compare("#") == 0;
      if (isNumber && preferences.PinNumbers == 0) continue;
      text(attribute->GetBoundingRect());
    }
  }

  // The body and pin exits have been handed out by now, so hiding attributes removes only the
  // texts from the grid.
  if (preferences.Attributes == 0) return;
  if (const CSheet* sheet = OwnerSheet(part))
    if (const CVlText* name = sheet->GetNameText()) text(name->GetBoundingRect());
  if (preferences.ReferenceDesignator != 0 && IsShown(part.GetPartText()))
    text(DisplayTextBox(part));
  for (int i = 0; i < part.GetAttributeCount(); ++i) {
    const CVlText* attribute = part.GetAttribute(i);
    if (attribute != nullptr && IsShown(*attribute)) text(attribute->GetBoundingRect());
  }
}

}  // namespace

void CSymbolPart::MarkOnRouteGrid(CRouteGrid* grid) const {
  if (grid == nullptr) return;
  WalkRouteGrid(
      *this, *grid, [&](const CVlRect& body) { grid->MarkRectangle(body, CellBlocked, TRUE); },
      [&](const CPoint& at, bool horizontal) {
        // A pin on the left or right edge is left sideways, one on the top or bottom edge up or
        // down.
        if (horizontal)
          grid->MarkHorizontalPinExit(at);
        else
          grid->MarkVerticalPinExit(at);
      },
      [&](const CVlRect& box) { grid->MarkRectangle(box, CellOutline, FALSE); });
}

void CSymbolPart::ClearFromRouteGrid(CRouteGrid* grid) const {
  if (grid == nullptr) return;
  // Clearing a pin's point does not depend on the exit direction, so that argument is ignored.
  WalkRouteGrid(
      *this, *grid, [&](const CVlRect& body) { grid->ClearRectangle(body, TRUE); },
      [&](const CPoint& at, bool) { grid->ClearPoint(at); },
      [&](const CVlRect& box) { grid->ClearRectangle(box, FALSE); });
}
