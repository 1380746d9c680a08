// Sample primitives shared by the drawing-object tests.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsdraw/Arc.h"
#include "platform/qsdraw/Ellipse.h"
#include "platform/qsdraw/Line.h"
#include "platform/qsdraw/Pie.h"
#include "platform/qsdraw/PolyLine.h"
#include "platform/qsdraw/Polygon.h"
#include "platform/qsdraw/Rectangle.h"
#include "platform/qsdraw/TwoPointObject.h"

namespace qsdraw_test {

// Holds a way to make an object, not the object: each call of make gives a new one that the caller
// owns, so tests can move or change it without affecting others.
struct Sample {
  const char* className;
  int type;
  std::function<std::unique_ptr<CDrawObject>()> make;
};

inline std::unique_ptr<CLine> MakeLine(int x1, int y1, int x2, int y2, int width = 3,
                                       COLORREF color = RGB(255, 0, 0)) {
  auto line = std::make_unique<CLine>();
  line->Set(x1, y1, x2, y2, 0, width, color);
  return line;
}

// Fits any class with this Set and the two fill setters. The fill colour is set even when filled
// is FALSE, so an open box still carries a colour that must not appear when it is drawn.
template <class Box>
std::unique_ptr<Box> MakeBox(int x1, int y1, int x2, int y2, BOOL filled, int width = 2,
                             COLORREF color = RGB(0, 0, 255), COLORREF fill = RGB(0, 200, 0)) {
  auto box = std::make_unique<Box>();
  box->Set(x1, y1, x2, y2, 0, width, color);
  box->SetFillState(filled);
  box->SetFillColor(fill);
  return box;
}

template <class ArcKind>
std::unique_ptr<ArcKind> MakeArc(int cx, int cy, int r, int width = 3,
                                 COLORREF color = RGB(200, 0, 200)) {
  // A quarter from angle 0 to angle 90 (counterclockwise).
  auto arc = std::make_unique<ArcKind>();
  // The arguments are start point, end point, then centre: for centre (50, 50) and radius 40 they
  // are (90, 50), (50, 90) and (50, 50).
  arc->Set(cx + r, cy, cx, cy + r, cx, cy, 0, width, color);
  return arc;
}

template <class Poly>
std::unique_ptr<Poly> MakePoly(const std::vector<POINT>& points, int width = 1,
                               COLORREF color = RGB(0, 128, 128)) {
  auto poly = std::make_unique<Poly>();
  // Points are joined in the order given; an empty list leaves the object without points added
  // here.
  for (const POINT& p : points) poly->AddPoint(p.x, p.y);
  poly->SetLineWidth(width);
  poly->SetLineColor(color);
  return poly;
}

// One of every primitive class, with points, pen and (where there is one)
// a fill that differs from the defaults.
inline std::vector<Sample> AllSamples() {
  // The order matters to the picture test, which expects the filled rectangle at index 2 and the
  // open box at index 7. Moving or inserting entries means changing its pixel checks too.
  return {
      {"CLine", 1, [] { return MakeLine(10, 20, 110, 70); }},
      {"CPolyLine", 2,
       [] {
         // The third point has a negative y, so the first point is not the top left corner of the
         // box.
         return MakePoly<CPolyLine>({{0, 0}, {40, 10}, {80, -5}, {120, 30}}, 2);
       }},
      {"CRectangle", 3, [] { return MakeBox<CRectangle>(5, 5, 95, 45, TRUE); }},
      {"CEllipse", 4, [] { return MakeBox<CEllipse>(-20, -10, 60, 30, TRUE, 1); }},
      {"CArc", 5, [] { return MakeArc<CArc>(50, 50, 40); }},
      {"CPie", 6,
       [] {
         // MakeArc sets only the points and the pen, so the fill is added here.
         auto pie = MakeArc<CPie>(50, 50, 40, 1);
         pie->SetFillState(TRUE);
         pie->SetFillColor(RGB(255, 200, 0));
         return pie;
       }},
      {"CPolygon", 7,
       [] {
         auto polygon = MakePoly<CPolygon>({{0, 0}, {60, 0}, {30, 50}}, 2);
         polygon->SetFillState(TRUE);
         polygon->SetFillColor(RGB(90, 90, 255));
         return polygon;
       }},
      {"CTwoPointObject", 0, [] { return MakeBox<CTwoPointObject>(1, 2, 30, 40, FALSE); }},
  };
}

inline std::vector<BYTE> StoreObject(const CObject* object) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(object);
    // The archive may still hold bytes in its buffer; closing it writes them out before the file's
    // data is read.
    ar.Close();
  }
  return file.Data();
}

inline std::unique_ptr<CObject> LoadObject(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  // With no expected class given, the stream itself decides which class is created. The caller
  // owns the result.
  return std::unique_ptr<CObject>(ar.ReadObject(nullptr));
}

}  // namespace qsdraw_test
