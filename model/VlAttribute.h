// An attribute: a text with a keyword. The keyword decides the kind, and
// the kind how the value is treated. Keywords are held upper-cased, as a
// file gives them back, so a lookup finds the same attribute before and
// after a save; the kind is taken from the keyword as it was typed.
#pragma once

#include <memory>
#include <vector>

#include "model/VlText.h"

// The kind of a keyword as typed: the reserved keywords' own kinds
// (exact match), 3 for any other.
SHORT AttributeKindOf(const CString& keyword);
// Values of these kinds are upper-cased whenever the keyword is set.
inline bool IsNetNameKind(SHORT kind) {
  return kind == QS_NETNAME || kind == QS_SHEETNETNAME;
}

class CVlAttribute : public CVlText {
  DECLARE_SERIAL(CVlAttribute)

 public:
  static constexpr UINT kSchema = 530;
  static constexpr const char* kValueKeyword = "QS_VALUE";
  // Whether keyword reads as "QS_VALUE" up to its first NUL, as Compare
  // would tell, without a call per read attribute.
  static bool IsValueKeyword(const CString& keyword);

  // Display modes.
  enum : BYTE { displayHidden = 0, displayValue = 1, displayKeywordAndValue = 2 };

  CVlAttribute();
  CVlAttribute(const CVlAttribute& other);
  ~CVlAttribute() override;

  // The keyword, then the text. Reading upper-cases the keyword, and the
  // value unless the keyword is "QS_VALUE"; the kind is the one stored.
  void Serialize(CArchive& ar) override;

  BYTE GetType() const override { return QS_TYPE_ATTRIBUTE; }
  void SwapContents(CSchemaPart* other, CSheet* sheet) override;
  CSchemaPart* Duplicate() const override;
  // Keywords first; a value's case counts only for "QS_VALUE".
  BOOL IsDifferent(const CSchemaPart* other) const override;
  CString GetDescription() const override;
  // A free attribute takes a keyword no other free attribute of the sheet
  // has: K, K-1, K-2 ...
  void AddToSheet(CSheet* sheet, BOOL enter) override;

  // Kind from the keyword as typed; net-name values upper-cased.
  void SetKeyword(const CString& keyword);
  // The given kind, the keyword not looked up.
  void SetKeywordAndType(const CString& keyword, SHORT kind);
  const CString& GetKeyword() const { return m_keyword.Get(m_keywordShared); }
  // Shares another object's string (null: a new owned empty one).
  void AttachKeyword(CString* keyword);
  BOOL OwnsKeyword() const { return m_keywordShared ? FALSE : TRUE; }
  void CopyFrom(const CVlAttribute& other);
  // FALSE when the keyword holds a blank, tab or newline.
  BOOL IsKeywordValid() const;
  // The keyword, or the first of K-1, K-2 ... that no other attribute
  // among the objects has (this attribute itself does not count).
  CString FreeKeywordAmong(const std::vector<const CSchemaPart*>& objects) const;

 protected:
  BOOL GetShownParts(BOOL hiddenShown, CString& prefix) const override;

 private:
  CString& Keyword() { return m_keyword.Get(m_keywordShared); }
  const CString& Keyword() const { return GetKeyword(); }

  // The own keyword, or the shared one in its room (m_keywordShared).
  OwnOrSharedString m_keyword;
};
