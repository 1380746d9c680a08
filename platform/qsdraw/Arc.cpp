/*
 * Keeps an arc as three points, in the order start, end, centre, and turns it into a polyline on
 * request. The start point alone fixes the radius; the end point gives just the direction where
 * the sweep stops. The sweep runs from start to end with rising angle, so the order of the two
 * ends decides which part of the circle is drawn.
 */
#include "platform/qsdraw/Arc.h"

#include <algorithm>
#include <cmath>
#include <numbers>

IMPLEMENT_SERIAL(CArc, CDrawObject, VERSIONABLE_SCHEMA | 1)

namespace {
// Chords of at most this angle keep a circle of a few thousand units
// within about a unit of the true curve.
constexpr double kMaxStep = std::numbers::pi / 36.0;
}  // namespace

void CArc::Set(int xStart, int yStart, int xEnd, int yEnd, int xCenter, int yCenter) {
  m_points = {CDrawPoint(xStart, yStart), CDrawPoint(xEnd, yEnd), CDrawPoint(xCenter, yCenter)};
}

void CArc::Set(int xStart, int yStart, int xEnd, int yEnd, int xCenter, int yCenter, int penStyle,
               int lineWidth, COLORREF color) {
  Set(xStart, yStart, xEnd, yEnd, xCenter, yCenter);
  m_penStyle = penStyle;
  m_lineWidth = lineWidth;
  m_lineColor = color;
}

void CArc::TransformObject(const CPoint& before, const CPoint& after, int code) {
  CDrawObject::TransformObject(before, after, code);
  // Mirrored points would otherwise trace the complementary arc, as the sweep direction is fixed.
  if ((code & 4) && m_points.size() >= 2) std::swap(m_points[0], m_points[1]);
}

void CArc::ArcOutline(std::vector<POINT>& outline) const {
  outline.clear();
  if (m_points.size() < 3) return;
  const CDrawPoint& s = m_points[0];
  const CDrawPoint& e = m_points[1];
  const CDrawPoint& c = m_points[2];
  const double sx = double(s.x) - c.x, sy = double(s.y) - c.y;
  const double r = std::hypot(sx, sy);
  if (r == 0.0) {
    outline.push_back(c);
    return;
  }
  const double a0 = std::atan2(sy, sx);
  const double ex = double(e.x) - c.x, ey = double(e.y) - c.y;
  // Stays a full turn when the end lies on the centre and so has no direction. Equal directions
  // also give a full turn, since a sweep of 0 is raised by 360 degrees; from 90 to 0 degrees gives
  // 270.
  double sweep = 2 * std::numbers::pi;
  if (ex != 0.0 || ey != 0.0) {
    sweep = std::atan2(ey, ex) - a0;
    while (sweep <= 0.0) sweep += 2 * std::numbers::pi;
    while (sweep > 2 * std::numbers::pi) sweep -= 2 * std::numbers::pi;
  }
  // The quarter points inside the sweep are visited exactly, so that the
  // box of the outline is the box of the arc.
  std::vector<double> stops{a0};
  const double quarter = std::numbers::pi / 2;
  // From 30 degrees over a sweep of 100, the stops are 30, 90 and 130. The q > a0 test drops a
  // quarter point that rounding puts at the start.
  for (double q = std::floor(a0 / quarter) * quarter + quarter; q < a0 + sweep; q += quarter)
    if (q > a0) stops.push_back(q);
  stops.push_back(a0 + sweep);
  outline.push_back(s);
  for (size_t i = 1; i < stops.size(); ++i) {
    const double gap = stops[i] - stops[i - 1];
    // A gap of 42 degrees takes 9 steps, each under the 5-degree limit.
    const int steps = std::max(1, static_cast<int>(std::ceil(gap / kMaxStep)));
    for (int k = 1; k <= steps; ++k) {
      const double a = stops[i - 1] + gap * k / steps;
      const POINT p{static_cast<LONG>(std::lround(c.x + r * std::cos(a))),
                    static_cast<LONG>(std::lround(c.y + r * std::sin(a)))};
      // On small arcs neighbouring steps can round to the same point, which is added once.
      if (p.x != outline.back().x || p.y != outline.back().y) outline.push_back(p);
    }
  }
}

void CArc::GetOutline(std::vector<POINT>& outline, BOOL& closed) const {
  // Reported open even for a full circle.
  closed = FALSE;
  if (m_points.size() < 3) {
    CDrawObject::GetOutline(outline, closed);
    return;
  }
  ArcOutline(outline);
}
