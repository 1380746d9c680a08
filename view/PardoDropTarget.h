// The editing view's drop target: sheets dragged from the design hierarchy
// float in the view as a copy of their sheet symbol and are placed where
// they are dropped.
#pragma once

#include "platform/ui/OleDropTarget.h"

class CPardoView;
class CSheet;

class CPardoDropTarget : public COleDropTarget {
  DECLARE_DYNAMIC(CPardoDropTarget)

 public:
  // Pixels along the client area's edge where nothing is dropped.
  static constexpr int kBorder = 10;

  DROPEFFECT OnDragEnter(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  DROPEFFECT OnDragOver(CWnd* pWnd, COleDataObject* pDataObject, DWORD dwKeyState, CPoint point) override;
  void OnDragLeave(CWnd* pWnd) override;
  BOOL OnDrop(CWnd* pWnd, COleDataObject* pDataObject, DROPEFFECT dropEffect, CPoint point) override;

  // Whether the data carries a sheet or the plain drag format.
  static BOOL IsOffered(const COleDataObject* data);
  // A move of the dragged sheet into the view would take the view's own
  // sheet (or the sheet above it) away: the sheet is in the view's
  // hierarchy, is the view's sheet, or lies above it.
  static BOOL IsMoveRefused(const CSheet* viewSheet, const CSheet* dragged);

 private:
  // COPY, or with Shift alone MOVE unless that is refused.
  static DROPEFFECT EffectFor(CPardoView* view, const COleDataObject* data, DWORD keys);
};
