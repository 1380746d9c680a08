// A font that can be archived: the LOGFONT it was made from. It makes no
// device font itself; the drawing layer builds one from GetLogFont.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Object.h"

class CSerialFont : public CObject {
  DECLARE_SERIAL(CSerialFont)

 public:
  CSerialFont() = default;  // empty: no font yet
  ~CSerialFont() override = default;

  // Gives the object the font described; the face name is cut to 31 bytes
  // and always terminated. FALSE (and the object left empty) for null.
  BOOL CreateFontIndirect(const LOGFONT* font);
  // Back to empty.
  BOOL DeleteObject();
  BOOL HasFont() const { return m_hasFont; }

  // The description the font was made from; 0 when the object is empty.
  int GetLogFont(LOGFONT* font) const;
  // As the framework's GetObject on a font: copies up to `size` bytes of
  // the LOGFONT and returns their number, 0 when empty.
  int GetObject(int size, void* buffer) const;
  // The description itself, to compare without a copy; null when empty.
  const LOGFONT* PeekLogFont() const { return m_hasFont ? &m_font : nullptr; }

  // Bumped whenever the font changes, so a device font built from it can
  // tell it is out of date.
  DWORD GetChangeCount() const { return m_changes; }

  // BYTE 1 and the LOGFONT fields in declaration order (LONG and BYTE
  // values, then the face name as a string), or BYTE 0 when empty.
  void Serialize(CArchive& ar) override;

 private:
  LOGFONT m_font{};
  bool m_hasFont = false;
  DWORD m_changes = 0;
};
