// The print dialog's options and the printer record's device settings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>
#include <string>

#include "app/settings/PrinterSettings.h"
#include "platform/ui/DialogTemplate.h"
#include "resources/PrintTemplates.h"
#include "resources/Resource.h"
#include "view/VorlPrintDialog.h"

namespace {

// Checks three separate things without opening a dialog: the limits of the print scale, the
// printer record's way into a DEVMODE and back, and the registered dialog templates. The scale
// test runs once per row of a table. The record test fills one record, converts it and reads the
// result into a second one. The template test registers the templates, then looks up controls and
// texts by id.
struct ScaleCase {
  const char* name;
  int typed, stored;
};

// Rows on the limits, inside them and beyond them: 1 and 1000 stay, while -20 becomes 1 and 5000
// becomes 1000.
const ScaleCase kScales[] = {
    {"ZeroIsOne", 0, 1},           {"NegativeIsOne", -20, 1}, {"OneStays", 1, 1},
    {"HundredFiftyStays", 150, 150}, {"ThousandStays", 1000, 1000}, {"FiveThousandIsThousand", 5000, 1000},
};

class ScaleClamp : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleClamp, LimitsToOneToAThousandPercent) {
  EXPECT_EQ(CVorlPrintDialog::ClampScale(GetParam().typed), GetParam().stored);
}

// The row's name becomes part of the test's name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, ScaleClamp, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterRecord, DeviceModeCarriesEveryValueMarkedAndComesBackUnchanged) {
  CPrinterSettings record;
  record.m_orientation = 2;
  record.m_paperSize = 8;
  record.m_scale = 150;
  record.m_copies = 3;
  // A negative quality shows that the sign survives both ways; read back as unsigned 16 bits it
  // would be 65534.
  record.m_printQuality = -2;
  record.m_color = 1;
  record.m_duplex = 3;
  record.m_ttOption = 2;
  record.SetPrinterName("A printer whose name is longer than thirty-one characters");
  DEVMODE devMode;
  std::memset(&devMode, 0x5A, sizeof devMode);  // nothing of before survives
  record.ToDevMode(devMode);
  // dmFields tells a driver which members hold values. The exact comparison fails on a missing
  // flag as well as on an extra one.
  EXPECT_EQ(devMode.dmFields, DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES |
                                  DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_TTOPTION);
  EXPECT_EQ(devMode.dmSize, sizeof(DEVMODE));
  // The name field has 32 characters, the last for the terminator, so 31 remain, here ending in
  // the space after "longer". The fill byte above would show up if the terminator were missing.
  EXPECT_EQ(std::string(devMode.dmDeviceName), "A printer whose name is longer ");
  CPrinterSettings back;
  // Starts from a fresh record, so the values below can only come from the DEVMODE or from the
  // defaults.
  back.SetFromDevMode(&devMode);
  EXPECT_EQ(back.m_orientation, 2);
  EXPECT_EQ(back.m_paperSize, 8);
  EXPECT_EQ(back.m_scale, 150);
  EXPECT_EQ(back.m_copies, 3);
  EXPECT_EQ(back.m_printQuality, -2);
  EXPECT_EQ(back.m_color, 1);
  EXPECT_EQ(back.m_duplex, 3);
  EXPECT_EQ(back.m_ttOption, 2);
}

TEST(PrintTemplates, LayOutWithEveryControlTheDialogsLookUp) {
  // Registration comes before the lookups, which search by id.
  VlRegisterPrintTemplates();
  struct Case {
    UINT id;
    std::vector<int> controls;
  };
  const Case cases[] = {
      {IDD_PRINT,
       {IDC_PRINT_PRINTER, IDC_PRINT_COPIES, IDC_PRINT_OUTPUT_FILE, static_cast<int>(IDC_PRINT_BLACK_WHITE),
        static_cast<int>(IDC_PRINT_FIT_TO_PAGE), static_cast<int>(IDC_PRINT_SCALE),
        static_cast<int>(IDC_PRINT_SCALE_SPIN), static_cast<int>(IDC_PRINT_SHEET_NAME),
        static_cast<int>(IDC_PRINT_CURRENT_SHEET), static_cast<int>(IDC_PRINT_DOCUMENT),
        static_cast<int>(IDC_PRINT_PAGE_NUMBER), static_cast<int>(IDC_PRINT_CURRENT_DATE),
        static_cast<int>(IDC_PRINT_SHEET_BORDER), IDOK, IDCANCEL}},
      {IDD_PRINT_SETUP,
       {IDC_SETUP_PRINTER, IDC_SETUP_PAPER, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
        IDC_PRINT_COPIES, IDC_PRINT_OUTPUT_FILE, IDOK, IDCANCEL}},
      {IDD_PREVIEW_TOOLBAR,
       {static_cast<int>(IDM_PREVIEW_PRINT), static_cast<int>(IDM_PREVIEW_NEXT),
        static_cast<int>(IDM_PREVIEW_PREV), static_cast<int>(IDM_PREVIEW_NUMPAGE),
        static_cast<int>(IDM_PREVIEW_ZOOM_IN), static_cast<int>(IDM_PREVIEW_ZOOM_OUT),
        static_cast<int>(IDM_PREVIEW_CLOSE)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const VlDialogTemplate* t = VlFindDialogTemplate(c.id);
    // Stops the whole test, since the lines below use the pointer. A missing control only records
    // a failure, so one run lists all that are missing.
    ASSERT_NE(t, nullptr);
    CString error;
    EXPECT_TRUE(VlCheckDialogTemplate(*t, &error)) << error.GetString();
    for (int id : c.controls) {
      // Item ids are plain ints, hence the casts of the command ids in the table above.
      const bool found = std::any_of(t->items.begin(), t->items.end(),
                                     [id](const VlDialogItem& item) { return item.id == id; });
      EXPECT_TRUE(found) << id;
    }
    // Print to file stays out: the PDF printer takes its place.
    for (const VlDialogItem& item : t->items) EXPECT_NE(item.id, IDC_PRINT_TO_FILE);
  }
  // The extras keep the program's texts.
  const VlDialogTemplate* print = VlFindDialogTemplate(IDD_PRINT);
  auto text = [&](UINT id) {
    for (const VlDialogItem& item : print->items)
      if (item.id == static_cast<int>(id)) return std::string(item.text);
    // A missing control gives an empty text, so the comparison fails and names the text expected.
    return std::string();
  };
  // One ampersand marks the access key and a doubled one shows as itself, so this reads "Black &
  // White" with B as the key.
  EXPECT_EQ(text(IDC_PRINT_BLACK_WHITE), "&Black && White");
  EXPECT_EQ(text(IDC_PRINT_FIT_TO_PAGE), "&Fit to page");
  EXPECT_EQ(text(IDC_PRINT_CURRENT_SHEET), "Current s&heet");
  EXPECT_EQ(text(IDC_PRINT_DOCUMENT), "&Document");
  EXPECT_EQ(text(IDC_PRINT_SHEET_NAME), "Sh&eet name");
  EXPECT_EQ(text(IDC_PRINT_PAGE_NUMBER), "Pa&ge Number");
  EXPECT_EQ(text(IDC_PRINT_CURRENT_DATE), "C&urrent Date");
  EXPECT_EQ(text(IDC_PRINT_SHEET_BORDER), "Shee&t border");
  EXPECT_EQ(std::string(print->caption), "Print");
  // The setup template was also asserted in the loop, so its caption can be read without another
  // check.
  EXPECT_EQ(std::string(VlFindDialogTemplate(IDD_PRINT_SETUP)->caption), "Print Setup");
}

}  // namespace
