// The print dialog's options and the printer record's device settings.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/settings/PrinterSettings.h"
#include "view/VorlPrintDialog.h"

namespace {

struct ScaleCase {
  const char* name;
  int typed, stored;
};

const ScaleCase kScales[] = {
    {"ZeroIsOne", 0, 1},           {"NegativeIsOne", -20, 1}, {"OneStays", 1, 1},
    {"HundredFiftyStays", 150, 150}, {"ThousandStays", 1000, 1000}, {"FiveThousandIsThousand", 5000, 1000},
};

class ScaleClamp : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleClamp, LimitsToOneToAThousandPercent) {
  EXPECT_EQ(CVorlPrintDialog::ClampScale(GetParam().typed), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScaleClamp, ::testing::ValuesIn(kScales),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PrinterRecord, DeviceModeCarriesEveryValueMarkedAndComesBackUnchanged) {
  CPrinterSettings record;
  record.m_orientation = 2;
  record.m_paperSize = 8;
  record.m_scale = 150;
  record.m_copies = 3;
  record.m_printQuality = -2;
  record.m_color = 1;
  record.m_duplex = 3;
  record.m_ttOption = 2;
  record.SetPrinterName("A printer whose name is longer than thirty-one characters");
  DEVMODE devMode;
  std::memset(&devMode, 0x5A, sizeof devMode);  // nothing of before survives
  record.ToDevMode(devMode);
  EXPECT_EQ(devMode.dmFields, DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES |
                                  DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX | DM_TTOPTION);
  EXPECT_EQ(devMode.dmSize, sizeof(DEVMODE));
  EXPECT_EQ(std::string(devMode.dmDeviceName), "A printer whose name is longer ");
  CPrinterSettings back;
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

}  // namespace
