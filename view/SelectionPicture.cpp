/*
 * Draws a view's selection into a memory bitmap and answers it as PNG bytes, which pass through a
 * temporary file because the image is saved by path and read back. One shared picture source is
 * installed for the first user, and the previous source returns after the last, so adds and
 * removes have to pair.
 */
#include "view/SelectionPicture.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "platform/gdi/MemoryDC.h"
#include "platform/mfc/String.h"
#include "sheet/Sheet.h"
#include "view/PardoView.h"
#include "view/ViewMath.h"

namespace {
CViewSelectionPicture g_picture;
int g_users = 0;
CSelectionPictureSource* g_previous = nullptr;

// A file of our own in the temporary folder, removed with the object.
class CScratchFile {
 public:
  CScratchFile() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir != nullptr && *dir ? dir : "/tmp") + "/vlselXXXXXX";
    // mkstemp rewrites the X's in place, hence the writable, NUL-terminated copy. On failure the
    // path stays empty.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const int fd = mkstemp(name.data());
    if (fd >= 0) {
      close(fd);
      m_path = name.data();
    }
  }
  ~CScratchFile() {
    if (!m_path.empty()) std::remove(m_path.c_str());
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
};
}  // namespace

BOOL CViewSelectionPicture::Render(CPardoView* view, std::vector<BYTE>& png) {
  png.clear();
  if (view == nullptr || view->GetSheet() == nullptr) return FALSE;
  CRect bounds;
  view->GetSelectionBounds(bounds);
  bounds.NormalizeRect();
  if (bounds.IsRectEmpty()) return FALSE;
  const int zoom = view->GetSheet()->GetZoom();
  const int pixelsPerInch = viewmath::ViewportExtent(VL_MEASURE_DPI, zoom);
  // 500 sheet units make an inch: 1000 units at 100 pixels per inch give 202 pixels, two of them
  // spare.
  const long long w = static_cast<long long>(bounds.Width()) * pixelsPerInch / 500 + 2;
  const long long h = static_cast<long long>(bounds.Height()) * pixelsPerInch / 500 + 2;
  // Pictures beyond a screenful of screens are not worth the memory.
  if (w <= 0 || h <= 0 || w > 8000 || h > 8000) return FALSE;
  CMemoryDC dc;
  if (!dc.Create(static_cast<int>(w), static_cast<int>(h))) return FALSE;
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(500, 500);
  // The negative extent makes y grow upwards, so the origin below takes bounds.bottom, the larger
  // y after NormalizeRect.
  dc.SetViewportExt(pixelsPerInch, -pixelsPerInch);
  dc.SetWindowOrg(bounds.left, bounds.bottom);
  view->DrawSelection(&dc, bounds);
  CScratchFile file;
  if (file.Path().empty() || !dc.SaveImagePng(CString(file.Path().c_str()))) return FALSE;
  // Declared after `file`, so the stream closes before the file is removed.
  std::ifstream in(file.Path(), std::ios::binary);
  png.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return png.empty() ? FALSE : TRUE;
}

BOOL CViewSelectionPicture::RenderSelectionPng(CWnd* window, std::vector<BYTE>& png) {
  auto* view = dynamic_cast<CPardoView*>(window);
  return Render(view, png);
}

void AddSelectionPictureUser() {
  if (g_users++ == 0) g_previous = SetSelectionPictureSource(&g_picture);
}

void RemoveSelectionPictureUser() {
  if (g_users > 0 && --g_users == 0) SetSelectionPictureSource(g_previous);
}
