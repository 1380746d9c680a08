/*
 * Reads and replaces colours by id in the setting's own table; a caller restores a colour by
 * passing back what SetColorByID answered.
 */
#include "platform/qsdraw/DrawSetting.h"

COLORREF CDrawSetting::GetColorByID(int id) const {
  const CColorInfo* info = m_colors.GetColorByID(id);
  return info ? info->GetColor() : RGB(0, 0, 0);
}

COLORREF CDrawSetting::SetColorByID(int id, COLORREF color) {
  CColorInfo* info = m_colors.GetColorByID(id);
  if (!info) {
    m_colors.Add(CColorInfo(id, CString(), color));
    return RGB(0, 0, 0);
  }
  const COLORREF previous = info->GetColor();
  info->SetColor(color);
  return previous;
}
