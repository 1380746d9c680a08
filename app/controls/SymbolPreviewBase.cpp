/*
 * Fits a set of design objects into an owner-drawn button and draws them there. DrawItem paints
 * the background, asks ObjectsBox for the joint box, lets PrepareDC map that box onto the control
 * and then draws parts and primitives through one CSchemaDraw. PrepareDC takes its scale from
 * ComputeScale, and both must agree on 500 design units to the inch. The object lists hold bare
 * pointers, so the objects have to outlive their display here.
 */
#include "app/controls/SymbolPreviewBase.h"

#include <climits>
#include <cstdlib>

#include "app/services/ShellServices.h"
#include "model/SchemaPart.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/qsdraw/ColorArray.h"
#include "platform/qsdraw/DrawObject.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_DYNAMIC(CSymbolPreviewBase, CButton)

BEGIN_MESSAGE_MAP(CSymbolPreviewBase, CButton)
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

COLORREF PreviewBackgroundColor() {
  const CColorInfo* info = Shell().Colors().GetColorByID(0);
  // White stands in when the colour table has no entry 0.
  return info != nullptr ? info->GetColor() : RGB(255, 255, 255);
}

void CSymbolPreviewBase::SetObjects(const CObArray& objects) {
  m_objects.RemoveAll();
  m_objects.InsertAt(0, &objects);
}

void CSymbolPreviewBase::SetDrawObjects(const CObArray& drawObjects) {
  m_drawObjects.RemoveAll();
  m_drawObjects.InsertAt(0, &drawObjects);
}

// Switches the button to owner-draw as it is attached, so a plain button from a dialog template
// also reaches DrawItem.
void CSymbolPreviewBase::PreSubclassWindow() {
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW);
}

BOOL CSymbolPreviewBase::OnEraseBkgnd(CDC* pDC) {
  if (pDC == nullptr) return FALSE;
  CRect client;
  GetClientRect(&client);
  pDC->FillSolidRect(&client, PreviewBackgroundColor());
  return TRUE;
}

// A larger result means a smaller drawing, since PrepareDC divides by it. The axis that needs more
// shrinking wins: 1000 x 500 units at 96 dpi in 100 x 100 pixels give 1000 * 96 / 500 = 192 across
// and 96 down, so 192. PrepareDC then maps 500 units to 9600 / 192 = 50 pixels, and the 1000 units
// fill the width.
int CSymbolPreviewBase::ComputeScale(int x1, int y1, int x2, int y2, CDC* dc, int width,
                                     int height) {
  // 64-bit: a box across the whole coordinate range times the resolution
  // does not fit 32 bits.
  const long long dpiX = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSX) : 96;
  const long long dpiY = dc != nullptr ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  long long scale = 1500;
  if (width > 0) scale = std::llabs(static_cast<long long>(x1) - x2) * dpiX / (5LL * width);
  if (height > 0) {
    const long long sy = std::llabs(static_cast<long long>(y1) - y2) * dpiY / (5LL * height);
    if (sy > scale) scale = sy;
  }
  // A box without extent gives 0 here; the lower limit also keeps PrepareDC from dividing by zero.
  if (scale < 6) scale = 6;
  if (scale > 1500) scale = 1500;
  return static_cast<int>(scale);
}

CVlRect CSymbolPreviewBase::GetObjectsRect() {
  // Starting inverted lets the first box replace all four limits.
  int minX = INT_MAX, minY = INT_MAX, maxX = INT_MIN, maxY = INT_MIN;
  for (INT_PTR i = 0; i < m_objects.GetSize(); ++i) {
    auto* part = static_cast<CSchemaPart*>(m_objects[i]);
    if (part == nullptr) continue;
    CVlRect box = part->GetBoundingRect();
    box.Normalize();
    if (box.MinX() < minX) minX = box.MinX();
    if (box.MinY() < minY) minY = box.MinY();
    if (box.MaxX() > maxX) maxX = box.MaxX();
    if (box.MaxY() > maxY) maxY = box.MaxY();
  }
  return CVlRect(minX, minY, maxX, maxY);
}

