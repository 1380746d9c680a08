// The window layer's costs: a message round trip, an XOR cross hair drawn
// and erased on a window's surface, a full repaint, posting, and a
// property sheet of nine template pages.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/gdi/ClientDC.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/DialogDriver.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/PropertySheet.h"
#include "platform/ui/TestDriver.h"
#include "platform/ui/Wnd.h"

namespace {

// One window, made on first use and kept, serves the message, drawing, repaint and posting
// benchmarks, so creating it stays out of their timed loops. Its ping handler returns its argument
// plus one, and its paint handler fills the update rectangle white. The property sheet benchmark
// uses none of this: it registers its own templates and builds fresh pages in each iteration.
class CBenchWnd : public CWnd {
 public:
  afx_msg LRESULT OnPing(WPARAM w, LPARAM) { return static_cast<LRESULT>(w + 1); }
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(&dc.m_ps.rcPaint, RGB(255, 255, 255));
  }
  DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CBenchWnd, CWnd)
ON_MESSAGE(WM_APP + 1, OnPing)
ON_WM_PAINT()
END_MESSAGE_MAP()

CBenchWnd& Window() {
  static CBenchWnd* wnd = [] {
    vltest::EnsureApplication();
    auto* w = new CBenchWnd;
    w->CreateEx(0, AfxRegisterWndClass(0), "bench", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 1600, 1000, nullptr, nullptr);
    // Handles the messages left by creation now, so that they do not fall into the first timed
    // loop.
    vltest::PumpUntilIdle();
    return w;
  }();
  return *wnd;
}

void SendMessageRoundTrip(benchmark::State& state) {
  CBenchWnd& wnd = Window();
  WPARAM n = 0;
  // Each reply is the next argument, so every send depends on the one before.
  for (auto _ : state) n = static_cast<WPARAM>(wnd.SendMessage(WM_APP + 1, n, 0));
  benchmark::DoNotOptimize(n);
}
BENCHMARK(SendMessageRoundTrip);

void XorCrossHair(benchmark::State& state) {
  CBenchWnd& wnd = Window();
  int x = 0;
  for (auto _ : state) {
    CClientDC dc(&wnd);
    dc.SetROP2(R2_NOT);
    // R2_NOT inverts the pixels, so the second pass over the same lines restores them; x must not
    // change between the passes.
    for (int pass = 0; pass < 2; ++pass) {
      dc.MoveTo(x, 0);
      dc.LineTo(x, 1000);
      dc.MoveTo(0, x % 1000);
      dc.LineTo(1600, x % 1000);
    }
    // Wraps at the window's width: 1596 + 7 = 1603 becomes 3.
    x = (x + 7) % 1600;
  }
}
BENCHMARK(XorCrossHair);

void FullRepaint(benchmark::State& state) {
  CBenchWnd& wnd = Window();
  for (auto _ : state) {
    wnd.Invalidate(FALSE);
    // Sends WM_PAINT directly instead of leaving it to the loop, so the paint ends within the
    // iteration.
    wnd.UpdateWindow();
  }
}
BENCHMARK(FullRepaint);

void PostAndPump(benchmark::State& state) {
  CBenchWnd& wnd = Window();
  for (auto _ : state) {
    for (int i = 0; i < 1000; ++i) wnd.PostMessage(WM_APP + 1, i, 0);
    vltest::PumpUntilIdle();
  }
  // Counts messages, not batches of 1,000.
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(PostAndPump);

constexpr UINT kBenchPage = 9701;

// Nine pages of fourteen controls each, as an options sheet has them.
void RegisterBenchPages() {
  for (UINT i = 0; i < 9; ++i) {
    VlDialogTemplate t;
    t.id = kBenchPage + i;
    t.caption = "Page";
    t.style = WS_CHILD | DS_CONTROL;
    t.cx = 250;
    t.cy = 180;
    for (int row = 0; row < 7; ++row) {
      const int y = 7 + 20 * row;
      t.items.push_back({"Static", IDC_STATIC, "&Value:", 7, y + 2, 60, 8, WS_VISIBLE});
      t.items.push_back({"Edit", 1100 + row, "", 70, y, 100, 12,
                         WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL});
    }
    VlRegisterDialogTemplate(t);
  }
}

// Opened, every page shown once (a page is made when it first shows), OK.
void PropertySheetOfNinePages(benchmark::State& state) {
  vltest::EnsureApplication();
  RegisterBenchPages();
  for (auto _ : state) {
    // Declared before the sheet, so the pages are destroyed after the sheet that was given their
    // raw pointers.
    std::vector<std::unique_ptr<CPropertyPage>> pages;
    CPropertySheet sheet("Options");
    for (UINT i = 0; i < 9; ++i) {
      pages.push_back(std::make_unique<CPropertyPage>(kBenchPage + i));
      sheet.AddPage(pages.back().get());
    }
    // Set up before DoModal, which blocks until the sheet closes. Page 0 shows on opening, so the
    // loop starts at 1.
    vltest::AnswerNextDialog([&](CDialog&) {
      for (int i = 1; i < 9; ++i) sheet.SetActivePage(i);
      sheet.PostMessage(WM_COMMAND, IDOK, 0);
    });
    benchmark::DoNotOptimize(sheet.DoModal());
  }
}
BENCHMARK(PropertySheetOfNinePages)->Unit(benchmark::kMillisecond);

}  // namespace
