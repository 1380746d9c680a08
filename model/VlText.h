// A text with a string: free texts, reference designators, sheet names,
// name templates, pin numbers. The string may carry numbering placeholders
// ("?" decimal, "$" letters) and escapes: "\\" shows a backslash, "\^"
// starts or ends a bar over the text, a backslash before anything else is
// dropped.
#pragma once

#include <memory>
#include <vector>

#include "model/TextProperties.h"

class CDC;

// The letters of a letter number: bijective base 26, least significant
// letter first (1 "A", 26 "Z", 27 "AA", 28 "BA"). 0 has none: "".
CString LetterNumber(DWORD number);

// One bar over the shown text, as string widths from its start.
struct TextBar {
  int from = 0;
  int to = 0;
};

class CVlText : public CTextProperties {
  DECLARE_SERIAL(CVlText)

 public:
  static constexpr UINT kSchema = 530;

  CVlText();
  CVlText(const CVlText& other);
  ~CVlText() override;
  CVlText& operator=(const CVlText&) = delete;

  // The value, then the text properties.
  void Serialize(CArchive& ar) override;

  BYTE GetType() const override { return QS_TYPE_TEXT; }
  void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                       int flag) const override;
  void Draw(CSchemaDraw* draw, int flag) const override;
  void SwapContents(CSchemaPart* other, CSheet* sheet) override;
  CSchemaPart* Duplicate() const override;
  // Values compared without regard to case, then the properties.
  BOOL IsDifferent(const CSchemaPart* other) const override;
  CString GetDescription() const override;

  CVlRect GetTextExtent(CDC* dc, BOOL selectFont) const override;
  // Template without "$": the decimal number at the template's "?"; with
  // "$": the letters there, least significant first. FALSE when the value
  // holds no number there or it does not fit 32 bits.
  BOOL GetNumber(const CString& templ, DWORD& number) const override;
  void SetText(const CString& text) override;
  // The first placeholder only; a letter number 0 leaves the value as it is.
  void SetNumber(DWORD number, BOOL bang) override;

  const CString& GetText() const { return m_value.Get(m_valueShared); }
  // Shares another object's string (null: a new owned empty one).
  void AttachValue(CString* value);
  BOOL OwnsValue() const { return m_valueShared ? FALSE : TRUE; }

  void CopyFrom(const CVlText& other);
  // The properties that still equal the old defaults take the new ones;
  // the value too when it still is the old one.
  void CopyChangedText(const CVlText& oldText, const CVlText& newText, const CPoint& offset,
                       int code);
  // FALSE for a net name, package type or sheet net name holding a blank,
  // tab or newline.
  BOOL IsValueValid() const;
  // Same font list and not different.
  BOOL IsEqual(const CVlText& other) const;

  // The value with its escapes resolved; each bar mark is the length of
  // the shown string so far.
  static CString ResolveEscapes(const CString& value, std::vector<int>* marks);
  // The shown string and, when bars is given, its bars measured with the
  // DC's current font.
  void BuildOverline(CDC* dc, CString& shown, std::vector<TextBar>* bars, BOOL hiddenShown) const;

 protected:
  // What is shown before the value ("KEY=" for attributes) and whether the
  // value is shown at all.
  virtual BOOL GetShownParts(BOOL hiddenShown, CString& prefix) const;
  // The value with the owner's macros expanded.
  CString GetExpandedValue() const;
  // GetTextExtent with the hidden-items switch of the caller (the draw
  // context's preferences when painting).
  CVlRect MeasureOn(CDC* dc, BOOL selectFont, BOOL hiddenShown) const;

 private:
  CString& Value() { return m_value.Get(m_valueShared); }
  const CString& Value() const { return GetText(); }

  // Inline: a design reads thousands of texts, and most own their value.
  // A shared one takes the own string's room (m_valueShared tells which).
  OwnOrSharedString m_value;
};
