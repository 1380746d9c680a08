// A pin of a library symbol: the drawing pin with its number text, one
// number string per gate of the package and its own texts and attributes.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/qsdraw/Pin.h"
#include "platform/qsdraw/Text.h"

constexpr int DRAWOBJ_LIBPIN = 12;

class CLibPin : public CPin {
  DECLARE_SERIAL(CLibPin)

 public:
  // More gates than any package holds; a larger count is damage.
  static constexpr int kMaxPartCount = 4096;
  static constexpr int kMaxAttributes = 1024;

  CLibPin() = default;
  CLibPin(const CLibPin& other);
  CLibPin& operator=(const CLibPin&) = delete;
  ~CLibPin() override;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_LIBPIN; }
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;
  // The number text and the attributes move with the pin.
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;

  // The number text (its string is the number of the first gate).
  virtual CText* GetNumber() { return &m_number; }
  virtual const CText* GetNumber() const { return &m_number; }
  virtual void SetNumber(const CText& number);
  virtual int GetPartCount() const { return static_cast<int>(m_numbers.GetSize()); }
  // Keeps the number strings already set; new ones are empty.
  virtual void SetPartCount(int count);
  // Empty for an index out of range.
  virtual CString GetNumberString(int i) const;
  // Ignored for an index out of range.
  virtual void SetNumberString(int i, const CString& number);
  virtual int GetAttributeCount() const { return static_cast<int>(m_attributes.size()); }
  // Null for an index out of range.
  virtual CText* GetAttribute(int i) const;
  // Stores a copy; the caller keeps its own.
  virtual void AddAttribute(const CText* attribute);
  virtual void RemoveAllAttributes() { m_attributes.clear(); }

 private:
  CText m_number;
  CStringArray m_numbers;
  std::vector<std::unique_ptr<CText>> m_attributes;
};
