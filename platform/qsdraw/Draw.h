// Draw context: draws in design (logical) units on a device context with
// the colours of a draw setting, and answers whether figures fall inside
// its clip rectangle. Neither the DC nor the setting is owned.
//
// XOR mode draws with R2_XORPEN and a pen colour of (colour XOR reference),
// where the reference is the setting's colour id 0 (the background), so
// that an object drawn over the background shows its own colour and a
// second drawing restores the picture. In no-colour (black-and-white) mode
// pens, brushes and text are black, and the XOR reference is white paper.
#pragma once

#include <memory>

#include "platform/mfc/Geometry.h"
#include "platform/mfc/String.h"
#include "platform/qsdraw/DrawSetting.h"

class CDC;
class CPen;
class CBrush;
class CFont;

class CDraw {
 public:
  CDraw();
  // Ends the drawing (EndDraw) if that was not done.
  virtual ~CDraw();
  CDraw(const CDraw&) = delete;
  CDraw& operator=(const CDraw&) = delete;

  // Starts drawing on dc; a drawing still running is ended first.
  virtual void InitDraw(CDC* dc, CDrawSetting* setting);
  // Gives the DC back its pen, brush, font, text colour and raster
  // operation of InitDraw, and forgets it. Safe to call more than once.
  virtual void EndDraw();
  virtual int SetPolyFillMode(int mode);
  virtual void MoveTo(int x, int y);
  virtual void MoveTo(const POINT& p) { MoveTo(p.x, p.y); }
  virtual void LineTo(int x, int y);
  virtual void LineTo(const POINT& p) { LineTo(p.x, p.y); }
  virtual void Line(int x1, int y1, int x2, int y2);
  // Figures use the selected pen and brush.
  virtual void Rectangle(int x1, int y1, int x2, int y2);
  virtual void Rectangle(const RECT& r) { Rectangle(r.left, r.top, r.right, r.bottom); }
  virtual void Polyline(const POINT* points, int count);
  virtual void Polygon(const POINT* points, int count);
  virtual void Ellipse(int x1, int y1, int x2, int y2);
  virtual BOOL TextOut(int x, int y, const CString& text);
  virtual void Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  virtual void Arc(const RECT& box, const POINT& start, const POINT& end);
  virtual void Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
  virtual void Pie(const RECT& box, const POINT& start, const POINT& end);
  virtual void SetNoColor(BOOL noColor) { m_bNoColor = noColor; }
  virtual BOOL IsNoColor() const { return m_bNoColor; }
  virtual void FillRect(const RECT& rect, COLORREF color);
  // Sets the raster operation; answers the previous one (0 without a DC).
  virtual int SetDrawMode(int rop2);
  virtual COLORREF SetTextColor(COLORREF color);
  virtual void SelectPen(int style, int width, COLORREF color);
  virtual void SelectBrush(COLORREF color);
  // Answers the font selected before.
  virtual CFont* SelectFont(CFont* font);
  // Takes the DC's clip box (logical units, normalised) as clip rectangle.
  virtual void CheckClipBox();
  virtual void SetClipRect(const CRect& rect);
  // Empty until CheckClipBox or SetClipRect; until then everything counts
  // as visible.
  virtual CRect GetClipRect() const { return m_clip; }
  // Visibility tests against the clip rectangle, borders included.
  virtual BOOL LineVisible(int x1, int y1, int x2, int y2) const;
  virtual BOOL PolyLineVisible(const POINT* points, int count) const;
  // The arc's circle box (x1, y1)-(x2, y2) reaches the clip rectangle.
  virtual BOOL ArcVisible(int x1, int y1, int x2, int y2) const;
  // Nonzero when the rectangle's outline lies partly in the clip rectangle:
  // FALSE when the rectangle is wholly outside it, and also when the clip
  // rectangle lies wholly inside the rectangle's interior.
  virtual BOOL RectVisible(int x1, int y1, int x2, int y2) const;
  // Nonzero when the rectangle's area, outline or inside, meets the clip
  // rectangle.
  virtual BOOL RectInnerVisible(int x1, int y1, int x2, int y2) const;
  virtual CDC* GetDC() const { return m_pDC; }
  // Answers the previous DC. The DC's saved state stays with the old one.
  virtual CDC* SetDC(CDC* dc);
  virtual CDrawSetting* GetDrawSetting() const { return m_pSetting; }
  virtual CDrawSetting* SetDrawSetting(CDrawSetting* setting);
  virtual BOOL IsXorMode() const { return m_bXorMode; }
  // Answers the previous state. Reselects the current pen and brush so
  // that they follow the mode.
  virtual BOOL SetXorMode(BOOL xorMode);

  // The colour that a pen of `color` is really made with in the current
  // mode (no colour, XOR).
  COLORREF GetDeviceColor(COLORREF color) const;

 private:
  void ApplyPen();
  void SaveState();
  void RestoreSaved();
  void ApplyBrush();
  COLORREF XorReference() const;

  CDC* m_pDC = nullptr;
  CDrawSetting* m_pSetting = nullptr;
  BOOL m_bXorMode = FALSE;
  BOOL m_bNoColor = FALSE;
  CRect m_clip;
  bool m_bClipSet = false;

  // What the caller asked for, so that a mode change can reselect it.
  bool m_bPenChosen = false;
  int m_penStyle = 0;
  int m_penWidth = 0;
  COLORREF m_penColor = 0;
  bool m_bBrushChosen = false;
  COLORREF m_brushColor = 0;

  std::unique_ptr<CPen> m_pen;
  std::unique_ptr<CBrush> m_brush;

  // The DC's state at InitDraw, given back by EndDraw.
  struct SavedState;
  std::unique_ptr<SavedState> m_saved;
  int m_ropBeforeXor = 0;
};
