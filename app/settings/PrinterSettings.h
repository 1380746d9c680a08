// The printer device settings and the printer's name, kept from one print
// job to the next in the "Printer" section of the profile.
#pragma once

#include "platform/gdi/DevMode.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CProfileStore;

class CPrinterSettings {
 public:
  CPrinterSettings() = default;
  virtual ~CPrinterSettings() = default;

  void SaveToProfile(CProfileStore& profile) const;
  void LoadFromProfile(CProfileStore& profile);
  void CopyFrom(const CPrinterSettings& other);
  // Null leaves every value as it is.
  void SetFromDevMode(const DEVMODE* devMode);
  // The eight values into devMode, each marked in its fields; the device
  // name is the printer name, cut to fit.
  void ToDevMode(DEVMODE& devMode) const;
  void SetPrinterName(const CString& name) { m_printerName = name; }

  SHORT m_orientation = 1;  // 1 portrait, 2 landscape
  SHORT m_paperSize = 9;    // A4
  SHORT m_scale = 100;      // percent
  SHORT m_copies = 1;
  SHORT m_printQuality = -4;  // high
  SHORT m_color = 2;          // colour
  SHORT m_duplex = 1;         // simplex
  SHORT m_ttOption = 1;       // TrueType as bitmap
  CString m_printerName;
  int m_spare = 0;
};
