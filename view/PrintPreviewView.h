// The editor's print preview: the window layer's preview with the zoom
// commands stepping whole pages, middle and full, and zoomed out a
// vertical bar over the job's whole page range.
#pragma once

#include "platform/ui/PreviewView.h"

class CPrintPreviewView : public CPreviewView {
  DECLARE_DYNCREATE(CPrintPreviewView)

 public:
  CPrintPreviewView() = default;

  void SetZoomState(UINT nNewState, UINT nPage, CPoint point) override;
  // Zoomed out: the vertical bar spans the first to the last page, and
  // shows not at all for a range a scroll bar cannot hold.
  void PositionScrollbars() override;

  afx_msg void OnZoomIn();
  afx_msg void OnZoomOut();

 protected:
  DECLARE_MESSAGE_MAP()
};
