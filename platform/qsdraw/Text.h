// A text of a library drawing: its string, anchor (point 0), alignment
// (0 to 8, 3 x row + column), orientation in degrees (0 or 90), whether it
// is shown, its font and the size of its box.
#pragma once

#include "platform/mfc/String.h"
#include "platform/qsdraw/DrawObject.h"

constexpr int DRAWOBJ_TEXT = 9;

class CText : public CDrawObject {
  DECLARE_SERIAL(CText)

 public:
  CText();
  CText(const CText&) = default;
  CText& operator=(const CText&) = default;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_TEXT; }
  int GetMaxPoints() const override { return 1; }
  // A library text (type + 4) counts as a text too.
  BOOL IsObjectType(int type, int) const override;
  using CDrawObject::IsObjectType;
  BOOL UsesStrings() const override { return TRUE; }
  BOOL UsesFonts() const override { return TRUE; }
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual const CString& GetText() const { return m_text; }
  virtual void SetText(const CString& text) { m_text = text; }
  virtual BOOL IsTextVisible() const { return m_textVisible; }
  virtual void SetTextVisible(BOOL visible) { m_textVisible = visible ? TRUE : FALSE; }
  virtual int GetAlignment() const { return m_alignment; }
  // Values outside 0 to 8 are ignored.
  virtual void SetAlignment(int alignment);
  virtual int GetOrientation() const { return m_orientation; }
  virtual void SetOrientation(int degrees) { m_orientation = degrees == 90 ? 90 : 0; }
  virtual void GetLogFont(LOGFONT& font) const { font = m_font; }
  virtual void SetLogFont(const LOGFONT& font);
  virtual void SetBBoxSize(int cx, int cy);
  CSize GetBBoxSize() const { return CSize(m_boxWidth, m_boxHeight); }
  // The anchor stays where it was placed: point 0 is what is read back as
  // the text's position, so the position given only fills a missing point.
  virtual void CalculateAlignmentPoint(const CPoint& position);

 protected:
  void SerializeText(CArchive& ar);

 private:
  CString m_text;
  BOOL m_textVisible = TRUE;
  int m_alignment = 6;
  int m_orientation = 0;
  LOGFONT m_font;
  int m_boxWidth = 0;
  int m_boxHeight = 0;
};

// LOGFONT archived field by field (little-endian, the face name as 32 bytes).
void VlSerializeLogFont(CArchive& ar, LOGFONT& font);
