// What a draw context draws with besides its device context: the colour
// table. Entry 0 is the background, the reference colour of XOR drawing.
#pragma once

#include "platform/qsdraw/ColorArray.h"

class CDrawSetting {
 public:
  CDrawSetting() = default;
  virtual ~CDrawSetting() = default;

  // Takes a copy of the table.
  void SetColors(const CColorArray& colors) { m_colors = colors; }
  const CColorArray& GetColors() const { return m_colors; }
  // Black for an id the table does not hold.
  COLORREF GetColorByID(int id) const;
  // Answers the previous colour (black when the id was missing, in which
  // case an entry is added so that a later restore finds it).
  COLORREF SetColorByID(int id, COLORREF color);

 private:
  CColorArray m_colors;
};
