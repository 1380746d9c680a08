/*
 * Gives remark graphics their common behaviour by wrapping one drawing primitive, reached through
 * Primitive(): storing, transforming, painting, hit testing and property editing all end up there.
 * The selection mark is not stored as a shape but painted in XOR over the primitive, so each mark
 * drawn must be matched by exactly one more drawing to remove it. Repainting after an edit goes
 * through the normalised screen box. The sheet line at the end adds little more than its default
 * geometry and a caption.
 */
#include "sheet/SheetLine.h"

#include "app/settings/ColorTable.h"
#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "platform/mfc/Arrays.h"
#include "view/draw/SchemaDraw.h"

// --- CRemarkGraphic ---

CRemarkGraphic::~CRemarkGraphic() = default;

// The primitive comes first, then the class tag, then the base part. This order is the stored
// format, so loading and storing must both keep it.
void CRemarkGraphic::Serialize(CArchive& ar) {
  Primitive().Serialize(ar);
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaPart));
  CSchemaPart::Serialize(ar);
}

void CRemarkGraphic::TransformObject(const CPoint& before, const CPoint& after, int code) {
  Primitive().TransformObject(before, after, code);
}

// Maps each point back on its own and writes it through the reference into the primitive.
// FinishInverseTransform runs last, when no point is still in the transformed position.
void CRemarkGraphic::InverseTransformObject(const CPoint& before, const CPoint& after, int code) {
  CDrawObject& primitive = Primitive();
  for (int i = 0; i < primitive.GetPointCount(); ++i) {
    CDrawPoint& p = primitive.GetPoint(i);
    const CPoint back = InverseTransformPlacement(CPoint(p.x, p.y), before, after, code);
    p = CDrawPoint(back.x, back.y);
  }
  FinishInverseTransform(code);
}

// XOR drawing is let through even for a selected object during a floating selection.
bool CRemarkGraphic::SkipsDrawing(const CSchemaDraw* draw) const {
  // A floating selection is drawn by its own pass.
  return draw->m_bFloatingSelection && m_nState != stateNone && !draw->IsXorMode();
}

void CRemarkGraphic::DrawMark(CSchemaDraw* draw, const CDrawObject& shape) const {
  CDrawSetting* setting = draw->GetDrawSetting();
  if (setting == nullptr) return;
  // XOR against the object's own colour turns its pixels into the
  // selection colour; a second drawing gives them back.
  const COLORREF ownColor = shape.GetLineColor();
  const COLORREF background = setting->SetColorByID(VL_COLOR_BACKGROUND, ownColor);
  const BOOL wasXor = draw->SetXorMode(TRUE);
  // The mark is recoloured on a copy, since the shape is const and must keep its own colour.
  std::unique_ptr<CDrawObject> mark = shape.CloneOwned();
  mark->SetLineColor(setting->GetColorByID(VL_COLOR_SELECTION));
  mark->Draw(*draw, 0);
  // XOR mode and background go back to what they were, so later drawing with the same context is
  // unaffected.
  draw->SetXorMode(wasXor);
  setting->SetColorByID(VL_COLOR_BACKGROUND, background);
}

// Pass 0 paints the primitive and, if selected, its mark; any other pass paints the mark alone.
// With m_bNoMarks set, the primitive is painted in every pass and the mark in none.
void CRemarkGraphic::Draw(CSchemaDraw* draw, int selectionPass) const {
  if (draw == nullptr || SkipsDrawing(draw)) return;
  if (!selectionPass || draw->m_bNoMarks) Primitive().Draw(*draw, 0);
  if (m_nState != stateNone && !draw->m_bNoMarks) DrawMark(draw, Primitive());
}

void CRemarkGraphic::DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after,
                                     int code, int selectionPass) const {
  if (draw == nullptr || SkipsDrawing(draw)) return;
  if (!selectionPass || draw->m_bNoMarks) Primitive().Draw(*draw, 0, before, after, code);
  if (m_nState != stateNone && !draw->m_bNoMarks) {
    // The primitive's own transform: the arc keeps its ends' roles, the
    // rectangle comes out normalised.
    std::unique_ptr<CDrawObject> moved = Primitive().CloneOwned();
    moved->TransformObject(before, after, code);
    DrawMark(draw, *moved);
  }
}

// Top and bottom are handed over exchanged, so callers that need an ordered box use GetScreenBox.
CVlRect CRemarkGraphic::GetBoundingRect() const {
  const CRect box = Primitive().GetBBoxObject(TRUE);
  return CVlRect(box.left, box.bottom, box.right, box.top);
}

CRect CRemarkGraphic::GetScreenBox() const {
  CVlRect box = GetBoundingRect();
  box.Normalize();
  return box.GetRect();
}

void CRemarkGraphic::InvalidateScreenArea(CWnd* view) const {
  Shell().InvalidateObjectRect(view, GetScreenBox());
}

// Each rectangle is allocated here and the array holds bare pointers, so whoever empties the array
// must delete them.
void CRemarkGraphic::CollectScreenAreas(CPtrArray* areas) const {
  if (areas == nullptr) return;
  const CRect box = GetScreenBox();
  areas->Add(new CVlRect(box.left, box.top, box.right, box.bottom));
}

