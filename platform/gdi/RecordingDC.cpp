/*
 * Keeps drawing calls as a list of names and integers, and runs such a list against another DC.
 * The constructor sets up two devices; the output one holds the recording flag and the list, which
 * GetRecords, ClearRecords and Close reach through m_hDC. Play is static and needs only the list,
 * so records can outlive the DC that made them. It checks the argument count of a record before
 * running it: five operations that need a pen, brush or font are built by hand, the others go
 * through a table keyed by name.
 */
#include "platform/gdi/RecordingDC.h"

#include <cstring>
#include <functional>
#include <map>
#include <string>

#include "platform/gdi/GdiDevice.h"

IMPLEMENT_DYNAMIC(CRecordingDC, CDC)

CRecordingDC::CRecordingDC() {
  auto out = vlgdi::MakeDevice(VL_MEASURE_DPI, VL_MEASURE_DPI, 1920, 1080, false, 0);
  out->recording = true;
  // Only the output device gets the recording flag. This one has the same resolution and size, so
  // its answers fit the surface being recorded.
  auto attr = vlgdi::MakeDevice(VL_MEASURE_DPI, VL_MEASURE_DPI, 1920, 1080, false, 0);
  m_hDC = out.get();
  m_hAttribDC = attr.get();
  Own(std::move(out));
  Own(std::move(attr));
}

const std::vector<GdiRecord>& CRecordingDC::GetRecords() const {
  // A reference needs something to refer to when there is no device, hence one shared empty list.
  // Otherwise the caller sees the device's own vector, which ClearRecords or Close changes under
  // it; copy it to keep a snapshot.
  static const std::vector<GdiRecord> none;
  return m_hDC ? m_hDC->records : none;
}

void CRecordingDC::ClearRecords() {
  if (m_hDC) m_hDC->records.clear();
}

std::vector<GdiRecord> CRecordingDC::Close() {
  if (m_hDC == nullptr) return {};
  m_hDC->recording = false;
  // Moved rather than copied, so the device's list is empty afterwards and a second Close returns
  // no records.
  return std::move(m_hDC->records);
}

