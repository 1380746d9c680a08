// A symbol of a library: name, designator prefix, netlist flag, package
// types and its gate kinds (owned CLibShapes).
#pragma once

#include "platform/mfc/Arrays.h"
#include "platform/mfc/String.h"
#include "platform/vllib/LibShape.h"

class CLibSymbol : public CObject {
  DECLARE_SERIAL(CLibSymbol)

 public:
  static constexpr int kMaxShapes = 4096;
  static constexpr int kMaxPackageTypes = 1024;

  CLibSymbol() = default;
  ~CLibSymbol() override;
  CLibSymbol(const CLibSymbol&) = delete;
  CLibSymbol& operator=(const CLibSymbol&) = delete;

  // Empties everything: shapes deleted, texts and lists cleared, the flag
  // back to 1.
  void RemoveAll();
  const CString& GetName() const { return m_strName; }
  const CString& GetRefDes() const { return m_strRefDes; }
  int GetShapeCount() const { return static_cast<int>(m_shapes.GetSize()); }
  CLibShape* GetShape(int i) const;
  // Exchanges the whole content with another symbol.
  void Swap(CLibSymbol& other);
  void Serialize(CArchive& ar) override;

  CString m_strName;
  CString m_strRefDes;
  LONG m_bShowInNetlist = 1;
  CStringArray m_packageTypes;
  CObArray m_shapes;  // owned CLibShape*
};
