// Base of the drawing primitives: an ordered list of points in design units
// and a pen (style, width, RGB colour). The filled kinds (pie, rectangle,
// ellipse, polygon) add a fill state and a fill colour in their own class.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Geometry.h"
#include "platform/qsdraw/DrawPoint.h"
#include "platform/qsdraw/DrawPointList.h"
#include "platform/qsgen/UndoableObject.h"

class CDraw;
class CDC;

// Receives the areas (design units, normalised, inclusive) that a drawing
// object asks to have repainted. The window layer implements it.
class CInvalidateTarget {
 public:
  virtual ~CInvalidateTarget() = default;
  virtual void InvalidateDesignRect(const CRect& rect) = 0;
};

// Kind codes answered by GetObjectType.
enum DrawObjectType : int {
  DRAWOBJ_NONE = 0,
  DRAWOBJ_LINE = 1,
  DRAWOBJ_POLYLINE = 2,
  DRAWOBJ_RECTANGLE = 3,
  DRAWOBJ_ELLIPSE = 4,
  DRAWOBJ_ARC = 5,
  DRAWOBJ_PIE = 6,
  DRAWOBJ_POLYGON = 7,
};

// Half the side of a control-point handle, in design units; also the
// default pick tolerance.
constexpr int DRAWOBJ_CTRLPOINT_SIZE = 5;

class CDrawObject : public CUndoableObject {
  DECLARE_DYNAMIC(CDrawObject)

 public:
  // The stored layout's schema, and the bound on a stored coordinate: a
  // larger one can only come from a damaged file and would overflow the
  // geometry.
  static constexpr UINT kStoredSchema = 1;
  static constexpr LONG kMaxStoredCoordinate = 1 << 29;

  ~CDrawObject() override = default;

  // Points and pen of the other object (not its fill, not its selection).
  void Init(const CDrawObject& other);

  int GetPointCount() const { return static_cast<int>(m_points.size()); }
  const CDrawPointList& GetPoints() const { return m_points; }
  // Point i. Out of range answers a scratch point (0, 0) that belongs to no
  // position, so a careless caller reads zeros and writes nowhere.
  // Inline: the net passes read line ends in their innermost loops.
  CDrawPoint& GetPoint(int i) {
    if (i < 0 || i >= GetPointCount()) [[unlikely]] {
      // One for all objects: a design holds very many of them.
      static thread_local CDrawPoint scratch;
      scratch = CDrawPoint();
      return scratch;
    }
    return m_points[static_cast<size_t>(i)];
  }
  const CDrawPoint& GetPoint(int i) const { return const_cast<CDrawObject*>(this)->GetPoint(i); }

  // Stores or loads this object's own data (see DrawObject.cpp for the
  // layout). Loading honours the schema the archive reports for the object
  // (CArchive::GetObjectSchema); when none is reported, as when a caller
  // serialises an embedded object directly, the current layout is assumed.
  // A caller that read the class tag itself hands its schema on with
  // CArchive::SetObjectSchema first.
  void Serialize(CArchive& ar) override;

