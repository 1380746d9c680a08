// The drawing of a kind of component as the design keeps it: a name, the
// reference-designator template, the netlist flag, default attributes and
// one or more sub-shapes (the gate kinds).
#pragma once

#include <memory>
#include <vector>

#include "model/SchemaAttributePart.h"
#include "model/SubShape.h"
#include "model/VlText.h"

class CShape : public CSchemaAttributePart {
  DECLARE_SERIAL(CShape)

 public:
  static constexpr UINT kSchema = 530;

  // One default sub-shape and the default attributes.
  CShape();
  ~CShape() override;
  CShape(const CShape&) = delete;
  CShape& operator=(const CShape&) = delete;

  // Appends a copy of the sub-shape and answers it; the caller keeps its
  // own.
  CSubShape* AddSubShape(const CSubShape& subShape);
  // Deletes attributes and sub-shapes, sets the netlist flag and adds the
  // default attributes again. Name and name text stay.
  void Reset();
  void CopyFrom(const CShape& other);
  // Names compare byte for byte.
  BOOL IsEqual(const CShape& other) const;
  // Same number of sub-shapes with the same parts per package each: what
  // lets one shape replace another.
  BOOL HasSameFormat(const CShape& other) const;
  int GetSubShapeIndex(const CSubShape* subShape) const;
  // Part slot n (from 0), counting each sub-shape's parts per package in
  // order: its sub-shape and repetition; FALSE past the last slot.
  BOOL FindPartSlot(int n, int& subShapeIndex, int& repetition) const;
  // QS_DEVICE, QS_PKGTYPE and QS_VALUE, each "-" and hidden.
  void AddDefaultAttributes();

  int GetSubShapeCount() const { return static_cast<int>(m_subShapes.size()); }
  CSubShape* GetSubShape(int i) const;
  const CString& GetName() const { return m_name; }
  void SetName(const CString& name) { m_name = name; }
  CVlText& GetNameText() { return m_nameText; }
  const CVlText& GetNameText() const { return m_nameText; }
  BOOL GetShowInNetlist() const { return m_showInNetlist; }
  void SetShowInNetlist(BOOL show) { m_showInNetlist = show; }

  void Serialize(CArchive& ar) override;

 private:
  CString m_name;
  CVlText m_nameText;
  BOOL m_showInNetlist = TRUE;
  std::vector<std::unique_ptr<CSubShape>> m_subShapes;
};
