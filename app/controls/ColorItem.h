// One colour group of a colour preview: a colour of the colour table and
// the primitives drawn in it. The group owns its primitives.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/qsdraw/ColorArray.h"

class CDC;
class CPreviewLine;
class CPreviewPolygon;

class CColorItem : public CObject {
 public:
  CColorItem();
  explicit CColorItem(const CColorInfo& info);
  ~CColorItem() override;
  CColorItem(const CColorItem&) = delete;
  CColorItem& operator=(const CColorItem&) = delete;

  void AddPrimitive(std::unique_ptr<CPreviewLine> line);
  void AddPrimitive(std::unique_ptr<CPreviewPolygon> polygon);
  void DeleteAllPrimitives();
  int GetPrimitiveCount() const { return static_cast<int>(m_primitives.size()); }
  // Every primitive in order, in the group's colour.
  void Draw(CDC* dc);

  CColorInfo m_info;
  // For the Colors page: the colours being edited.
  BOOL m_bHasCurrentColors = FALSE;
  COLORREF m_currentColor = 0;
  BOOL m_bAllCurrentColors = FALSE;

 private:
  struct Primitive;
  std::vector<std::unique_ptr<Primitive>> m_primitives;
};
