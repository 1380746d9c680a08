// Remark objects as the user draws them, a shell that records what gets
// repainted, and archive round trips over memory.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "app/settings/TraceLog.h"
#include "model/VlArc.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "sheet/SheetArc.h"
#include "sheet/SheetLine.h"
#include "sheet/SheetRect.h"

namespace remark_test {

// Stands in for the real shell while a RemarkTest runs. Each repaint request becomes one entry, in
// call order, so tests can check how many were made and which came first.
class RemarkShell : public HeadlessShell {
 public:
  struct Invalidation {
    CWnd* view;
    CRect rect;
  };
  // The rectangle is stored exactly as it arrives, so a test comparing it with a left-top to
  // right-bottom box also proves that the caller normalised it.
  void InvalidateObjectRect(CWnd* view, const CRect& rect) override {
    m_invalidated.push_back({view, rect});
  }
  std::vector<Invalidation> m_invalidated;
};

// A dashed line, a quarter arc counterclockwise from (200, 100) to
// (100, 200) about (100, 100), and a box (100, 100)-(300, 200); each with
// its own pen.
inline std::unique_ptr<CRemarkGraphic> MakeLine() {
  CVlLine line;
  // After the two end points come pen style 1, width 6 and the colour. Hit and repaint tests count
  // on half of that width, 3.
  line.Set(100, 200, 300, 250, 1, 6, RGB(10, 20, 30));
  return std::make_unique<CSheetLine>(line);
}
inline std::unique_ptr<CRemarkGraphic> MakeArc() {
  CVlArc arc;
  arc.Set(200, 100, 100, 200, 100, 100, 0, 3, RGB(200, 0, 0));
  return std::make_unique<CSheetArc>(arc);
}
inline std::unique_ptr<CRemarkGraphic> MakeRect() {
  CVlRect rect(100, 100, 300, 200);
  rect.SetPenStyle(0);
  rect.SetLineWidth(4);
  rect.SetLineColor(RGB(0, 0, 255));
  return std::make_unique<CSheetRect>(rect);
}

// One row per remark class, for tests that loop over all three. The point count also tells the
// kinds apart: 4 means rectangle and permits a cast to CSheetRect.
struct Kind {
  const char* name;
  std::function<std::unique_ptr<CRemarkGraphic>()> make;
  std::function<std::unique_ptr<CRemarkGraphic>()> makeDefault;
  int points;
};

// The order line, arc, rect matters: at least one test pairs its own table with this one by index.
inline const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"line", MakeLine, [] { return std::make_unique<CSheetLine>(); }, 2},
      {"arc", MakeArc, [] { return std::make_unique<CSheetArc>(); }, 3},
      {"rect", MakeRect, [] { return std::make_unique<CSheetRect>(); }, 4},
  };
  return kinds;
}

inline std::vector<CPoint> PointsOf(const CRemarkGraphic& object) {
  std::vector<CPoint> points;
  const CDrawObject& primitive = object.Primitive();
  for (int i = 0; i < primitive.GetPointCount(); ++i)
    points.emplace_back(primitive.GetPoint(i).x, primitive.GetPoint(i).y);
  return points;
}

// Stores the object as an object (class tag first) and reads it back.
inline std::vector<BYTE> StoreObject(const CObject& object) {
  // The archive is closed and destroyed before the bytes are taken, so nothing is left in its
  // buffer.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&object);
    ar.Close();
  }
  return file.Data();
}
inline std::unique_ptr<CObject> LoadObject(const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  // A null class accepts whatever class the tag names. The caller owns the result, and an
  // exception from a damaged archive passes through.
  return std::unique_ptr<CObject>(ar.ReadObject(nullptr));
}

class RemarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The previous services are kept so that TearDown can put them back before m_shell is
    // destroyed. A derived fixture that overrides TearDown has to call this one.
    m_previous = SetShellServices(&m_shell);
    GetTraceLog()->SetOrigin(CPoint(0, 0));
  }
  void TearDown() override {
    GetTraceLog()->SetOrigin(CPoint(0, 0));
    SetShellServices(m_previous);
  }

  RemarkShell m_shell;

 private:
  CShellServices* m_previous = nullptr;
};

}  // namespace remark_test
