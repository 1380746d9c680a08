// Data this program offers to a drag: blocks by format, handed to the
// window system as bytes under the formats' mime types.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/CmdTarget.h"
#include "platform/ui/OleDataObject.h"

class COleDropSource;

class COleDataSource : public CCmdTarget {
  DECLARE_DYNAMIC(COleDataSource)

 public:
  COleDataSource();
  ~COleDataSource() override;

  // Takes the block (it is freed here); a second block of one format
  // replaces the first.
  void CacheGlobalData(CLIPFORMAT cfFormat, HGLOBAL hGlobal, FORMATETC* lpFormatEtc = nullptr);
  void CacheData(CLIPFORMAT cfFormat, const std::vector<BYTE>& data);
  void Empty();
  const std::vector<CClipboardService::Item>& GetItems() const { return m_items; }

  // Runs the drag until the drop; answers the effect the target chose
  // (DROPEFFECT_NONE when none took it). With lpRectStartDrag (screen
  // pixels) the drag begins only once the pointer leaves the rectangle
  // with the button held; released inside, nothing is dragged.
  DROPEFFECT DoDragDrop(DWORD dwEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK,
                        LPCRECT lpRectStartDrag = nullptr, COleDropSource* pDropSource = nullptr);

 private:
  std::vector<CClipboardService::Item> m_items;
};

// Tests: the next drags end with what answer returns (it may drop the
// source on a window with VlSimulateDrop) instead of the window system's
// drag. Null restores the real drag.
void VlSetDragAnswer(std::function<DROPEFFECT(COleDataSource& source, DWORD allowed)> answer);
