#include "model/ShapePin.h"

#include "app/settings/ColorTable.h"
#include "model/2DDraw.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "model/VlEllipse.h"
#include "model/VlLine.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CShapePin, CSchemaAttributePart, VERSIONABLE_SCHEMA | CShapePin::kSchema)

namespace {

constexpr int kPinPenWidth = 3;
constexpr int kBusBarHalfWidth = 10;

// Draws one mark of a pin: turned about the origin by the placement code,
// moved by the offset, drawn at once (or deferred when the context batches).
void DrawMark(CDrawObject& mark, CSchemaDraw& draw, int placementCode, const CPoint& offset,
              int selState) {
  RotateDrawObject(mark, placementCode);
  OffsetDrawObject(mark, offset.x, offset.y);
  if (auto* box = dynamic_cast<CVlRect*>(&mark)) box->Normalize();
  mark.Draw(draw, selState);
}

}  // namespace

CShapePin::CShapePin() = default;

CShapePin::~CShapePin() {
  RemoveAll();
}

void CShapePin::Init(int x, int y, BYTE style, int orientation, BYTE type, COLORREF color) {
  m_x = x;
  m_y = y;
  m_style = style;
  m_orientation = orientation;
  m_type = type;
  m_color = color;
  m_swapId = 0;
  m_internalConnectId = 0;
}

void CShapePin::Copy(const CShapePin& source) {
  if (&source == this) return;
  RemoveAll();
  CopyAttributesFrom(source);
  m_type = source.m_type;
  m_style = source.m_style;
  m_orientation = source.m_orientation;
  m_x = source.m_x;
  m_y = source.m_y;
  m_swapId = source.m_swapId;
  m_internalConnectId = source.m_internalConnectId;
  m_color = source.m_color;
  m_numberTexts.reserve(source.m_numberTexts.size());
  for (const auto& text : source.m_numberTexts)
    m_numberTexts.push_back(std::make_unique<CVlText>(*text));
}

void CShapePin::AddNumberTexts(int count) {
  for (int i = 0; i < count; ++i) m_numberTexts.push_back(std::make_unique<CVlText>());
}

BOOL CShapePin::SetNumberText(int i, const CVlText& text) {
  const auto index = static_cast<unsigned>(i);
  if (index >= m_numberTexts.size()) return FALSE;
  m_numberTexts[index]->CopyFrom(text);
  return TRUE;
}

CVlText* CShapePin::GetNumberText(int i) const {
  const auto index = static_cast<unsigned>(i);
  if (index < m_numberTexts.size()) return m_numberTexts[index].get();
  if (m_numberTexts.size() == 1) return m_numberTexts.front().get();
  return nullptr;
}

void CShapePin::RemoveAll() {
  DeleteAllAttributes();
  m_numberTexts.clear();
}

BOOL CShapePin::IsVisible() const {
  return (m_style & PIN_STYLE_HIDDEN) == 0;
}

BOOL CShapePin::IsDifferent(const CSchemaPart* other) const {
  const auto* pin = dynamic_cast<const CShapePin*>(other);
  if (pin == nullptr) return TRUE;
  if (!AttributesEqual(*pin)) return TRUE;
  if (m_style != pin->m_style || m_internalConnectId != pin->m_internalConnectId ||
      m_type != pin->m_type || m_swapId != pin->m_swapId || m_orientation != pin->m_orientation ||
      m_x != pin->m_x || m_y != pin->m_y || m_numberTexts.size() != pin->m_numberTexts.size() ||
      m_color != pin->m_color)
    return TRUE;
  for (size_t i = 0; i < m_numberTexts.size(); ++i)
    if (!m_numberTexts[i]->IsEqual(*pin->m_numberTexts[i])) return TRUE;
  return FALSE;
}

