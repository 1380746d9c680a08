// The editor's print preview: the window layer's preview with the zoom
// stepping of the editor (whole pages, middle, full), a click on a page
// stepping through the three and centring on the clicked point.
#pragma once

#include "platform/ui/PreviewView.h"

class CPrintPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CPrintPreviewView)

 public:
  CPrintPreviewView() = default;

  // nPage: the shown page (0 or 1) the zoom centres on; point: the point
  // of that page, relative to its top-left corner, to centre on.
  void SetZoomState(UINT nNewState, UINT nPage, CPoint point) override;

  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();

 protected:
  afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
  DECLARE_MESSAGE_MAP()

 private:
  // Zoomed out: the vertical bar spans the page range unless it passes
  // what a scroll bar holds.
  void ShowPageRangeBar();
};
