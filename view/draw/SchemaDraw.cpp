/*
 * Draws sheet objects on a device context, either at once or collected into batches.
 * CSchemaDrawScope sets up a drawing: it loads the setting from the shell, starts the context with
 * it and makes the document current. A caller that batches picks a key with BeginBatch, hands over
 * primitives with AddToBatch and must end with FlushBatches, since nothing collected appears
 * before that. Grid dots, junction marks and dimmed text go straight to the device context.
 */
#include "view/draw/SchemaDraw.h"

#include <algorithm>
#include <cstdlib>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "platform/gdi/DC.h"

const CPreferences& CSchemaDrawSetting::GetPreferences() const {
  return m_pPreferences ? *m_pPreferences : Shell().Preferences();
}

void CSchemaDrawSetting::LoadFromShell() {
  SetColors(Shell().Colors());
  SetPreferences(&Shell().Preferences());
}

CSchemaDraw::~CSchemaDraw() {
  EndDraw();
  m_batches.clear();
}

const CPreferences& CSchemaDraw::GetPreferences() const {
  // The cast gives null for a missing setting as well as for a plain CDrawSetting, and both fall
  // back to the shell's preferences.
  if (auto* setting = dynamic_cast<const CSchemaDrawSetting*>(GetDrawSetting()))
    return setting->GetPreferences();
  return Shell().Preferences();
}

BOOL CSchemaDraw::TextOut(int x, int y, const CString& text) {
  return CDraw::TextOut(x, y, text);
}

COLORREF CSchemaDraw::SetTextColor(COLORREF color) {
  return CDraw::SetTextColor(color == 0xFFFFFFu ? 0xFFFFFEu : color);
}

BOOL CSchemaDraw::TextOutDimmed(int x, int y, const CString& text) {
  CDC* dc = GetDC();
  if (!dc) return FALSE;
  auto dim = [](BYTE c) {
    // The offset is cut toward zero: 0 becomes 90, 255 becomes 164 and 127 stays. As the result
    // remains the DC's text colour, a second call without resetting it would move 90 on to 116.
    return static_cast<BYTE>(c - static_cast<int>((c - 127) * 0.7142857142857143));
  };
  const COLORREF color = dc->GetTextColor();
  dc->SetTextColor(RGB(dim(GetRValue(color)), dim(GetGValue(color)), dim(GetBValue(color))));
  dc->TextOut(x, y, text);
  return TRUE;
}

void CSchemaDraw::DrawVisibleGrid() {
  CDC* dc = GetDC();
  if (!dc || m_bPrinting || dc->IsPrinting()) return;
  const int step = GetPreferences().VisualGridSize;
  if (step <= 0) return;
  CSize device(step, step);
  dc->LPtoDP(&device);
  if (std::abs(device.cx) < 8) return;

  CRect clip = GetClipRect();
  // The sizes are read as unsigned below, so a box with reversed edges would turn its negative
  // width or height into a huge number of dots.
  clip.NormalizeRect();
  const long long s = step;
  // Four extra columns, begun two steps early in the loop, cover the rounding at both edges: with
  // step 50, left 130 and width 400, twelve columns run from 50 to 600.
  const long long columns = static_cast<long long>(static_cast<unsigned>(clip.Width())) / s + 4;
  const long long rows = static_cast<long long>(static_cast<unsigned>(clip.Height())) / s + 4;
  // Snapped to the grid, truncating toward zero as the sheet's own grid.
  const long long x0 = ((clip.left + s / 2) / s) * s;
  const long long y0 = ((clip.top + s / 2) / s) * s;
  const COLORREF color =
      GetDrawSetting() ? GetDrawSetting()->GetColorByID(VL_COLOR_GRID) : RGB(255, 255, 255);
  for (long long i = 0; i < columns; ++i) {
    const long long x = x0 + (i - 2) * s;
    for (long long j = 0; j < rows; ++j) {
      const long long y = y0 + (j - 2) * s;
      dc->SetPixel(static_cast<int>(x), static_cast<int>(y), color);
    }
  }
}

