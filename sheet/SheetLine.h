// Remark graphics: drawing-only lines, arcs (and circles) and rectangles
// that the user puts on a sheet for notes and frames. They carry no
// connectivity and no attributes. CRemarkGraphic is what the three share:
// each owns one drawing primitive and hands geometry, hit tests and
// storage to it, adding the selection mark, the "Style && Color" page,
// undo support and a trace-log description.
#pragma once

#include <memory>

#include "model/SchemaPart.h"
#include "model/VlLine.h"
#include "view/pages/StyleAndColor.h"

class CDrawObject;

class CRemarkGraphic : public CSchemaPart, public CStyleAndColorTarget {
 public:
  // The pen of a remark object read from a file before its data arrives,
  // and of a new remark line.
  static constexpr int kDefaultLineWidth = 4;
  static constexpr COLORREF kDefaultColor = 0xFFFFFF;
  // Pick tolerance of HitTest, in design units.
  static constexpr int kHitTolerance = 5;

  ~CRemarkGraphic() override;

  // The primitive's own data (its base class tag first), then the tag of
  // CSchemaPart and its data.
  void Serialize(CArchive& ar) override;

  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
  void InverseTransformObject(const CPoint& before, const CPoint& after, int code) override;
  void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                       int selectionPass) const override;
  void Draw(CSchemaDraw* draw, int selectionPass) const override;
  void InvalidateScreenArea(CWnd* view) const override;
  // The whole box, normalised; the rectangle appends its four edges.
  void CollectScreenAreas(CPtrArray* areas) const override;
  // The page repaints the object in the window the property sheet was
  // opened for (its parent window, the view).
  void AddPropertyPages(CPropertySheet* sheet, CPardoView* view, int x, int y) override;
  BOOL ApplyPropertyPages() override;
  BOOL PropertiesChanged() override;
  void ClosePropertyPages() override;
  // The primitive's box with the pen, corner 0 at (left, bottom) and
  // corner 2 at (right, top); not normalised.
  CVlRect GetBoundingRect() const override;
  void SetState(int state, CSchemaDraw* draw, BOOL propagate) override;
  // Exchanges the primitives; nothing for an object of another class.
  void SwapContents(CSchemaPart* other, CSheet* sheet) override;
  BOOL HitTest(int x, int y) const override;
  BOOL ObjectInRect(CRect rect) const override;
  BOOL IsDifferent(const CSchemaPart* other) const override;
  // The class's prefix, then " (x, y)" for each of its points, relative
  // to the trace log's origin.
  CString GetDescription() const override;

  virtual CDrawObject& Primitive() = 0;
  virtual const CDrawObject& Primitive() const = 0;
  // The page while the object's property pages are open, else null.
  CStyleAndColor* GetStylePage() const { return m_pStylePage.get(); }

  // The page's hooks.
  BOOL ApplyStyleAndColor() override { return ApplyPropertyPages(); }
  BOOL StyleAndColorChanged() override { return PropertiesChanged(); }
  BOOL OffersLineStyle() const override { return GetType() == QS_TYPE_SHEETLINE; }

 protected:
  CRemarkGraphic() = default;

  // The number of points GetDescription reports, and what precedes them.
  virtual int GetDescriptionPointCount() const = 0;
  virtual const char* GetDescriptionPrefix() const = 0;
  // What a mirrored or moved primitive still needs after its points were
  // moved and turned: the arc's exchange of its ends, the rectangle's
  // normalisation.
  virtual void FinishInverseTransform(int code) {}
  // The selection mark: a copy of the primitive in the selection colour,
  // XOR-drawn over the object's own colour.
  void DrawMark(CSchemaDraw* draw, const CDrawObject& shape) const;
  // GetBoundingRect, normalised.
  CRect GetScreenBox() const;

 private:
  bool SkipsDrawing(const CSchemaDraw* draw) const;

  std::unique_ptr<CStyleAndColor> m_pStylePage;
};

class CSheetLine : public CRemarkGraphic {
  DECLARE_SERIAL(CSheetLine)

 public:
  // Both ends at (0, 0), the default pen.
  CSheetLine();
  // Points and pen of the line the user drew.
  explicit CSheetLine(const CVlLine& line);

  BYTE GetType() const override { return QS_TYPE_SHEETLINE; }
  BYTE GetPopupMenu() const override { return QS_MENU_LINE; }
  CString GetPropertiesCaption() const override;

  CDrawObject& Primitive() override { return m_line; }
  const CDrawObject& Primitive() const override { return m_line; }
  CVlLine& GetLine() { return m_line; }
  const CVlLine& GetLine() const { return m_line; }

 protected:
  int GetDescriptionPointCount() const override { return 2; }
  const char* GetDescriptionPrefix() const override { return "Remark line -> Coor :"; }

 private:
  CVlLine m_line;
};
