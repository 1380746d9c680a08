// The undrawn form of an attribute: keyword, value and kind, as symbol
// variants keep them. Never drawn or placed on a sheet.
#pragma once

#include "model/SchemaPart.h"

class CStringAttribute : public CSchemaPart {
  DECLARE_SERIAL(CStringAttribute)

 public:
  static constexpr UINT kSchema = 530;

  CStringAttribute() = default;
  ~CStringAttribute() override = default;

  // Value, keyword, kind. Reading upper-cases the keyword, and the value
  // unless the keyword is "QS_VALUE".
  void Serialize(CArchive& ar) override;
  CSchemaPart* Duplicate() const override;

  // Kind from the keyword as typed; the value is kept as it is.
  void SetKeyword(const CString& keyword);
  // The given kind; net-name values upper-cased.
  void SetKeywordAndType(const CString& keyword, SHORT kind);
  const CString& GetKeyword() const { return m_keyword; }

  // Read and set directly by the variants.
  CString m_value;
  CString m_keyword;
  SHORT m_kind = 2;
};