  // --- The protocol, in slot order. ---
  // Appends the runtime class of this kind of drawing object.
  virtual void BuildDrawObjectClassList(std::vector<const CRuntimeClass*>& classes) const;
  // The bounding box with the pen, to the target / appended to the list.
  virtual void InvalidateScreenArea(CInvalidateTarget& target) const;
  virtual void InvalidateScreenArea(std::vector<CRect>& areas) const;
  // The handle square around control point i.
  virtual void InvalidateCtrlPoint(CInvalidateTarget& target, int i) const;
  // Handles are drawn in XOR, so drawing them twice takes them off.
  virtual void DrawCtrlPoint(CDraw& draw, int i) const;
  virtual void DrawCtrlPoints(CDraw& draw) const;
  // The object drawn in XOR mode (twice restores the picture).
  virtual void DrawGhost(CDraw& draw) const;
  // A temporary copy moved by before, turned by code, moved by after, is
  // drawn; this object is unchanged.
  virtual void Draw(CDraw& draw, int selState, const CPoint& before, const CPoint& after,
                    int code) const;
  // Draws at once with the object's pen (and fill). The selection state is
  // accepted for the protocol; handles are drawn by DrawCtrlPoints.
  virtual void Draw(CDraw& draw, int selState) const;
  // Rubber band while placing: drawn as if the last point were at point.
  virtual void Draw(CDraw& draw, const CPoint& point) const;
  // Appends a point; FALSE when the object already holds GetMaxPoints.
  virtual BOOL AddPoint(int x, int y);
  // Moves the point being placed (the last one; the far corner of a box).
  virtual void PlacePoint(int x, int y);
  virtual BOOL ValidObject() const;
  // TRUE when placing is complete: the object holds all the points it takes.
  virtual BOOL LastPoint() const;
  // The first control point within tolerance of (x, y) in both axes, or -1.
  virtual int OnControl(int x, int y, int tolerance) const;
  // TRUE when (x, y) is within tolerance (design units) plus half the pen
  // of the drawn outline, or inside a filled shape. The device context is
  // not needed and may be null.
  virtual BOOL OnObject(CDC* dc, int x, int y, int tolerance) const;
  // TRUE when the drawn geometry lies within the (normalised) rectangle,
  // borders included.
  virtual BOOL ObjectInRect(int left, int top, int right, int bottom) const;
  virtual BOOL IsObjectType(int type) const { return GetObjectType() == type; }
  // The form that lets a kind answer for a family of codes (a library
  // pin, text or attribute also for the plain code 4 below its own).
  virtual BOOL IsObjectType(int type, int) const { return IsObjectType(type); }
  virtual int GetObjectType() const = 0;
  // 0 for no limit.
  virtual int GetMaxPoints() const = 0;
  virtual BOOL AllowActionCtrlPoint(int i) const { return i >= 0 && i < GetPointCount(); }
  virtual CDrawPoint GetCtrlPoint(int i) const { return GetPoint(i); }
  virtual void ChangeCtrlPoint(int i, int x, int y);
  // Moves every point by (dx, dy).
  virtual void ChangeObject(int dx, int dy);
  // Every point: add before, turn by the orientation code (0 to 7, quarter
  // turns plus 4 when mirrored), add after.
  virtual void TransformObject(const CPoint& before, const CPoint& after, int code);
  // One quarter turn about (x, y).
  virtual void RotateKey(int x, int y);
  // Every point to the nearest multiple of grid (halves upward); nothing
  // for grid <= 0.
  virtual void SnapToGridObject(int grid);
  // quarterTurns quarter turns about the centre.
  virtual void RotateObject(const CPoint& center, int quarterTurns);
  // Mirrors about the vertical line through the centre (horizontal TRUE)
  // or about the horizontal one.
  virtual void FlipObject(const CPoint& center, BOOL horizontal);
  // Normalised box (left <= right, top <= bottom) of the drawn geometry,
  // both edges inclusive; with pen, widened by (width + 1) / 2 on every
  // side. Empty (all 0) without points.
  virtual CRect GetBBoxObject(BOOL withPen) const;
  virtual BOOL UsesStrings() const { return FALSE; }
  virtual BOOL UsesFonts() const { return FALSE; }
  // Removes every point; pen and fill stay.
  virtual void Reset() { m_points.clear(); }
  // Brings control points into their canonical order (boxes: corner 0 the
  // smallest x and y).
  virtual void SortCtrlPoints() {}
  virtual int GetPopupMenu() const { return -1; }
  virtual void SetSelState(int state) { m_selState = state; }
  virtual int GetSelState() const { return m_selState; }
  virtual void SetPenStyle(int style) { m_penStyle = style; }
  virtual int GetPenStyle() const { return m_penStyle; }
  virtual void SetLineWidth(int width) { m_lineWidth = width; }
  virtual int GetLineWidth() const { return m_lineWidth; }
  virtual void SetLineColor(COLORREF color) { m_lineColor = color; }
  virtual COLORREF GetLineColor() const { return m_lineColor; }
  virtual BOOL RemoveLastPoint();
  // Inserts before position i (i == count appends); FALSE when full or i is
  // out of range.
  virtual BOOL InsertPoint(int i, int x, int y);
  virtual BOOL RemovePoint(int i);
  // Same kind, same points in the same order, same pen, and for the filled
  // kinds the same fill state and fill colour. Two objects that draw
  // differently are different. The selection state does not count.
  virtual BOOL IsEqual(const CDrawObject& other) const;
  // Everything IsEqual compares, taken from the other object.
  virtual void CopyFrom(const CDrawObject& other);
  // A new deep copy of the same (most derived) class, owned by the caller.
  virtual CDrawObject* Clone() const;

  std::unique_ptr<CDrawObject> CloneOwned() const { return std::unique_ptr<CDrawObject>(Clone()); }

 protected:
  CDrawObject() = default;
  CDrawObject(const CDrawObject&) = default;
  CDrawObject& operator=(const CDrawObject&) = default;

  // The polyline the object draws, hits and boxes; closed joins the last
  // point back to the first.
  virtual void GetOutline(std::vector<POINT>& outline, BOOL& closed) const;
  // TRUE with the fill colour when the object fills its closed outline.
  virtual BOOL GetFillForDraw(COLORREF& color) const { return FALSE; }

  CDrawPointList m_points;
  int m_penStyle = 0;  // PS_SOLID
  int m_lineWidth = 1;
  COLORREF m_lineColor = 0;
  int m_selState = 0;
};

// Fill state and colour of the filled kinds, archived after the pen.
struct CDrawFill {
  BOOL state = FALSE;
  COLORREF color = 0;
  bool operator==(const CDrawFill&) const = default;
  void Serialize(CArchive& ar);
};

// The point turned by the orientation code about the origin (codes are
// taken modulo 8).
CPoint DrawTransformPoint(const CPoint& p, int code);
