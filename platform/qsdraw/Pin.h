// A pin of a library drawing: one connection point with a drawing style,
// an electrical type, swap and internal-connect ids and the direction in
// which it leaves the body (0 +x, 1 +y, 2 -x, 3 -y).
#pragma once

#include "platform/qsdraw/DrawObject.h"

constexpr int DRAWOBJ_PIN = 8;

class CPin : public CDrawObject {
  DECLARE_SERIAL(CPin)

 public:
  CPin() = default;
  CPin(const CPin&) = default;
  CPin& operator=(const CPin&) = default;

  void Serialize(CArchive& ar) override;
  int GetObjectType() const override { return DRAWOBJ_PIN; }
  int GetMaxPoints() const override { return 1; }
  // A library pin (type + 4) counts as a pin too.
  BOOL IsObjectType(int type, int) const override;
  using CDrawObject::IsObjectType;
  BOOL IsEqual(const CDrawObject& other) const override;
  void CopyFrom(const CDrawObject& other) override;

  virtual int GetStyle() const { return m_style; }
  virtual void SetStyle(int style) { m_style = BYTE(style); }
  virtual int GetInternalConnectID() const { return m_internalConnectId; }
  virtual void SetInternalConnectID(int id) { m_internalConnectId = BYTE(id); }
  virtual int GetType() const { return m_type; }
  virtual void SetType(int type) { m_type = BYTE(type); }
  virtual int GetSwapID() const { return m_swapId; }
  virtual void SetSwapID(int id) { m_swapId = BYTE(id); }
  virtual int GetOrientation() const { return m_orientation; }
  virtual void SetOrientation(int orientation) { m_orientation = orientation; }

 private:
  BYTE m_style = 0;
  BYTE m_internalConnectId = 0;
  BYTE m_type = 0;
  BYTE m_swapId = 0;
  int m_orientation = 0;
};
