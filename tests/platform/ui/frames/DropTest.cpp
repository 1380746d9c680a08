/*
 * Sends simulated drags and file drops at a small window tree and checks what the receiving window
 * is told. A recording target turns each callback into one line of text, so a case compares a
 * whole drag, order included, with a list of strings. A second window class answers the file-drop
 * message and keeps the names and the point it read from the handle. The drops mostly aim at a
 * child window that is not registered itself, so the parent has to be found and the point
 * converted to the parent's client coordinates.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FrameFixture.h"
#include "platform/ui/OleDataSource.h"
#include "platform/ui/OleDropTarget.h"

namespace {

// Notes what the drag told it; answers as set.
class CNotingTarget : public COleDropTarget {
 public:
  DROPEFFECT OnDragEnter(CWnd* w, COleDataObject* data, DWORD keys, CPoint pt) override {
    notes.push_back("enter " + Describe(data, keys, pt));
    return answer;
  }
  DROPEFFECT OnDragOver(CWnd* w, COleDataObject* data, DWORD keys, CPoint pt) override {
    notes.push_back("over " + Describe(data, keys, pt));
    return answer;
  }
  void OnDragLeave(CWnd*) override { notes.push_back("leave"); }
  // OnDrop is given no key state, so its note passes 0 and reads "keys 0" whatever was held during
  // the drag.
  BOOL OnDrop(CWnd* w, COleDataObject* data, DROPEFFECT effect, CPoint pt) override {
    notes.push_back("drop " + std::to_string(effect) + " " + Describe(data, 0, pt));
    return TRUE;
  }
  // Gives "x,y keys k", then the data in brackets if the source has this format, then " local" if
  // the drag began in this program.
  std::string Describe(COleDataObject* data, DWORD keys, CPoint pt) {
    std::string s = std::to_string(pt.x) + "," + std::to_string(pt.y) + " keys " + std::to_string(keys);
    HGLOBAL h = data->GetGlobalData(format);
    if (h) {
      std::vector<BYTE> b = VlGlobalBytes(h);
      s += " [" + std::string(b.begin(), b.end()) + "]";
      // Each call gets its own block to free; the bytes are already copied into b and s by now.
      GlobalFree(h);
    }
    if (data->IsFromThisProgram())
      s += " local";
    return s;
  }
  DROPEFFECT answer = DROPEFFECT_COPY;
  CLIPFORMAT format = 0;
  std::vector<std::string> notes;
};

class CFileWindow : public CWnd {
 public:
  // Reads all it needs but leaves out DragFinish; the test then asks the same handle again after
  // the message has returned.
  afx_msg void OnDropFiles(HDROP drop) {
    last = drop;
    // Index 0xFFFFFFFF asks for the number of files instead of a name.
    UINT n = DragQueryFile(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < n; ++i) {
      char buf[260];
      UINT len = DragQueryFile(drop, i, buf, sizeof buf);
      files.push_back(std::string(buf, len));
    }
    // Room for three characters and the terminator, so "/d/My designs/amp.QSSCH" comes back as
    // "/d/" with length 3.
    char tiny[4];
    if (n)
      cut = std::string(tiny, DragQueryFile(drop, 0, tiny, sizeof tiny));
    POINT pt;
    if (DragQueryPoint(drop, &pt))
      at = CPoint(pt.x, pt.y);
  }
  std::vector<std::string> files;
  std::string cut;
  // Starts at a point no test drops on, so a point that was never delivered shows up.
  CPoint at{-1, -1};
  HDROP last = nullptr;
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CFileWindow, CWnd)
  ON_WM_DROPFILES()
END_MESSAGE_MAP()

TEST_F(FrameTest, DragsReachTheRegisteredWindowWithDataKeysAndPoints) {
  CLIPFORMAT sheetFormat = CClipboardService::RegisterFormat("Vorlant sheet Drag format");
  CFileWindow top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "drop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  CWnd inner;
  // The child's client area starts at (50, 40) in the parent, so a drop at (10, 10) here must
  // reach the target as (60, 50).
  ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 40, 150, 140), &top, 7));
  vltest::Show(&top);
  CNotingTarget target;
  target.format = sheetFormat;
  ASSERT_TRUE(target.Register(&top));

  COleDataSource source;
  // Seven bytes are the text without its terminator, so the notes show exactly [sheet 3].
  source.CacheGlobalData(sheetFormat, VlGlobalFromBytes(reinterpret_cast<const BYTE*>("sheet 3"), 7));
  EXPECT_EQ(VlGlobalBlockCount(), 0u) << "the source took the block";

  struct Case {
    const char* name;
    DROPEFFECT answer;
    DROPEFFECT allowed;
    DWORD keys;
    DROPEFFECT result;
    std::vector<std::string> notes;
  };
  // Key numbers are sums of flags: MK_LBUTTON 1 plus MK_SHIFT 4 gives 5. In the last case the
  // target answers copy (1) but the source allows only move (2); nothing is left in common, so the
  // drag ends like a refusal, with enter and leave but no over or drop.
  const Case cases[] = {
      {"copy", DROPEFFECT_COPY, DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_LBUTTON, DROPEFFECT_COPY,
       {"enter 60,50 keys 1 [sheet 3] local", "over 60,50 keys 1 [sheet 3] local", "drop 1 60,50 keys 0 [sheet 3] local"}},
      {"move with Shift", DROPEFFECT_MOVE, DROPEFFECT_COPY | DROPEFFECT_MOVE, MK_LBUTTON | MK_SHIFT, DROPEFFECT_MOVE,
       {"enter 60,50 keys 5 [sheet 3] local", "over 60,50 keys 5 [sheet 3] local", "drop 2 60,50 keys 0 [sheet 3] local"}},
      {"refused", DROPEFFECT_NONE, DROPEFFECT_COPY, MK_LBUTTON, DROPEFFECT_NONE,
       {"enter 60,50 keys 1 [sheet 3] local", "leave"}},
      {"not allowed by the source", DROPEFFECT_COPY, DROPEFFECT_MOVE, MK_LBUTTON, DROPEFFECT_NONE,
       {"enter 60,50 keys 1 [sheet 3] local", "leave"}},
  };
  for (const Case& c : cases) {
    // One target serves all the cases, so the notes of the case before have to go first.
    target.notes.clear();
    target.answer = c.answer;
    // Dropped on the inner window: the outer one is registered, in its
    // client coordinates.
    EXPECT_EQ(VlSimulateDrop(&inner, source, CPoint(10, 10), c.keys, c.allowed), c.result) << c.name;
    EXPECT_EQ(target.notes, c.notes) << c.name;
  }
  // Through DoDragDrop, as a view starts a drag.
  target.answer = DROPEFFECT_COPY;
  // Takes the place of the user's mouse: DoDragDrop gets its effect from this function, which
  // drops straight on the registered window.
  VlSetDragAnswer([&](COleDataSource& s, DWORD allowed) { return VlSimulateDrop(&top, s, CPoint(5, 6), MK_LBUTTON, allowed); });
  EXPECT_EQ(source.DoDragDrop(DROPEFFECT_COPY), DROPEFFECT_COPY);
  // The answer function is still set and the target would still accept, so the refusal comes from
  // the source having no data.
  COleDataSource empty;
  EXPECT_EQ(empty.DoDragDrop(), DROPEFFECT_NONE);
  // The function refers to the local window top, so it must be taken back before the test ends.
  VlSetDragAnswer(nullptr);
  // A window gone is no target.
  target.Revoke();
  EXPECT_EQ(VlSimulateDrop(&inner, source, CPoint(10, 10), MK_LBUTTON), DROPEFFECT_NONE);
  top.DestroyWindow();
}

TEST_F(FrameTest, DroppedFilesReachTheWindowThatAcceptsThem) {
  CFileWindow top;
  ASSERT_TRUE(top.CreateEx(0, nullptr, "files", WS_OVERLAPPEDWINDOW, CRect(0, 0, 300, 200), nullptr, 0));
  CWnd inner;
  ASSERT_TRUE(inner.Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, CRect(50, 40, 150, 140), &top, 7));
  EXPECT_FALSE(VlSimulateFileDrop(&inner, {"/d/a.QSSCH"}, CPoint(1, 1))) << "nobody accepts files yet";
  top.DragAcceptFiles(TRUE);
  const std::vector<CString> paths = {"/d/My designs/amp.QSSCH", "/d/\xC3\xA9t\xC3\xA9.QSSCH"};
  ASSERT_TRUE(VlSimulateFileDrop(&inner, paths, CPoint(3, 4)));
  EXPECT_EQ(top.files, (std::vector<std::string>{"/d/My designs/amp.QSSCH", "/d/\xC3\xA9t\xC3\xA9.QSSCH"}));
  EXPECT_EQ(top.cut, "/d/");
  // The child's offset is added to the drop point: 50 + 3 and 40 + 4.
  EXPECT_EQ(top.at, CPoint(53, 44));
  // The handle is gone after the message, whether or not the handler
  // finished it.
  EXPECT_EQ(DragQueryFile(top.last, 0xFFFFFFFF, nullptr, 0), 0u);
  top.DestroyWindow();
}

}  // namespace
