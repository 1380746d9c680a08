/*
 * Keeps a remark arc's geometry and pen in one arc member, and completes its inverse transform
 * there.
 */
#include "sheet/SheetArc.h"

#include <utility>

#include "model/Orientation.h"

IMPLEMENT_SERIAL(CSheetArc, CSchemaPart, VERSIONABLE_SCHEMA | CSchemaPart::kSchema)

CSheetArc::CSheetArc() {
  m_arc.Set(0, 0, 0, 0, 0, 0, 0, kDefaultLineWidth, kDefaultColor);
}

CSheetArc::CSheetArc(const CVlArc& arc) : m_arc(arc) {}

CString CSheetArc::GetPropertiesCaption() const {
  return CString("Arc & Circel properties");
}

void CSheetArc::FinishInverseTransform(int code) {
  // Without the mirror bit the ends stay put; the count check keeps indices 0 and 1 valid.
  if ((code & kOrientationMirror) == 0 || m_arc.GetPointCount() < 2) return;
  std::swap(m_arc.GetPoint(0), m_arc.GetPoint(1));
}