void CSchemaDraw::DrawJunction(const CPoint& point, int kind, BOOL xorMode) {
  CDC* dc = GetDC();
  const CPreferences& prefs = GetPreferences();
  if (!dc || !prefs.AutoJunctionPlacement) return;
  int half = 0;
  // Integer arithmetic: bus width 30 with wire width 10 gives a half side of 22, while a plain
  // mark at wire width 10 gives 7 and is raised to 10.
  if (kind == kBusJunction)
    half = std::max(std::max(prefs.WireWidth, prefs.BusWidth) * 3 / 4, 15);
  else
    half = std::max(prefs.WireWidth * 3 / 4, 10);
  const COLORREF color =
      GetDrawSetting() ? GetDrawSetting()->GetColorByID(VL_COLOR_JUNCTION) : RGB(0, 255, 0);
  const int x1 = point.x - half, y1 = point.y - half;
  const int x2 = point.x + half, y2 = point.y + half;
  if (!RectVisible(x1, y1, x2, y2)) return;

  const bool useXor = xorMode && !(dc->IsPrinting() && IsNoColor());
  // The mode before is given back, so a caller already drawing in XOR keeps
  // drawing in XOR.
  const BOOL xorBefore = useXor ? SetXorMode(TRUE) : IsXorMode();
  SelectPen(PS_SOLID, 1, color);
  SelectBrush(color);
  dc->Rectangle(x1, y1, x2, y2);
  if (useXor) SetXorMode(xorBefore);
}

BOOL CSchemaDraw::IsTooSmall(const CRect& rect) const {
  CDC* dc = GetDC();
  if (m_bPrinting || !dc) return FALSE;
  CSize device(rect.Width(), rect.Height());
  dc->LPtoDP(&device);
  return std::abs(device.cx) < 4 || std::abs(device.cy) < 4;
}

void CSchemaDraw::BeginBatch(int penStyle, int lineWidth, COLORREF lineColor, int rop2,
                             COLORREF background) {
  for (const auto& batch : m_batches) {
    if (batch->HasKey(penStyle, lineWidth, lineColor, rop2, background)) {
      m_pCurrentBatch = batch.get();
      return;
    }
  }
  m_batches.push_back(
      std::make_unique<CDrawBatch>(penStyle, lineWidth, lineColor, rop2, background));
  // This pointer survives growth of the vector, because each batch is a separate heap object.
  m_pCurrentBatch = m_batches.back().get();
}

void CSchemaDraw::AddToBatch(std::unique_ptr<CDrawObject> object) {
  if (!object) return;
  if (!m_pCurrentBatch) {
    object->Draw(*this, 0);
    return;
  }
  m_pCurrentBatch->m_objects.push_back(std::move(object));
}

void CSchemaDraw::FlushBatches() {
  // Without a current batch AddToBatch draws at once, so primitives handed over by the objects
  // drawn below are not collected again.
  m_pCurrentBatch = nullptr;
  // Taken out first, so that nothing drawn below can add to a list that is
  // being walked.
  std::vector<std::unique_ptr<CDrawBatch>> batches = std::move(m_batches);
  m_batches.clear();
  // The stable sort keeps batches of equal raster operation in the order they were begun, so later
  // ones still cover earlier ones. R2_XORPEN (7), R2_MASKPEN (9) and R2_COPYPEN (13) are drawn as
  // 13, 7, 9.
  std::stable_sort(batches.begin(), batches.end(), [](const auto& a, const auto& b) {
    const bool aCopy = a->m_rop2 == R2_COPYPEN;
    const bool bCopy = b->m_rop2 == R2_COPYPEN;
    if (aCopy != bCopy) return aCopy;
    return !aCopy && a->m_rop2 < b->m_rop2;
  });
  CDC* dc = GetDC();
  CDrawSetting* setting = GetDrawSetting();
  for (const auto& batch : batches) {
    const int ropBefore = dc ? dc->SetROP2(batch->m_rop2) : 0;
    const COLORREF backgroundBefore =
        setting ? setting->SetColorByID(VL_COLOR_BACKGROUND, batch->m_background) : 0;
    for (const auto& object : batch->m_objects) object->Draw(*this, 0);
    batch->m_objects.clear();
    if (dc && ropBefore) dc->SetROP2(ropBefore);
    if (setting) setting->SetColorByID(VL_COLOR_BACKGROUND, backgroundBefore);
  }
}

CSchemaDrawScope::CSchemaDrawScope(CDC* dc, CPardoDoc* document) {
  m_setting.LoadFromShell();
  m_draw.InitDraw(dc, &m_setting);
  m_draw.CheckClipBox();
  m_document.emplace(document);
}

CSchemaDrawScope::~CSchemaDrawScope() {
  // The previous document comes back before the drawing is ended; the destructor of m_draw then
  // calls EndDraw once more.
  m_document.reset();
  m_draw.EndDraw();
}