// The page is created once and reused until ClosePropertyPages, but its values are reloaded from
// the primitive on every call. The sheet gets only a pointer; this object keeps ownership.
void CRemarkGraphic::AddPropertyPages(CPropertySheet* sheet, CPardoView*, int, int) {
  if (!m_pStylePage)
    m_pStylePage =
        std::make_unique<CStyleAndColor>(this, sheet != nullptr ? sheet->GetParentWnd() : nullptr);
  const CDrawObject& primitive = Primitive();
  m_pStylePage->SetColor(primitive.GetLineColor());
  m_pStylePage->SetPenStyle(static_cast<BYTE>(primitive.GetPenStyle()));
  m_pStylePage->SetLineWidth(primitive.GetLineWidth());
  if (sheet != nullptr) sheet->AddPage(m_pStylePage.get());
}

BOOL CRemarkGraphic::PropertiesChanged() {
  if (!m_pStylePage) return FALSE;
  const CDrawObject& primitive = Primitive();
  return m_pStylePage->GetColor() != primitive.GetLineColor() ||
         m_pStylePage->GetPenStyle() != primitive.GetPenStyle() ||
         m_pStylePage->GetLineWidth() != primitive.GetLineWidth();
}

BOOL CRemarkGraphic::ApplyPropertyPages() {
  if (!m_pStylePage) return TRUE;
  CDrawObject& primitive = Primitive();
  // Taken before the setters run, because the box may change with the line width.
  const CRect before = GetScreenBox();
  primitive.SetLineColor(m_pStylePage->GetColor());
  primitive.SetPenStyle(m_pStylePage->GetPenStyle());
  primitive.SetLineWidth(m_pStylePage->GetLineWidth());
  if (CWnd* window = m_pStylePage->GetWindow()) {
    // A thinner pen leaves the old, wider outline behind unless that area
    // is repainted too.
    const CRect after = GetScreenBox();
    // If the box shrinks from 10..30 to 12..28, the old one is not inside the new and both are
    // repainted. If it grows from 12..28 to 10..30, the new box covers everything.
    const bool inside = before.left >= after.left && before.right <= after.right &&
                        before.top >= after.top && before.bottom <= after.bottom;
    if (!inside) Shell().InvalidateObjectRect(window, before);
    InvalidateScreenArea(window);
  }
  return TRUE;
}

void CRemarkGraphic::ClosePropertyPages() {
  // The page's destructor takes it off a sheet that still lists it.
  m_pStylePage.reset();
}

void CRemarkGraphic::SetState(int state, CSchemaDraw* draw, BOOL) {
  // Drawing the mark again for an unchanged state would XOR it away.
  if (state == m_nState) return;
  // The mark alone, in XOR: taken off before, put on after.
  if (state == stateNone && draw != nullptr) Draw(draw, 1);
  // Draw shows a mark only while m_nState is not stateNone, so removal has to come before this
  // assignment and the new mark after it.
  m_nState = state;
  if (state != stateNone && draw != nullptr) Draw(draw, 1);
}

// Exchanges only the primitives, through a temporary copy; selection state and property page stay
// with their objects. A null peer, the object itself or another runtime class leaves both
// untouched.
void CRemarkGraphic::SwapContents(CSchemaPart* other, CSheet*) {
  auto* peer = dynamic_cast<CRemarkGraphic*>(other);
  if (peer == nullptr || peer == this || peer->GetRuntimeClass() != GetRuntimeClass()) return;
  std::unique_ptr<CDrawObject> saved = peer->Primitive().CloneOwned();
  peer->Primitive().CopyFrom(Primitive());
  Primitive().CopyFrom(*saved);
}

BOOL CRemarkGraphic::HitTest(int x, int y) const {
  return Primitive().OnObject(nullptr, x, y, kHitTolerance);
}

BOOL CRemarkGraphic::ObjectInRect(CRect rect) const {
  return Primitive().ObjectInRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Only the primitives are compared, so selection state does not count. Null or a part of another
// kind is different.
BOOL CRemarkGraphic::IsDifferent(const CSchemaPart* other) const {
  const auto* peer = dynamic_cast<const CRemarkGraphic*>(other);
  if (peer == nullptr) return TRUE;
  return Primitive().IsEqual(peer->Primitive()) ? FALSE : TRUE;
}

CString CRemarkGraphic::GetDescription() const {
  const CPoint origin = GetTraceLog()->GetOrigin();
  const CDrawObject& primitive = Primitive();
  CString text(GetDescriptionPrefix());
  for (int i = 0; i < GetDescriptionPointCount(); ++i) {
    // A missing point counts as (0, 0).
    const CPoint p = i < primitive.GetPointCount()
                         ? CPoint(primitive.GetPoint(i).x, primitive.GetPoint(i).y)
                         : CPoint(0, 0);
    CString point;
    // Coordinates are relative to the trace log's origin: with origin (100, 50), point (130, 90)
    // is written as (30, 40).
    point.Format(" (%d, %d)", p.x - origin.x, p.y - origin.y);
    text += point;
  }
  return text;
}

// --- CSheetLine ---

IMPLEMENT_SERIAL(CSheetLine, CSchemaPart, VERSIONABLE_SCHEMA | CSchemaPart::kSchema)

CSheetLine::CSheetLine() {
  // Serial creation needs a default constructor, so the line starts with both ends at (0, 0) and
  // valid default width and colour.
  m_line.Set(0, 0, 0, 0, 0, kDefaultLineWidth, kDefaultColor);
}

CSheetLine::CSheetLine(const CVlLine& line) : m_line(line) {}

CString CSheetLine::GetPropertiesCaption() const {
  return CString("Line properties");
}
