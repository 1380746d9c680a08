// One assembly variant of the whole design. The document keeps the list;
// symbol variants refer to the entries they serve.
#pragma once

#include <memory>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CDocVariant : public CObject, public std::enable_shared_from_this<CDocVariant> {
  DECLARE_SERIAL(CDocVariant)

 public:
  static constexpr UINT kSchema = 530;

  CDocVariant() = default;
  ~CDocVariant() override = default;
  CDocVariant(const CDocVariant&) = delete;
  CDocVariant& operator=(const CDocVariant&) = delete;

  // Name, visible flag and number.
  void Serialize(CArchive& ar) override;

  void Copy(const CDocVariant& other);
  // Same name (exact), visible flag and number.
  BOOL IsEqual(const CDocVariant& other) const;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }
  BOOL IsVisible() const { return m_bVisible; }
  void SetVisible(BOOL visible) { m_bVisible = visible ? 1 : 0; }
  int GetNumber() const { return m_nNumber; }
  void SetNumber(int number) { m_nNumber = number; }

 private:
  CString m_strName;
  BOOL m_bVisible = 0;
  int m_nNumber = 0;
};