void CShapePin::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_x) << static_cast<LONG>(m_y) << m_internalConnectId
       << static_cast<DWORD>(m_color) << m_style << static_cast<LONG>(m_orientation) << m_type
       << m_swapId;
    vl_owned::WriteOwnedArray(ar, m_numberTexts);
  } else {
    LONG x = 0, y = 0, orientation = 0;
    DWORD color = 0;
    ar >> x >> y >> m_internalConnectId >> color >> m_style >> orientation >> m_type >> m_swapId;
    // The orientation picks the stub's edge and turns every mark.
    if (!IsValidPinOrientation(orientation)) {
      CString what;
      what.Format("pin orientation %d outside 0 to 3", static_cast<int>(orientation));
      AfxThrowArchiveException(CArchiveException::badIndex, static_cast<const char*>(what));
    }
    m_x = x;
    m_y = y;
    m_color = color;
    m_orientation = orientation;
    m_numberTexts.clear();
    vl_owned::ReadOwnedArray(ar, m_numberTexts, RUNTIME_CLASS(CVlText));
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

void CShapePin::DrawPin(CSchemaDraw* draw, const CVlRect& outline, COLORREF color,
                        const CPoint& offset, int placementCode, BOOL highlight,
                        BOOL selected) const {
  if (draw == nullptr) return;
  if (highlight)
    color = draw->GetDrawSetting()->GetColorByID(VL_COLOR_HIGHLIGHT);
  else if (selected)
    color = draw->GetDrawSetting()->GetColorByID(VL_COLOR_SELECTION);

  // Offsets are given for a pin facing +x and turned with the pin.
  const int own = m_orientation & 3;
  const CPoint base(m_x, m_y);
  auto at = [&](int dx, int dy) { return base + TransformPoint(dx, dy, own); };

  // The stub ends on the outline's edge that the pin faces. For -x and -y
  // that is the outline's first corner, while a part connects such a pin at
  // 0 of the sub-shape: the two agree for outlines that start at the origin,
  // as library shapes do.
  const CDrawPoint& low = outline.GetPoint(0);
  const CDrawPoint& high = outline.GetPoint(2);
  CPoint end = base;
  switch (own) {
    case PIN_FACES_PLUS_X:
      end.x = high.x;
      break;
    case PIN_FACES_PLUS_Y:
      end.y = high.y;
      break;
    case PIN_FACES_MINUS_X:
      end.x = low.x;
      break;
    default:
      end.y = low.y;
      break;
  }
  const int direction = TransformDirection(own, placementCode);

  auto line = [&](const CPoint& a, const CPoint& b) {
    CVlLine mark(a.x, a.y, b.x, b.y);
    mark.SetPenStyle(0);
    mark.SetLineWidth(kPinPenWidth);
    mark.SetLineColor(color);
    DrawMark(mark, *draw, placementCode, offset, m_nState);
  };

  const bool bus = (m_style & PIN_STYLE_BUS) != 0;
  const bool marks = (m_style & PIN_STYLE_DIRECTION) != 0;
  const bool inverted = (m_style & PIN_STYLE_INVERTED) != 0;
  const bool clock = (m_style & PIN_STYLE_CLOCK) != 0;
  CPoint stubStart = base;

  if (clock && !bus) {
    line(at(0, 15), at(-15, 0));
    line(at(0, -15), at(-15, 0));
  }
  if (inverted && !marks && !bus) {
    const CPoint a = at(0, -20);
    const CPoint b = at(40, 20);
    CVlEllipse circle;
    circle.Set(a.x, a.y, b.x, b.y);
    circle.SetPenStyle(0);
    circle.SetLineWidth(kPinPenWidth);
    circle.SetLineColor(color);
    DrawMark(circle, *draw, placementCode, offset, m_nState);
    stubStart = at(40, 0);
  }
  if (marks && !bus && m_type == PIN_TYPE_INPUT && (direction == 0 || direction == 3)) {
    line(at(45, 15), at(30, 0));
    line(at(45, -15), at(30, 0));
  }
  if (marks && !bus && m_type == PIN_TYPE_OUTPUT && (direction == 1 || direction == 2)) {
    line(at(65, 15), at(80, 0));
    line(at(65, -15), at(80, 0));
  }
  if (marks && inverted && !bus && (m_type == PIN_TYPE_INPUT || clock)) {
    line(at(35, 15), base);
    line(at(35, 15), at(35, 0));
  }
  if (marks && inverted && !bus && m_type == PIN_TYPE_OUTPUT) {
    line(at(0, 15), at(35, 0));
    line(at(0, 15), base);
  }

  if (bus) {
    const CPoint a = at(0, -kBusBarHalfWidth);
    const CPoint b = end + TransformPoint(0, kBusBarHalfWidth, own);
    CVlRect bar(a.x, a.y, b.x, b.y);
    bar.Normalize();
    bar.SetPenStyle(0);
    bar.SetLineWidth(1);
    bar.SetLineColor(color);
    bar.SetFillState(TRUE);
    bar.SetFillColor(color);
    DrawMark(bar, *draw, placementCode, offset, m_nState);
  } else {
    line(stubStart, end);
  }
}