BOOL CRecordingDC::Play(CDC& dc, const std::vector<GdiRecord>& records) {
  // As a metafile's playback: the target's state is the same afterwards.
  struct Restore {
    CDC& dc;
    int level;
    // Runs on every way out, the early FALSE returns included. The level is the one SaveDC gave
    // before the first record, so it also covers saves the records made and did not restore.
    ~Restore() { dc.RestoreDC(level); }
  } restore{dc, dc.SaveDC()};
  // Objects selected during playback live until it ends.
  std::vector<std::unique_ptr<CGdiObject>> objects;
  using Args = std::vector<LONG>;
  struct Op {
    size_t arity;  // 0: any even count of at least 4 (point lists)
    // May index its arguments unchecked, because the loop below compares their number with arity
    // first.
    std::function<void(CDC&, const Args&, const CString&)> run;
  };
  auto points = [](const Args& a) {
    // Pairs up x and y: {0, 0, 10, 5} becomes (0, 0) and (10, 5). Half of an odd count would round
    // down, but the arity check refuses odd counts before this runs.
    std::vector<POINT> p(a.size() / 2);
    for (size_t i = 0; i < p.size(); ++i) p[i] = POINT{a[2 * i], a[2 * i + 1]};
    return p;
  };
  // Keys must match the recorded name exactly, case included. A new recorded operation needs an
  // entry here or a branch in the loop, or playback stops at it.
  const std::map<std::string, Op> ops = {
      {"SetMapMode", {1, [](CDC& d, const Args& a, const CString&) { d.SetMapMode(a[0]); }}},
      {"SetWindowOrg",
       {2, [](CDC& d, const Args& a, const CString&) { d.SetWindowOrg(a[0], a[1]); }}},
      {"SetWindowExt",
       {2, [](CDC& d, const Args& a, const CString&) { d.SetWindowExt(a[0], a[1]); }}},
      {"SetViewportOrg",
       {2, [](CDC& d, const Args& a, const CString&) { d.SetViewportOrg(a[0], a[1]); }}},
      {"SetViewportExt",
       {2, [](CDC& d, const Args& a, const CString&) { d.SetViewportExt(a[0], a[1]); }}},
      {"SetROP2", {1, [](CDC& d, const Args& a, const CString&) { d.SetROP2(a[0]); }}},
      {"SetTextColor",
       {1, [](CDC& d, const Args& a,
              const CString&) { d.SetTextColor(static_cast<COLORREF>(a[0])); }}},
      {"SetBkColor",
       {1,
        [](CDC& d, const Args& a, const CString&) { d.SetBkColor(static_cast<COLORREF>(a[0])); }}},
      {"SetBkMode", {1, [](CDC& d, const Args& a, const CString&) { d.SetBkMode(a[0]); }}},
      {"SetTextAlign",
       {1, [](CDC& d, const Args& a, const CString&) { d.SetTextAlign(static_cast<UINT>(a[0])); }}},
      {"SetPolyFillMode",
       {1, [](CDC& d, const Args& a, const CString&) { d.SetPolyFillMode(a[0]); }}},
      {"SetArcDirection",
       {1, [](CDC& d, const Args& a, const CString&) { d.SetArcDirection(a[0]); }}},
      {"SaveDC", {0, [](CDC& d, const Args&, const CString&) { d.SaveDC(); }}},
      {"RestoreDC", {1, [](CDC& d, const Args& a, const CString&) { d.RestoreDC(a[0]); }}},
      {"IntersectClipRect",
       {4, [](CDC& d, const Args& a,
              const CString&) { d.IntersectClipRect(a[0], a[1], a[2], a[3]); }}},
      {"ExcludeClipRect",
       {4,
        [](CDC& d, const Args& a, const CString&) { d.ExcludeClipRect(a[0], a[1], a[2], a[3]); }}},
      {"MoveTo", {2, [](CDC& d, const Args& a, const CString&) { d.MoveTo(a[0], a[1]); }}},
      {"LineTo", {2, [](CDC& d, const Args& a, const CString&) { d.LineTo(a[0], a[1]); }}},
      {"Polyline",
       {~size_t{0},
        [points](CDC& d, const Args& a, const CString&) {
          auto p = points(a);
          d.Polyline(p.data(), static_cast<int>(p.size()));
        }}},
      {"Polygon",
       {~size_t{0},
        [points](CDC& d, const Args& a, const CString&) {
          auto p = points(a);
          d.Polygon(p.data(), static_cast<int>(p.size()));
        }}},
      {"Rectangle",
       {4, [](CDC& d, const Args& a, const CString&) { d.Rectangle(a[0], a[1], a[2], a[3]); }}},
      {"Ellipse",
       {4, [](CDC& d, const Args& a, const CString&) { d.Ellipse(a[0], a[1], a[2], a[3]); }}},
      {"Arc",
       {8, [](CDC& d, const Args& a,
              const CString&) { d.Arc(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }}},
      {"Pie",
       {8, [](CDC& d, const Args& a,
              const CString&) { d.Pie(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }}},
      {"Chord",
       {8, [](CDC& d, const Args& a,
              const CString&) { d.Chord(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }}},
      {"SetPixel",
       {3, [](CDC& d, const Args& a,
              const CString&) { d.SetPixel(a[0], a[1], static_cast<COLORREF>(a[2])); }}},
      {"FillSolidRect",
       {5,
        [](CDC& d, const Args& a, const CString&) {
          const CRect r(a[0], a[1], a[2], a[3]);
          d.FillSolidRect(&r, static_cast<COLORREF>(a[4]));
        }}},
      {"InvertRect",
       {4,
        [](CDC& d, const Args& a, const CString&) {
          const CRect r(a[0], a[1], a[2], a[3]);
          d.InvertRect(&r);
        }}},
      {"DrawFocusRect",
       {4,
        [](CDC& d, const Args& a, const CString&) {
          const CRect r(a[0], a[1], a[2], a[3]);
          d.DrawFocusRect(&r);
        }}},
      {"TextOut", {2, [](CDC& d, const Args& a, const CString& t) { d.TextOut(a[0], a[1], t); }}},
      {"ExtTextOut",
       {7,
        [](CDC& d, const Args& a, const CString& t) {
          // The arguments are x, y and the options, then the rectangle. The null below passes no
          // character spacing, as the record has no place for it.
          const CRect r(a[3], a[4], a[5], a[6]);
          d.ExtTextOut(a[0], a[1], static_cast<UINT>(a[2]), &r, t, nullptr);
        }}},
      {"SelectClipRgn",
       {~size_t{1},
        [](CDC& d, const Args& a, const CString&) {
          // No arguments stand for a null region, which in GDI removes the clip; four are the box
          // of a rectangle. The arity check has already refused other counts.
          if (a.empty()) {
            d.SelectClipRgn(nullptr);
            return;
          }
          CRgn rgn;
          rgn.CreateRectRgn(a[0], a[1], a[2], a[3]);
          d.SelectClipRgn(&rgn);
        }}},
  };
  for (const GdiRecord& rec : records) {
    const std::string& name = rec.op.str();
    const Args& a = rec.args;
    // These stay out of the table because they build GDI objects from recorded values. A selected
    // object must outlive its own record, which a table function with a local object could not
    // offer.
    if (name == "SelectPen" || name == "SelectBrush" || name == "SelectFont" ||
        name == "FillRect" || name == "FrameRect") {
      // Exact counts: FillRect has four edges, a brush style and a colour, making 6, while
      // FrameRect has four edges and a colour, making 5. SelectFont has the 13 numbers of a
      // LOGFONT, its face being in the text.
      const size_t need = name == "SelectPen" || name == "SelectBrush" ? 3
                          : name == "SelectFont"                       ? 13
                          : name == "FillRect"                         ? 6
                                                                       : 5;
      if (a.size() != need) return FALSE;
      if (name == "SelectPen") {
        auto pen = std::make_unique<CPen>();
        if (!pen->CreatePen(a[0], a[1], static_cast<COLORREF>(a[2]))) return FALSE;
        dc.SelectObject(pen.get());
        // Moving the unique_ptr does not move the pen, so the pointer just selected stays valid,
        // even when the vector grows.
        objects.push_back(std::move(pen));
      } else if (name == "SelectBrush") {
        auto brush = std::make_unique<CBrush>();
        LOGBRUSH lb{static_cast<UINT>(a[0]), static_cast<COLORREF>(a[1]), a[2]};
        if (!brush->CreateBrushIndirect(&lb)) return FALSE;
        dc.SelectObject(brush.get());
        objects.push_back(std::move(brush));
      } else if (name == "SelectFont") {
        LOGFONT lf{};
        lf.lfHeight = a[0], lf.lfWidth = a[1], lf.lfEscapement = a[2], lf.lfOrientation = a[3];
        lf.lfWeight = a[4];
        // The byte fields keep only the low eight bits of the recorded LONG, so 300 would arrive
        // as 44.
        lf.lfItalic = static_cast<BYTE>(a[5]), lf.lfUnderline = static_cast<BYTE>(a[6]);
        lf.lfStrikeOut = static_cast<BYTE>(a[7]), lf.lfCharSet = static_cast<BYTE>(a[8]);
        lf.lfOutPrecision = static_cast<BYTE>(a[9]), lf.lfClipPrecision = static_cast<BYTE>(a[10]);
        lf.lfQuality = static_cast<BYTE>(a[11]), lf.lfPitchAndFamily = static_cast<BYTE>(a[12]);
        // Copies at most 31 bytes. The structure was zeroed above, so the last byte stays 0 and
        // ends even a face name that had to be cut.
        std::strncpy(lf.lfFaceName, rec.text.GetString(), LF_FACESIZE - 1);
        auto font = std::make_unique<CFont>();
        font->CreateFontIndirect(&lf);
        dc.SelectObject(font.get());
        objects.push_back(std::move(font));
      } else {
        const bool fill = name == "FillRect";
        // A local brush is enough here: it is passed to one call and not selected into the DC.
        CBrush brush;
        // Argument 4 is the style for FillRect but the colour for FrameRect, whose brush is always
        // solid. The hatch is 0 for both.
        LOGBRUSH lb{fill ? static_cast<UINT>(a[4]) : BS_SOLID,
                    static_cast<COLORREF>(fill ? a[5] : a[4]), 0};
        if (!brush.CreateBrushIndirect(&lb)) return FALSE;
        const CRect r(a[0], a[1], a[2], a[3]);
        if (fill)
          dc.FillRect(&r, &brush);
        else
          dc.FrameRect(&r, &brush);
      }
      continue;
    }
    auto it = ops.find(name);
    // An unknown name ends playback. What earlier records drew remains, while the saved state is
    // restored on return.
    if (it == ops.end()) return FALSE;
    // Two values at the top of the size_t range stand for rules, not counts: ~0 takes an even
    // count of at least 4, and ~1 takes none or four. Any other value is an exact count, 0
    // included, so SaveDC must come without arguments.
    const size_t arity = it->second.arity;
    const bool ok = arity == ~size_t{0}   ? a.size() >= 4 && a.size() % 2 == 0
                    : arity == ~size_t{1} ? a.empty() || a.size() == 4
                                          : a.size() == arity;
    if (!ok) return FALSE;
    it->second.run(dc, a, rec.text);
  }
  return TRUE;
}
