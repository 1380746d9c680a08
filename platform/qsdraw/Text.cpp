/*
 * Stores, compares and copies a text: string, font, alignment, orientation and box size on top of
 * the base object's points and pen. Serialize runs the base part, then SerializeText, which leaves
 * the font to VlSerializeLogFont. Storing and loading must keep the same field order, as the
 * archive holds no field names.
 */
#include "platform/qsdraw/Text.h"

#include <cstring>

IMPLEMENT_SERIAL(CText, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {
// Far beyond any text of a drawing; a longer one is damage.
constexpr int kMaxTextLength = 4096;
constexpr LONG kMaxBoxSide = 1 << 24;

// Compares bytes, so whatever follows the terminator in lfFaceName counts too.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
  return std::memcmp(&a, &b, sizeof(LOGFONT)) == 0;
}
}  // namespace

void VlSerializeLogFont(CArchive& ar, LOGFONT& f) {
  if (ar.IsStoring()) {
    ar << f.lfHeight << f.lfWidth << f.lfEscapement << f.lfOrientation << f.lfWeight;
    ar << f.lfItalic << f.lfUnderline << f.lfStrikeOut << f.lfCharSet << f.lfOutPrecision
       << f.lfClipPrecision << f.lfQuality << f.lfPitchAndFamily;
    ar.Write(f.lfFaceName, LF_FACESIZE);
    return;
  }
  // Filled aside and assigned last, so f keeps its old value when a read throws.
  LOGFONT r;
  std::memset(&r, 0, sizeof r);
  ar >> r.lfHeight >> r.lfWidth >> r.lfEscapement >> r.lfOrientation >> r.lfWeight;
  ar >> r.lfItalic >> r.lfUnderline >> r.lfStrikeOut >> r.lfCharSet >> r.lfOutPrecision >>
      r.lfClipPrecision >> r.lfQuality >> r.lfPitchAndFamily;
  ar.EnsureRead(r.lfFaceName, LF_FACESIZE);
  // Ends the name even if the archive held no terminator, leaving at most LF_FACESIZE - 1
  // characters.
  r.lfFaceName[LF_FACESIZE - 1] = 0;
  f = r;
}

CText::CText() {
  // Zeroed so that two new texts have equal fonts under SameFont.
  std::memset(&m_font, 0, sizeof m_font);
}

void CText::SetAlignment(int alignment) {
  // Other values are ignored, which keeps the alignment within the range that loading accepts.
  if (alignment >= 0 && alignment <= 8) m_alignment = alignment;
}

void CText::SetLogFont(const LOGFONT& font) {
  m_font = font;
  m_font.lfFaceName[LF_FACESIZE - 1] = 0;
}

void CText::SetBBoxSize(int cx, int cy) {
  m_boxWidth = cx;
  m_boxHeight = cy;
}

void CText::CalculateAlignmentPoint(const CPoint& position) {
  // Only an empty text takes the position; once a point exists, further calls change nothing.
  if (m_points.empty()) m_points.push_back(CDrawPoint(position.x, position.y));
}

BOOL CText::IsObjectType(int type, int) const {
  return type == GetObjectType() || type + 4 == GetObjectType();
}

// Layout, schema 1: the drawing object, then the string, BYTE visible,
// BYTE alignment, WORD orientation (0 or 90), the font, LONG box width
// and height.
void CText::Serialize(CArchive& ar) {
  CDrawObject::Serialize(ar);
  SerializeText(ar);
}

void CText::SerializeText(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_text << BYTE(m_textVisible) << BYTE(m_alignment) << WORD(m_orientation);
    VlSerializeLogFont(ar, m_font);
    ar << LONG(m_boxWidth) << LONG(m_boxHeight);
    return;
  }
  CString text;
  BYTE visible = 0, alignment = 0;
  WORD orientation = 0;
  LOGFONT font;
  LONG cx = 0, cy = 0;
  ar >> text >> visible >> alignment >> orientation;
  VlSerializeLogFont(ar, font);
  ar >> cx >> cy;
  // All fields are checked before the first member changes, so a refused text keeps its old
  // string, font and box, though the base part is already loaded. A box side of exactly 1 << 24
  // still passes.
  if (text.GetLength() > kMaxTextLength || visible > 1 || alignment > 8 ||
      (orientation != 0 && orientation != 90) || cx < 0 || cy < 0 || cx > kMaxBoxSide ||
      cy > kMaxBoxSide)
    AfxThrowArchiveException(CArchiveException::genericException, "text field out of range");
  m_text = text;
  m_textVisible = visible;
  m_alignment = alignment;
  m_orientation = orientation;
  m_font = font;
  m_boxWidth = cx;
  m_boxHeight = cy;
}

BOOL CText::IsEqual(const CDrawObject& other) const {
  const auto* t = dynamic_cast<const CText*>(&other);
  return t && CDrawObject::IsEqual(other) && m_text == t->m_text &&
         m_textVisible == t->m_textVisible && m_alignment == t->m_alignment &&
         m_orientation == t->m_orientation && SameFont(m_font, t->m_font) &&
         m_boxWidth == t->m_boxWidth && m_boxHeight == t->m_boxHeight;
}

void CText::CopyFrom(const CDrawObject& other) {
  CDrawObject::CopyFrom(other);
  // From another kind of object only the base part is taken.
  if (const auto* t = dynamic_cast<const CText*>(&other)) {
    m_text = t->m_text;
    m_textVisible = t->m_textVisible;
    m_alignment = t->m_alignment;
    m_orientation = t->m_orientation;
    m_font = t->m_font;
    m_boxWidth = t->m_boxWidth;
    m_boxHeight = t->m_boxHeight;
  }
}
