// The picture of a copied selection: the view that shows the sheet draws
// its selection into an image at its zoom, handed over as PNG bytes.
#pragma once

#include <vector>

#include "sheet/StoreObject.h"

class CPardoView;

class CViewSelectionPicture : public CSelectionPictureSource {
 public:
  BOOL RenderSelectionPng(CWnd* window, std::vector<BYTE>& png) override;
  // The picture of the view's selection; FALSE for an empty one.
  static BOOL Render(CPardoView* view, std::vector<BYTE>& png);
};

// Installed while any editing view lives.
void AddSelectionPictureUser();
void RemoveSelectionPictureUser();
