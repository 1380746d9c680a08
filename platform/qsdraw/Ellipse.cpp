#include "platform/qsdraw/Ellipse.h"

#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(CEllipse, CTwoPointObject, VERSIONABLE_SCHEMA | 1)

void CEllipse::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  CRect box;
  if (!GetBox(box)) {
    CDrawObject::GetOutline(outline, closed);
    return;
  }
  closed = TRUE;
  outline.clear();
  // 72 steps of 5 degrees; the quarter points (the box edges) are met
  // exactly, so the outline's box is the ellipse's box.
  const double cx = (double(box.left) + box.right) / 2, cy = (double(box.top) + box.bottom) / 2;
  const double rx = (double(box.right) - box.left) / 2, ry = (double(box.bottom) - box.top) / 2;
  constexpr int kSteps = 72;
  for (int k = 0; k < kSteps; ++k) {
    const double a = 2 * std::numbers::pi * k / kSteps;
    const POINT p{static_cast<LONG>(std::lround(cx + rx * std::cos(a))),
                  static_cast<LONG>(std::lround(cy + ry * std::sin(a)))};
    if (outline.empty() || p.x != outline.back().x || p.y != outline.back().y) outline.push_back(p);
  }
}
