#include "model/SubShape.h"

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CSubShape, CSchemaAttributePart, VERSIONABLE_SCHEMA | CSubShape::kSchema)

namespace {
constexpr int kOutlinePenStyle = 1;  // PS_DASH
}  // namespace

CSubShape::CSubShape() {
  m_nameText.SetTextType(0);
  m_nameText.SetDisplayMode(0);
}

CSubShape::~CSubShape() {
  RemoveAll();
}

void CSubShape::SetOutline(int x1, int y1, int x2, int y2) {
  m_outline.Set(x1, y1, x2, y2);
}

CShapePin* CSubShape::AddShapePin(const CShapePin& pin) {
  auto copy = std::make_unique<CShapePin>();
  copy->Copy(pin);
  m_pins.push_back(std::move(copy));
  return m_pins.back().get();
}

void CSubShape::RemoveAll() {
  DeleteAllAttributes();
  m_drawing.RemoveAll();
  m_pins.clear();
  m_externalSwap = TRUE;
  m_partsPerPackage = 1;
}

void CSubShape::CopyFrom(const CSubShape& other) {
  if (&other == this) return;
  RemoveAll();
  CopyAttributesFrom(other);
  m_outline.CopyFrom(other.m_outline);
  m_drawing.CopyFrom(other.m_drawing);
  m_nameText.CopyFrom(other.m_nameText);
  m_partsPerPackage = other.m_partsPerPackage;
  m_name = other.m_name;
  m_externalSwap = other.m_externalSwap;
  m_pins.reserve(other.m_pins.size());
  for (const auto& pin : other.m_pins) AddShapePin(*pin);
}

BOOL CSubShape::IsEqual(const CSubShape& other) const {
  if (!AttributesEqual(other) || !m_outline.IsEqual(other.m_outline) ||
      m_externalSwap != other.m_externalSwap || !m_drawing.IsEqual(other.m_drawing) ||
      m_partsPerPackage != other.m_partsPerPackage || m_name != other.m_name ||
      !m_nameText.IsEqual(other.m_nameText) || m_pins.size() != other.m_pins.size())
    return FALSE;
  for (size_t i = 0; i < m_pins.size(); ++i)
    if (m_pins[i]->IsDifferent(other.m_pins[i].get())) return FALSE;
  return TRUE;
}

CShapePin* CSubShape::FindPinByNumber(int i, const CString& number) const {
  for (const auto& pin : m_pins) {
    const CVlText* text = pin->GetNumberText(i);
    if (text != nullptr && text->GetText() == number) return pin.get();
  }
  return nullptr;
}

int CSubShape::GetPinIndex(const CShapePin* pin) const {
  for (size_t i = 0; i < m_pins.size(); ++i)
    if (m_pins[i].get() == pin) return static_cast<int>(i);
  return -1;
}

CShapePin* CSubShape::GetPin(int i) const {
  const auto index = static_cast<unsigned>(i);
  return index < m_pins.size() ? m_pins[index].get() : nullptr;
}

void CSubShape::Serialize(CArchive& ar) {
  // Loading replaces the drawing (the list itself would append).
  if (ar.IsLoading()) m_drawing.RemoveAll();
  m_drawing.Serialize(ar);
  m_outline.Serialize(ar);
  if (ar.IsStoring()) {
    vl_owned::WriteOwnedArray(ar, m_pins);
    m_nameText.Serialize(ar);
    ar << static_cast<LONG>(m_partsPerPackage) << m_name << static_cast<LONG>(m_externalSwap);
  } else {
    m_pins.clear();
    vl_owned::ReadOwnedArray(ar, m_pins, RUNTIME_CLASS(CShapePin));
    m_nameText.Serialize(ar);
    LONG parts = 0, swap = 0;
    ar >> parts >> m_name >> swap;
    if (parts < 1 || parts > kMaxPartsPerPackage) {
      CString what;
      what.Format("%d parts per package", static_cast<int>(parts));
      AfxThrowArchiveException(CArchiveException::badIndex, static_cast<const char*>(what));
    }
    m_partsPerPackage = parts;
    m_externalSwap = swap;
    m_name.MakeUpper();
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

void CSubShape::GetPosition(CPoint& point, int& orientation) const {
  point = CPoint(0, 0);
  orientation = 0;
}

void CSubShape::Draw(CSchemaDraw* draw, int) const {
  DrawOutlineAndBody(draw, nullptr, nullptr, 0);
}

void CSubShape::DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after,
                                int code, int) const {
  DrawOutlineAndBody(draw, &before, &after, code);
}

void CSubShape::DrawOutlineAndBody(CSchemaDraw* draw, const CPoint* before, const CPoint* after,
                                   int code) const {
  if (draw == nullptr) return;
  CVlRect box(m_outline);
  box.SetPenStyle(kOutlinePenStyle);
  box.SetLineWidth(1);
  box.SetLineColor(draw->GetDrawSetting()->GetColorByID(VL_COLOR_OUTLINE_BOX));
  if (before != nullptr) {
    OffsetDrawObject(box, before->x, before->y);
    RotateDrawObject(box, code);
    OffsetDrawObject(box, after->x, after->y);
    box.Normalize();
  }
  const CDrawPoint& c0 = box.GetPoint(0);
  const CDrawPoint& c2 = box.GetPoint(2);
  if (!draw->RectInnerVisible(c0.x, c0.y, c2.x, c2.y)) return;
  if (draw->GetPreferences().SymbolOutlineBox && !draw->m_bOverview) box.Draw(*draw, 0);
  if (before != nullptr)
    m_drawing.DrawTransformed(*draw, *before, *after, code);
  else
    m_drawing.Draw(*draw);
}

CVlRect CSubShape::GetBoundingRect() const {
  return CVlRect(m_outline);
}
