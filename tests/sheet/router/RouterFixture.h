// Small hand-made routing grids: a picture of characters, one per cell,
// first line y = 1, first column x = 1, marked through the grid's own
// operations. The sheet grid is 25 units, cell (x, y) sits at (25x, 25y).
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/HeadlessShell.h"
#include "model/VlLine.h"
#include "model/VlRect.h"
#include "sheet/RouteGrid.h"

// Counts pumps and can run a handler meanwhile, as a message handler would.
class RouterShell : public HeadlessShell {
 public:
  void PumpWaitingMessages() override {
    HeadlessShell::PumpWaitingMessages();
    if (m_onPump) m_onPump();
  }
  std::function<void()> m_onPump;
};

class RouterTest : public ::testing::Test {
 protected:
  void SetUp() override { m_previous = SetShellServices(&m_shell); }
  void TearDown() override { SetShellServices(m_previous); }

  static CPoint At(int x, int y) { return CPoint(25 * x, 25 * y); }
  static CPoint CellOf(const CPoint& p) { return CPoint(p.x / 25, p.y / 25); }

  // '.' free, '#' body, 'o' text box, '-' horizontal wire, '|' vertical
  // wire, '*' connection point, 'h' / 'v' pin left horizontally /
  // vertically ('H' also the start), 'T' free target, 'S' the start (free).
  // The frame is exactly as large as the picture.
  void Build(CRouteGrid& grid, const std::vector<std::string>& picture) {
    const int height = static_cast<int>(picture.size());
    const int width = static_cast<int>(picture[0].size());
    ASSERT_TRUE(grid.Create(CVlRect(0, 0, 25 * width, 25 * height), 25, CPoint(0, 0)));
    ASSERT_EQ(grid.GetWidth(), width);
    ASSERT_EQ(grid.GetHeight(), height);
    for (int row = 0; row < height; ++row)
      for (int column = 0; column < width; ++column) {
        const CPoint p = At(column + 1, row + 1);
        const CVlLine dot(p.x, p.y, p.x, p.y);
        switch (picture[row][column]) {
          case '#':
            grid.MarkRectangle(CVlRect(p.x, p.y, p.x, p.y), CellBlocked, TRUE);
            break;
          case 'o':
            grid.MarkSegment(dot, CellOutline);
            break;
          case '-':
            grid.MarkSegment(dot, CellWireH);
            break;
          case '|':
            grid.MarkSegment(dot, CellWireV);
            break;
          case '*':
            grid.MarkPoint(p);
            break;
          case 'H':
            m_start = p;
            [[fallthrough]];
          case 'h':
            grid.MarkHorizontalPinExit(p);
            break;
          case 'v':
            grid.MarkVerticalPinExit(p);
            break;
          case 'T':
            grid.MarkTarget(p);
            break;
          case 'S':
            m_start = p;
            break;
          default:
            break;
        }
      }
  }

  // Seeds at the start, searches toward the targets and reads the path to
  // end, all as cells.
  std::vector<CPoint> Route(CRouteGrid& grid, CPoint start, CPoint end) {
    grid.SetStart(start, FALSE);
    grid.Search(&end);
    std::vector<CPoint> path;
    grid.GetPath(end, path);
    for (CPoint& p : path) p = CellOf(p);
    return path;
  }

  void SetRouterCosts(int corner, int cross, int xStep, int yStep, int ortho, int maxCorners) {
    CPreferences& prefs = m_shell.Preferences();
    prefs.CornerCost = corner;
    prefs.CrossPathCost = cross;
    prefs.XStepCost = xStep;
    prefs.YStepCost = yStep;
    prefs.OrthoPinConnectCost = ortho;
    prefs.MaxCorners = maxCorners;
  }

  RouterShell m_shell;
  CShellServices* m_previous = nullptr;
  CPoint m_start;
};

inline std::string PathText(const std::vector<CPoint>& path) {
  std::string text;
  for (const CPoint& p : path) text += "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
  return text;
}