BOOL CSymbolPreviewBase::ObjectsBox(CVlRect& box) {
  box = GetObjectsRect();
  // Must be tested before Normalize, which would turn the inverted rectangle into a valid one
  // spanning the whole int range.
  if (box.GetPoint(0).x > box.GetPoint(2).x || box.GetPoint(0).y > box.GetPoint(2).y)
    return FALSE;
  box.Normalize();
  return TRUE;
}

void CSymbolPreviewBase::PrepareDC(CDC* dc, int width, int height) {
  CVlRect box;
  if (dc == nullptr || !ObjectsBox(box)) return;
  const int x0 = box.MinX(), y0 = box.MinY(), x2 = box.MaxX(), y2 = box.MaxY();
  const int scale = ComputeScale(x0, y0, x2, y2, dc, width, height);
  dc->SetBkMode(OPAQUE);
  dc->SetMapMode(MM_ISOTROPIC);
  // In MM_ISOTROPIC the window extent has to be set before the viewport extent, because GDI
  // adjusts the viewport to it.
  dc->SetWindowExt(500, 500);
  // The negative height makes y grow upwards, as in the design, so the box's top is its largest y.
  dc->SetViewportExt(dc->GetDeviceCaps(LOGPIXELSX) * 100 / scale,
                     -(dc->GetDeviceCaps(LOGPIXELSY) * 100 / scale));
  // A provisional origin: DPtoLP needs one to express the control's area in design units. The
  // final origin below shifts it by the distance between the two centres. With a box from 0 to
  // 1000 and a client area from 0 to 2000, x becomes 0 + (500 - 1000) = -500, leaving 500 units
  // free on each side.
  dc->SetWindowOrg(x0, y2);
  dc->SetBkColor(PreviewBackgroundColor());
  CRect client(0, 0, width, height);
  dc->DPtoLP(&client);
  client.NormalizeRect();
  // The box's centre on the control's centre; halves computed in 64 bits
  // so coordinates near the range's ends do not overflow.
  const long long boxX = (static_cast<long long>(x0) + x2 + 1) / 2;
  const long long boxY = (static_cast<long long>(y0) + y2 + 1) / 2;
  const long long clientX = (static_cast<long long>(client.left) + client.right + 1) / 2;
  const long long clientY = (static_cast<long long>(client.top) + client.bottom + 1) / 2;
  dc->SetWindowOrg(static_cast<int>(x0 + (boxX - clientX)), static_cast<int>(y2 + (boxY - clientY)));
}

void CSymbolPreviewBase::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = item != nullptr ? VlOwnerDrawDC(item->hDC) : nullptr;
  if (dc == nullptr) return;
  CRect rect(item->rcItem);
  dc->FillSolidRect(&rect, PreviewBackgroundColor());
  if (m_objects.IsEmpty() && m_drawObjects.IsEmpty()) return;
  if (item->itemAction != ODA_DRAWENTIRE) return;
  // Primitives alone have no box to fit: the background is all there is.
  CVlRect box;
  if (!ObjectsBox(box)) return;
  // PrepareDC changes the mapping, origin and background of a DC that belongs to the caller, hence
  // the save and restore.
  const int saved = dc->SaveDC();
  PrepareDC(dc, rect.Width(), rect.Height());
  CSchemaDrawSetting setting;
  setting.LoadFromShell();
  CSchemaDraw draw;
  draw.InitDraw(dc, &setting);
  draw.SetClipRect(CRect(box.MinX(), box.MaxY(), box.MaxX(), box.MinY()));
  for (INT_PTR i = 0; i < m_objects.GetSize(); ++i)
    if (auto* part = static_cast<CSchemaPart*>(m_objects[i])) part->Draw(&draw, 0);
  for (INT_PTR i = 0; i < m_drawObjects.GetSize(); ++i)
    if (auto* object = static_cast<CDrawObject*>(m_drawObjects[i])) object->Draw(draw, 0);
  draw.EndDraw();
  dc->RestoreDC(saved);
}
