// The preview of one gate of a shape as it looks when placed: its drawing,
// pins with their numbers, attributes and the "7400.A" name label, with
// attributes, device names, pin numbers and designators always shown.
#pragma once

#include "app/controls/SymbolPreviewBase.h"

class CShape;
class CSubShape;

class CSymbolPreviewCtrl : public CSymbolPreviewBase {
  DECLARE_DYNAMIC(CSymbolPreviewCtrl)

 public:
  // The gate also joins the objects that are fitted: call SetObjects first.
  void SetShownObject(CSubShape* subShape);
  void SetShape(CShape* shape) { m_pShape = shape; }
  // Which of the gates the package holds of this kind is shown (0 the
  // first): its pin numbers and its letter.
  void SetShownRepetition(int repetition) { m_repetition = repetition < 0 ? 0 : repetition; }
  int GetShownRepetition() const { return m_repetition; }
  CSubShape* GetShownObject() const { return m_pSubShape; }
  CShape* GetShape() const { return m_pShape; }

  void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

  // The label drawn with the gate: the shape's name, with "." and the
  // gate's name when the shape has several gates or packs several; a later
  // gate of a package by its letter (7400.B).
  static CString NameLabel(const CShape& shape, const CSubShape& subShape, int repetition = 0);

 private:
  CSubShape* m_pSubShape = nullptr;  // not owned
  CShape* m_pShape = nullptr;        // not owned
  int m_repetition = 0;
};
