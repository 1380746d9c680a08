// One gate kind of a library symbol: its name, designator extension,
// gates per package, swap flag and drawing objects. Element 0 of the
// drawing is always the bounding box (CBBoxNC); reading refuses a shape
// without one.
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/mfc/String.h"
#include "platform/qsdraw/DrawObject.h"

class CLibShape : public CObject {
  DECLARE_SERIAL(CLibShape)

 public:
  static constexpr int kMaxDrawObjects = 100000;

  CLibShape() = default;
  ~CLibShape() override;
  CLibShape(const CLibShape&) = delete;
  CLibShape& operator=(const CLibShape&) = delete;

  const CString& GetName() const { return m_strName; }
  const CString& GetRefDesExtension() const { return m_strRefDesExtension; }
  int GetDrawObjectCount() const { return static_cast<int>(m_drawObjects.GetSize()); }
  // Null for an index out of range.
  CDrawObject* GetDrawObject(int i) const;
  // Deletes every drawing object.
  void RemoveAll();
  void Serialize(CArchive& ar) override;

  LONG m_nPartsPerPackage = 1;
  LONG m_bExternalSwap = 0;
  CString m_strName;
  CString m_strRefDesExtension;
  CObArray m_drawObjects;  // owned CDrawObject*
};
