/*
 * Checks that printer settings survive a trip through a profile, fall back to defaults when
 * nothing is stored, and can be filled from another object or a device mode. NonDefault differs
 * from ExpectDefaults in every field the latter checks, so a field skipped by a load or copy shows
 * up. FakeProfile records the keys used, which lets key order be tested along with the values.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "FakeProfile.h"
#include "app/settings/PrinterSettings.h"

namespace {

// Leaves m_spare out, so a test that cares about it has to check it separately.
void ExpectDefaults(const CPrinterSettings& s) {
  EXPECT_EQ(s.m_orientation, 1);
  EXPECT_EQ(s.m_paperSize, 9);
  EXPECT_EQ(s.m_scale, 100);
  EXPECT_EQ(s.m_copies, 1);
  EXPECT_EQ(s.m_printQuality, -4);
  EXPECT_EQ(s.m_color, 2);
  EXPECT_EQ(s.m_duplex, 1);
  EXPECT_EQ(s.m_ttOption, 1);
  EXPECT_EQ(s.m_printerName, "");
}

CPrinterSettings NonDefault() {
  CPrinterSettings s;
  s.m_orientation = 2;
  s.m_paperSize = 8;
  s.m_scale = 75;
  s.m_copies = 3;
  s.m_printQuality = -1;
  s.m_color = 1;
  s.m_duplex = 2;
  s.m_ttOption = 3;
  s.SetPrinterName("Office Laser");
  // Tells the two transfers apart: CopyFrom carries the 42 over, while a save and load leaves 0.
  s.m_spare = 42;
  return s;
}

TEST(PrinterSettings, EmptyProfileLoadsTheDefaults) {
  // Starting from changed values proves that the load overwrites them; a fresh object would pass
  // even if the load did nothing.
  CPrinterSettings s = NonDefault();
  FakeProfile empty;
  s.LoadFromProfile(empty);
  ExpectDefaults(s);
  ExpectDefaults(CPrinterSettings());
}

TEST(PrinterSettings, SaveAndLoadInOrder) {
  FakeProfile profile;
  NonDefault().SaveToProfile(profile);
  const std::vector<std::string> order = {
      "Printer/Orientation", "Printer/PaperSize",    "Printer/Scale",
      "Printer/Copies",      "Printer/PrintQuality", "Printer/Color",
      "Printer/Duplex",      "Printer/TTOption",     "Printer/VorlantDefaultPrinter"};
  EXPECT_EQ(profile.Keys(true), order);
  EXPECT_EQ(profile.Int("Printer/PrintQuality"), -1);

  CPrinterSettings loaded;
  // Forgets the recorded calls but not the stored values, and must come before the load for the
  // key check to cover that load alone.
  profile.ClearCalls();
  loaded.LoadFromProfile(profile);
  EXPECT_EQ(profile.Keys(false), order);
  CPrinterSettings expected = NonDefault();
  expected.m_spare = 0;  // not stored
  EXPECT_EQ(loaded.m_orientation, 2);
  EXPECT_EQ(loaded.m_paperSize, 8);
  EXPECT_EQ(loaded.m_scale, 75);
  EXPECT_EQ(loaded.m_copies, 3);
  EXPECT_EQ(loaded.m_printQuality, -1);
  EXPECT_EQ(loaded.m_color, 1);
  EXPECT_EQ(loaded.m_duplex, 2);
  EXPECT_EQ(loaded.m_ttOption, 3);
  EXPECT_EQ(loaded.m_printerName, "Office Laser");
  EXPECT_EQ(loaded.m_spare, 0);
}

TEST(PrinterSettings, CopyFromAndDeviceMode) {
  CPrinterSettings copy;
  copy.CopyFrom(NonDefault());
  EXPECT_EQ(copy.m_ttOption, 3);
  EXPECT_EQ(copy.m_printerName, "Office Laser");
  EXPECT_EQ(copy.m_spare, 42);

  CPrinterSettings s;
  s.SetFromDevMode(nullptr);
  ExpectDefaults(s);

  DEVMODE dm{};
  // A non-empty name gives the last check its meaning: with a blank one, a copied name would go
  // unnoticed.
  std::strcpy(dm.dmDeviceName, "ignored here");
  dm.dmOrientation = 2;
  dm.dmPaperSize = 1;
  dm.dmScale = 150;
  dm.dmCopies = 2;
  dm.dmPrintQuality = 600;
  dm.dmColor = 1;
  dm.dmDuplex = 3;
  dm.dmTTOption = 2;
  s.SetFromDevMode(&dm);
  EXPECT_EQ(s.m_orientation, 2);
  EXPECT_EQ(s.m_paperSize, 1);
  EXPECT_EQ(s.m_scale, 150);
  EXPECT_EQ(s.m_copies, 2);
  EXPECT_EQ(s.m_printQuality, 600);
  EXPECT_EQ(s.m_color, 1);
  EXPECT_EQ(s.m_duplex, 3);
  EXPECT_EQ(s.m_ttOption, 2);
  EXPECT_EQ(s.m_printerName, "");  // the name is set on its own
}

}  // namespace
