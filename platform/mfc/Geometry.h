// Point, size and rectangle value types with the framework's semantics:
// rectangles are half-open (right and bottom excluded from PtInRect), and
// "normal" means left <= right and top <= bottom.
#pragma once

#include <algorithm>

#include "platform/mfc/AfxTypes.h"

// Adds arithmetic, comparison and rectangle operations to the plain SIZE, POINT and RECT structs
// by deriving from them without adding data. The result types keep extents and positions apart: a
// point less a point is a size, a point plus or less a size is a point. Rectangles take their
// edges as given, and only NormalizeRect puts them in order; until then a rectangle with swapped
// edges counts as empty in the tests, the intersection and the union.
class CSize : public SIZE {
 public:
  constexpr CSize() : SIZE{0, 0} {}
  constexpr CSize(LONG x, LONG y) : SIZE{x, y} {}
  constexpr CSize(SIZE s) : SIZE(s) {}
  constexpr bool operator==(const SIZE& o) const { return cx == o.cx && cy == o.cy; }
  constexpr bool operator!=(const SIZE& o) const { return !(*this == o); }
  constexpr CSize operator+(SIZE o) const { return CSize(cx + o.cx, cy + o.cy); }
  constexpr CSize operator-(SIZE o) const { return CSize(cx - o.cx, cy - o.cy); }
  constexpr CSize operator-() const { return CSize(-cx, -cy); }
  void operator+=(SIZE o) { cx += o.cx, cy += o.cy; }
  void operator-=(SIZE o) { cx -= o.cx, cy -= o.cy; }
};

class CPoint : public POINT {
 public:
  constexpr CPoint() : POINT{0, 0} {}
  constexpr CPoint(LONG x_, LONG y_) : POINT{x_, y_} {}
  constexpr CPoint(POINT p) : POINT(p) {}
  // Explicit, so a size becomes a position only where the caller writes the conversion.
  constexpr explicit CPoint(SIZE s) : POINT{s.cx, s.cy} {}
  void SetPoint(LONG x_, LONG y_) { x = x_, y = y_; }
  void Offset(LONG dx, LONG dy) { x += dx, y += dy; }
  void Offset(POINT p) { x += p.x, y += p.y; }
  void Offset(SIZE s) { x += s.cx, y += s.cy; }
  constexpr bool operator==(const POINT& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const POINT& o) const { return !(*this == o); }
  constexpr CPoint operator+(SIZE s) const { return CPoint(x + s.cx, y + s.cy); }
  constexpr CPoint operator-(SIZE s) const { return CPoint(x - s.cx, y - s.cy); }
  constexpr CPoint operator+(POINT p) const { return CPoint(x + p.x, y + p.y); }
  constexpr CSize operator-(POINT p) const { return CSize(x - p.x, y - p.y); }
  constexpr CPoint operator-() const { return CPoint(-x, -y); }
  void operator+=(SIZE s) { x += s.cx, y += s.cy; }
  void operator-=(SIZE s) { x -= s.cx, y -= s.cy; }
  void operator+=(POINT p) { x += p.x, y += p.y; }
  void operator-=(POINT p) { x -= p.x, y -= p.y; }
};

class CRect : public RECT {
 public:
  constexpr CRect() : RECT{0, 0, 0, 0} {}
  constexpr CRect(LONG l, LONG t, LONG r, LONG b) : RECT{l, t, r, b} {}
  constexpr CRect(const RECT& r) : RECT(r) {}
  constexpr CRect(POINT tl, POINT br) : RECT{tl.x, tl.y, br.x, br.y} {}
  // Right and bottom come out as the excluded edges: corner (10, 20) with size 30 by 40 ends at
  // (40, 60), and Width gives 30 again.
  constexpr CRect(POINT tl, SIZE s) : RECT{tl.x, tl.y, tl.x + s.cx, tl.y + s.cy} {}

