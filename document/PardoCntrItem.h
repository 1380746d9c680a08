// One embedded object of a design: where it sits and on which sheet. Its
// own data is the sub-storage "Embedding N" of the design file, kept
// byte for byte; this record only refers to it.
#pragma once

#include <memory>

#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"

class CReadStorage;
class CSheet;

class CPardoCntrItem : public CObject {
  DECLARE_SERIAL(CPardoCntrItem)

 public:
  static constexpr UINT kSchema = 1;

  CPardoCntrItem();
  ~CPardoCntrItem() override;
  CPardoCntrItem(const CPardoCntrItem&) = delete;
  CPardoCntrItem& operator=(const CPardoCntrItem&) = delete;

  // Item number (names the sub-storage), owner sheet as an object
  // reference, position, display aspect.
  void Serialize(CArchive& ar) override;

  DWORD GetItemNumber() const { return m_itemNumber; }
  void SetItemNumber(DWORD number) { m_itemNumber = number; }
  CSheet* GetSheet() const { return m_pSheet; }
  void SetSheet(CSheet* sheet) { m_pSheet = sheet; }
  const CRect& GetRect() const { return m_rect; }
  void SetRect(const CRect& rect) { m_rect = rect; }
  DWORD GetAspect() const { return m_aspect; }
  void SetAspect(DWORD aspect) { m_aspect = aspect; }
  // A blank item has no sub-storage and is not written.
  BOOL IsBlank() const { return m_storage == nullptr; }
  const CReadStorage* GetStorage() const { return m_storage.get(); }
  void SetStorage(std::shared_ptr<CReadStorage> storage) { m_storage = std::move(storage); }
  // Cleared for an item whose storage could not be saved: its record is
  // then left out of the file.
  BOOL IsWritable() const { return m_bWritable; }
  void SetWritable(BOOL writable) { m_bWritable = writable; }

 private:
  DWORD m_itemNumber = 0;
  CSheet* m_pSheet = nullptr;
  CRect m_rect;
  DWORD m_aspect = 1;
  std::shared_ptr<CReadStorage> m_storage;
  BOOL m_bWritable = TRUE;
};
