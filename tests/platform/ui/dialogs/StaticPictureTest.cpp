// Statics showing bitmaps and icons, and bitmaps loaded from the image table.
#include <memory>
#include <vector>

#include "DialogFixture.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/MemoryDC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/ui/ResourceTables.h"

namespace dlgtest {
namespace {

// Shows bitmaps and icons in static controls and checks single pixels of the result, then loads a
// bitmap straight from the image table and copies it between device contexts. RegisterPictures has
// to run before either test uses the ids, since it supplies both the dialog template and the blue
// picture. PictureDialog hands over its pictures in OnInitDialog, and the test samples points
// inside and outside them once the dialog has painted.
constexpr UINT kPictureTemplate = 9480;
constexpr UINT kBluePicture = 9481;
constexpr int kBitmapStatic = 2001;
constexpr int kIconStatic = 2002;
constexpr int kEmptyStatic = 2003;

const char* const kBlueSvg =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
    "<rect width='20' height='10' fill='#0000ff'/></svg>";

void RegisterPictures() {
  // The table outlives a test and both tests call this, so the check prevents a second entry under
  // the same id.
  if (VlResources().FindImage(kBluePicture) == nullptr)
    VlResources().images.push_back({kBluePicture, kBlueSvg, nullptr});
  VlDialogTemplate d;
  d.id = kPictureTemplate;
  d.caption = "Pictures";
  d.style = DS_MODALFRAME | WS_POPUP | WS_CAPTION;
  d.cx = 160;
  d.cy = 80;
  const DWORD v = WS_VISIBLE;
  // The third static asks for a bitmap and never gets one, which is the empty case the test
  // samples.
  d.items = {
      {"Static", kBitmapStatic, "", 7, 7, 40, 30, v | SS_BITMAP},
      {"Static", kIconStatic, "", 60, 7, 40, 30, v | SS_ICON},
      {"Static", kEmptyStatic, "", 110, 7, 40, 30, v | SS_BITMAP},
      {"Button", IDOK, "OK", 100, 60, 50, 14, v | BS_DEFPUSHBUTTON},
  };
  VlRegisterDialogTemplate(d);
}

class PictureDialog : public CDialog {
 public:
  PictureDialog() : CDialog(kPictureTemplate) {}
  CStatic m_bitmap, m_icon;
  HGDIOBJ given = nullptr;
  LRESULT readBack = 0;
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // Ties the members to controls the template has made, so that the calls below reach them.
    m_bitmap.SubclassDlgItem(kBitmapStatic, this);
    m_icon.SubclassDlgItem(kIconStatic, this);
    // A red bitmap that is gone before the dialog paints: the static keeps
    // its own copy of the picture.
    {
      // 96 opaque red pixels, one for each of the 12 by 8 that CreateBitmap reads from the array.
      const std::vector<DWORD> red(12 * 8, 0xFFFF0000u);
      CBitmap bitmap;
      bitmap.CreateBitmap(12, 8, 1, 32, red.data());
      // Kept as a number for a later comparison. The bitmap it names is gone at the end of this
      // block, so it must not be used for drawing.
      given = bitmap.GetSafeHandle();
      // Setting a picture returns the previous one, and there is none yet.
      EXPECT_EQ(m_bitmap.SetBitmap(given), nullptr);
      readBack = m_bitmap.SendMessage(STM_GETIMAGE, IMAGE_BITMAP);
    }
    m_icon.SendMessage(STM_SETICON,
                       reinterpret_cast<WPARAM>(::LoadIcon(nullptr, MAKEINTRESOURCE(kBluePicture))));
    return TRUE;
  }
};

TEST_F(DialogTest, PictureStaticsShowTheirBitmapAndIcon) {
  RegisterPictures();
  PictureDialog dialog;
  DWORD bitmapPixel = 0, bitmapOutside = 0, iconPixel = 0, emptyPixel = 0, background = 0;
  HICON icon = nullptr;
  Run(dialog, [&](CDialog& d) {
    // Gives the dialog time to paint before pixels are read from it.
    vltest::PumpUntilIdle(300);
    const CRect b = vltest::ControlRect(d, kBitmapStatic);
    // Two pixels in lies within the 12 by 8 bitmap, while the next sample at 20, 20 is past it on
    // both axes, so a stretched or tiled picture would show there.
    bitmapPixel = vltest::GrabbedPixel(&d, b.left + 2, b.top + 2);
    bitmapOutside = vltest::GrabbedPixel(&d, b.left + 20, b.top + 20);
    const CRect i = vltest::ControlRect(d, kIconStatic);
    iconPixel = vltest::GrabbedPixel(&d, i.left + 5, i.top + 5);
    const CRect e = vltest::ControlRect(d, kEmptyStatic);
    emptyPixel = vltest::GrabbedPixel(&d, e.left + 2, e.top + 2);
    // A point in the corner, clear of the controls, serves as the reference for the dialog's own
    // colour.
    background = vltest::GrabbedPixel(&d, 2, 2);
    icon = reinterpret_cast<HICON>(dialog.m_icon.SendMessage(STM_GETICON));
    d.EndDialog(IDOK);
  });
  EXPECT_EQ(dialog.readBack, reinterpret_cast<LRESULT>(dialog.given));
  // Grabbed pixels read as red, green, blue from the high byte down, so red is 0xFF0000. RGB()
  // values, used in the next test, have red in the low byte.
  EXPECT_EQ(bitmapPixel, 0xFF0000u) << "the bitmap shows at the static's top left";
  EXPECT_EQ(bitmapOutside, background) << "at its own size";
  EXPECT_EQ(iconPixel, 0x0000FFu) << "the icon's picture shows";
  EXPECT_EQ(emptyPixel, background) << "a picture static without a picture is empty";
  // Loading the same id again gives the same handle, which makes this comparison possible.
  EXPECT_EQ(icon, ::LoadIcon(nullptr, MAKEINTRESOURCE(kBluePicture)));
}

TEST(LoadBitmap, DrawsTheTablesPictureAtItsOwnSize) {
  vltest::EnsureApplication();
  RegisterPictures();
  CBitmap bitmap;
  ASSERT_TRUE(bitmap.LoadBitmap(kBluePicture));
  BITMAP info{};
  ASSERT_TRUE(bitmap.GetBitmap(&info));
  // The size comes from the width and height in the SVG text, 20 by 10.
  EXPECT_EQ(info.bmWidth, 20);
  EXPECT_EQ(info.bmHeight, 10);
  EXPECT_EQ(bitmap.GetPixel(10, 5), RGB(0, 0, 255));

  // Drawn from a memory DC onto another, it lands where asked.
  CDC src;
  src.CreateCompatibleDC(nullptr);
  // A bitmap can be copied from only while it is selected into a device context.
  src.SelectObject(&bitmap);
  CMemoryDC dst(40, 40);
  EXPECT_TRUE(dst.BitBlt(5, 5, 20, 10, &src, 0, 0, SRCCOPY));
  EXPECT_EQ(dst.GetDevicePixel(5, 5), RGB(0, 0, 255));
  // The copy covers columns 5 to 24, so column 25 is the first one outside and still has the white
  // the memory DC starts with.
  EXPECT_EQ(dst.GetDevicePixel(25, 5), RGB(255, 255, 255));

  CBitmap missing;
  EXPECT_FALSE(missing.LoadBitmap(9999));
  // A failed load leaves the object without a bitmap.
  EXPECT_TRUE(missing.IsEmpty());
}

}  // namespace
}  // namespace dlgtest
