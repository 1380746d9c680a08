/*
 * Moves printer settings between the record's members, the profile store and a DEVMODE. Saving,
 * loading and copying walk one table that pairs each stored name with its member and default. The
 * two DEVMODE conversions list the members by hand, so a new setting must be added to them as well
 * as to the table. The printer name goes out to a DEVMODE but is not read back from one.
 */
#include "app/settings/PrinterSettings.h"

#include <cstring>

#include "app/settings/ProfileStore.h"

namespace {
const char kSection[] = "Printer";

struct Field {
  const char* entry;
  SHORT CPrinterSettings::*member;
  // Repeats the member's initialiser in the class; the two must agree, or a new record would
  // differ from one loaded from an empty profile.
  SHORT defaultValue;
};

// In the order they are stored.
const Field kFields[] = {
    {"Orientation", &CPrinterSettings::m_orientation, 1},
    {"PaperSize", &CPrinterSettings::m_paperSize, 9},
    {"Scale", &CPrinterSettings::m_scale, 100},
    {"Copies", &CPrinterSettings::m_copies, 1},
    {"PrintQuality", &CPrinterSettings::m_printQuality, -4},
    {"Color", &CPrinterSettings::m_color, 2},
    {"Duplex", &CPrinterSettings::m_duplex, 1},
    {"TTOption", &CPrinterSettings::m_ttOption, 1},
};
}  // namespace

void CPrinterSettings::SaveToProfile(CProfileStore& profile) const {
  for (const Field& f : kFields) profile.WriteProfileInt(kSection, f.entry, this->*f.member);
  profile.WriteProfileString(kSection, "VorlantDefaultPrinter", m_printerName);
}

void CPrinterSettings::LoadFromProfile(CProfileStore& profile) {
  // The members are 16-bit as in the device mode; a stored value outside
  // that range keeps the member's default rather than wrapping around.
  for (const Field& f : kFields) {
    // A stored 40000 for "Copies" gives 1, where a bare cast would give -25536.
    const int value = profile.GetProfileInt(kSection, f.entry, f.defaultValue);
    this->*f.member =
        value >= -32768 && value <= 32767 ? static_cast<SHORT>(value) : f.defaultValue;
  }
  m_printerName = profile.GetProfileString(kSection, "VorlantDefaultPrinter", "");
}

void CPrinterSettings::CopyFrom(const CPrinterSettings& other) {
  for (const Field& f : kFields) this->*f.member = other.*f.member;
  m_printerName = other.m_printerName;
  // Copied but never stored, so it does not outlast the program.
  m_spare = other.m_spare;
}

void CPrinterSettings::SetFromDevMode(const DEVMODE* devMode) {
  if (!devMode) return;
  m_orientation = devMode->dmOrientation;
  m_paperSize = devMode->dmPaperSize;
  m_scale = devMode->dmScale;
  m_copies = devMode->dmCopies;
  m_printQuality = devMode->dmPrintQuality;
  m_color = devMode->dmColor;
  m_duplex = devMode->dmDuplex;
  m_ttOption = devMode->dmTTOption;
}

void CPrinterSettings::ToDevMode(DEVMODE& devMode) const {
  // Clearing first leaves the last byte of the device name 0, which ends a name that fills the
  // rest.
  devMode = DEVMODE{};
  devMode.dmSize = static_cast<WORD>(sizeof(DEVMODE));
  std::strncpy(devMode.dmDeviceName, m_printerName.GetString(), sizeof(devMode.dmDeviceName) - 1);
  devMode.dmOrientation = m_orientation;
  devMode.dmPaperSize = m_paperSize;
  devMode.dmScale = m_scale;
  devMode.dmCopies = m_copies;
  devMode.dmPrintQuality = m_printQuality;
  devMode.dmColor = m_color;
  devMode.dmDuplex = m_duplex;
  devMode.dmTTOption = m_ttOption;
  // Printer drivers heed only the members whose bit is set here.
  devMode.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY |
                     DM_COLOR | DM_DUPLEX | DM_TTOPTION;
}
