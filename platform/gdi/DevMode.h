// A printer's device settings (DEVMODE) and the names that find the
// printer again (DEVNAMES), as the print dialogs hand them to the program
// and the program hands them to a printer DC.
#pragma once

#include "platform/mfc/AfxTypes.h"

constexpr int CCHDEVICENAME = 32;

// Which fields of a DEVMODE are set.
constexpr DWORD DM_ORIENTATION = 0x00000001;
constexpr DWORD DM_PAPERSIZE = 0x00000002;
constexpr DWORD DM_SCALE = 0x00000010;
constexpr DWORD DM_COPIES = 0x00000100;
constexpr DWORD DM_PRINTQUALITY = 0x00000400;
constexpr DWORD DM_COLOR = 0x00000800;
constexpr DWORD DM_DUPLEX = 0x00001000;
constexpr DWORD DM_TTOPTION = 0x00004000;

constexpr SHORT DMORIENT_PORTRAIT = 1;
constexpr SHORT DMORIENT_LANDSCAPE = 2;

constexpr SHORT DMPAPER_LETTER = 1;
constexpr SHORT DMPAPER_TABLOID = 3;
constexpr SHORT DMPAPER_LEGAL = 5;
constexpr SHORT DMPAPER_A3 = 8;
constexpr SHORT DMPAPER_A4 = 9;
constexpr SHORT DMPAPER_A5 = 11;
constexpr SHORT DMPAPER_A2 = 66;

constexpr SHORT DMRES_DRAFT = -1;
constexpr SHORT DMRES_LOW = -2;
constexpr SHORT DMRES_MEDIUM = -3;
constexpr SHORT DMRES_HIGH = -4;

constexpr SHORT DMCOLOR_MONOCHROME = 1;
constexpr SHORT DMCOLOR_COLOR = 2;

constexpr SHORT DMDUP_SIMPLEX = 1;
constexpr SHORT DMDUP_VERTICAL = 2;    // long side
constexpr SHORT DMDUP_HORIZONTAL = 3;  // short side

constexpr SHORT DMTT_BITMAP = 1;
constexpr SHORT DMTT_DOWNLOAD = 2;
constexpr SHORT DMTT_SUBDEV = 3;

struct DEVMODE {
  char dmDeviceName[CCHDEVICENAME];
  WORD dmSize;
  DWORD dmFields;
  SHORT dmOrientation;
  SHORT dmPaperSize;
  SHORT dmScale;  // percent; kept for the program, never applied by the DC
  SHORT dmCopies;
  SHORT dmPrintQuality;
  SHORT dmColor;
  SHORT dmDuplex;
  SHORT dmTTOption;
};
using LPDEVMODE = DEVMODE*;

// A DEVMODE with the eight fields set to portrait A4, 100 %, one copy,
// high quality, colour, simplex, TrueType as bitmap, and the device name
// (cut to fit).
DEVMODE VlDefaultDevMode(const char* deviceName = "");

// The sheet of a paper code, portrait, in tenths of a millimetre; codes we
// do not know are A4.
struct VlPaperSize {
  int width;
  int height;
};
VlPaperSize VlPaperSizeOf(SHORT dmPaperSize);

// Offsets (in characters from the start of the block) of the driver,
// device and port names that follow this header in the same block.
struct DEVNAMES {
  WORD wDriverOffset;
  WORD wDeviceOffset;
  WORD wOutputOffset;
  WORD wDefault;
};
using LPDEVNAMES = DEVNAMES*;
constexpr WORD DN_DEFAULTPRN = 0x0001;
