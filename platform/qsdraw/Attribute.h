// An attribute of a library drawing: a text with a keyword, an attribute
// type (0 any keyword, 4 device, 5 part name, 6 package type) and whether
// the keyword is shown.
#pragma once

#include "platform/qsdraw/Text.h"

constexpr int DRAWOBJ_ATTRIBUTE = 10;

class CAttribute : public CText {
  DECLARE_SERIAL(CAttribute)

 public:
  CAttribute() = default;
  CAttribute(const CAttribute&) = default;
  CAttribute& operator=(const CAttribute&) = default;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_ATTRIBUTE; }
  // An attribute is no plain text: only 10 and 14 answer TRUE.
  BOOL IsObjectType(int type, int) const override;
  using CDrawObject::IsObjectType;
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual const CString& GetKeyword() const { return m_keyword; }
  virtual void SetKeyword(const CString& keyword) { m_keyword = keyword; }
  virtual BOOL IsKeywordVisible() const { return m_keywordVisible; }
  virtual void SetKeywordVisible(BOOL visible) { m_keywordVisible = visible ? TRUE : FALSE; }
  virtual int GetAttributeType() const { return m_attributeType; }
  virtual void SetAttributeType(int type) { m_attributeType = type; }

 private:
  CString m_keyword;
  BOOL m_keywordVisible = FALSE;
  int m_attributeType = 0;
};
