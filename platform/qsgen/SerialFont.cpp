/*
 * Holds a font description by value and carries it through an archive. m_hasFont decides whether
 * m_font means anything, and whatever replaces or drops the description also bumps m_changes.
 * Descriptions from a caller and from an archive both pass through SetFaceName, which keeps the
 * name terminated. The two halves of Serialize must keep the same field order and types.
 */
#include "platform/qsgen/SerialFont.h"

#include <algorithm>
#include <cstring>

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CSerialFont, CObject, VERSIONABLE_SCHEMA | 1)

namespace {

void SetFaceName(LOGFONT& font, const char* face) {
  // Clears the whole array, so equal names give equal bytes to the end and the last byte stays
  // zero.
  std::memset(font.lfFaceName, 0, sizeof font.lfFaceName);
  const size_t length = ::strnlen(face, LF_FACESIZE - 1);
  std::memcpy(font.lfFaceName, face, length);
}

}  // namespace

BOOL CSerialFont::CreateFontIndirect(const LOGFONT* font) {
  if (!font) {
    DeleteObject();
    return FALSE;
  }
  // Copied before m_font is written, so font may point at this object's own description, as
  // PeekLogFont returns it.
  LOGFONT copy = *font;
  char face[LF_FACESIZE + 1] = {};
  std::memcpy(face, font->lfFaceName, LF_FACESIZE);  // may lack a terminator
  SetFaceName(copy, face);
  m_font = copy;
  m_hasFont = true;
  ++m_changes;
  return TRUE;
}

BOOL CSerialFont::DeleteObject() {
  const BOOL had = m_hasFont;
  m_font = LOGFONT{};
  m_hasFont = false;
  // Counts even when the object was empty already.
  ++m_changes;
  return had;
}

int CSerialFont::GetLogFont(LOGFONT* font) const {
  if (!m_hasFont || !font) return 0;
  *font = m_font;
  return 1;
}

int CSerialFont::GetObject(int size, void* buffer) const {
  if (!m_hasFont || !buffer || size <= 0) return 0;
  // A short buffer gets the leading bytes only; in a larger one the bytes past the LOGFONT stay
  // untouched.
  const int n = std::min(size, static_cast<int>(sizeof(LOGFONT)));
  std::memcpy(buffer, &m_font, static_cast<size_t>(n));
  return n;
}

void CSerialFont::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar << static_cast<BYTE>(m_hasFont ? 1 : 0);
    if (!m_hasFont) return;
    ar << m_font.lfHeight << m_font.lfWidth << m_font.lfEscapement << m_font.lfOrientation
       << m_font.lfWeight << m_font.lfItalic << m_font.lfUnderline << m_font.lfStrikeOut
       << m_font.lfCharSet << m_font.lfOutPrecision << m_font.lfClipPrecision << m_font.lfQuality
       << m_font.lfPitchAndFamily;
    ar << CString(m_font.lfFaceName);
    return;
  }
  BYTE present = 0;
  ar >> present;
  // Thrown before any member changes, so the object keeps its former font.
  if (present > 1) {
    throw CArchiveException(CArchiveException::badIndex, CString("Damaged font record"));
  }
  if (!present) {
    DeleteObject();
    return;
  }
  // Read into locals first: if the archive throws midway, the old font and its change count
  // remain.
  LOGFONT font{};
  CString face;
  ar >> font.lfHeight >> font.lfWidth >> font.lfEscapement >> font.lfOrientation >> font.lfWeight >>
      font.lfItalic >> font.lfUnderline >> font.lfStrikeOut >> font.lfCharSet >>
      font.lfOutPrecision >> font.lfClipPrecision >> font.lfQuality >> font.lfPitchAndFamily;
  ar >> face;
  SetFaceName(font, face);  // a longer stored name is cut, never overruns
  m_font = font;
  m_hasFont = true;
  ++m_changes;
}