  // Negative while the edges are swapped: left 10 and right 4 give -6.
  constexpr LONG Width() const { return right - left; }
  constexpr LONG Height() const { return bottom - top; }
  constexpr CSize Size() const { return CSize(Width(), Height()); }
  // The reference overlays left and top, so writing through it moves this corner alone and changes
  // the size. It relies on the two lying side by side in the order of x and y, and on CPoint
  // having no members of its own.
  CPoint& TopLeft() { return *reinterpret_cast<CPoint*>(&left); }
  CPoint& BottomRight() { return *reinterpret_cast<CPoint*>(&right); }
  constexpr CPoint TopLeft() const { return CPoint(left, top); }
  constexpr CPoint BottomRight() const { return CPoint(right, bottom); }
  // The division truncates towards zero: edges 0 and 5 give 2, edges -5 and 0 give -2.
  constexpr CPoint CenterPoint() const { return CPoint((left + right) / 2, (top + bottom) / 2); }

  void SetRect(LONG l, LONG t, LONG r, LONG b) { left = l, top = t, right = r, bottom = b; }
  void SetRectEmpty() { SetRect(0, 0, 0, 0); }
  void CopyRect(const RECT* r) { *static_cast<RECT*>(this) = *r; }
  // One axis without extent is enough, wherever the rectangle lies: (5, 5, 5, 5) is empty but not
  // null.
  constexpr bool IsRectEmpty() const { return right <= left || bottom <= top; }
  constexpr bool IsRectNull() const { return left == 0 && top == 0 && right == 0 && bottom == 0; }
  constexpr bool PtInRect(POINT p) const {
    return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
  }
  void NormalizeRect() {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
  }
  // Each side moves by the full amount, so the width grows by twice dx: 10 to 20 inflated by 3
  // becomes 7 to 23.
  void InflateRect(LONG dx, LONG dy) { left -= dx, top -= dy, right += dx, bottom += dy; }
  void InflateRect(SIZE s) { InflateRect(s.cx, s.cy); }
  void InflateRect(LONG l, LONG t, LONG r, LONG b) { left -= l, top -= t, right += r, bottom += b; }
  // Nothing stops the edges from crossing: a width of 4 deflated by 3 becomes -2, which is empty.
  void DeflateRect(LONG dx, LONG dy) { InflateRect(-dx, -dy); }
  void OffsetRect(LONG dx, LONG dy) { left += dx, right += dx, top += dy, bottom += dy; }
  void OffsetRect(POINT p) { OffsetRect(p.x, p.y); }
  void OffsetRect(SIZE s) { OffsetRect(s.cx, s.cy); }
  // As the framework: FALSE and an empty rectangle when they do not overlap.
  BOOL IntersectRect(const RECT& a, const RECT& b) {
    // Built apart from this rectangle, which may be an operand, as in operator&=. Rectangles that
    // only touch do not overlap: 0 to 10 and 10 to 20 give 10 to 10, which is empty.
    CRect r(std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom));
    if (r.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    *this = r;
    return TRUE;
  }
  // As the framework: an empty operand is ignored.
  BOOL UnionRect(const RECT& a, const RECT& b) {
    const CRect ra(a), rb(b);
    if (ra.IsRectEmpty() && rb.IsRectEmpty()) {
      SetRectEmpty();
      return FALSE;
    }
    // Otherwise an empty operand's coordinates would stretch the result: (0, 0, 0, 0) with (50,
    // 50, 60, 60) would give (0, 0, 60, 60).
    if (ra.IsRectEmpty()) return *this = rb, TRUE;
    if (rb.IsRectEmpty()) return *this = ra, TRUE;
    // All four values are worked out before SetRect changes an edge, so an operand may be this
    // rectangle, as in operator|=.
    SetRect(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom));
    return TRUE;
  }
  constexpr bool operator==(const RECT& o) const {
    return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
  }
  constexpr bool operator!=(const RECT& o) const { return !(*this == o); }
  void operator|=(const RECT& o) { UnionRect(*this, o); }
  void operator&=(const RECT& o) { IntersectRect(*this, o); }
  operator LPRECT() { return this; }
  operator LPCRECT() const { return this; }
};
