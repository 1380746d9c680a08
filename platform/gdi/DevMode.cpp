/*
 * Fills in starting printer settings and maps a paper code to a sheet size; neither function keeps
 * any state.
 */
#include "platform/gdi/DevMode.h"

#include <cstring>

DEVMODE VlDefaultDevMode(const char* deviceName) {
  DEVMODE dm{};
  if (deviceName != nullptr) {
    // A 40-character name keeps its first 31 characters, which leaves room for the terminator.
    std::strncpy(dm.dmDeviceName, deviceName, CCHDEVICENAME - 1);
    dm.dmDeviceName[CCHDEVICENAME - 1] = '\0';
  }
  dm.dmSize = sizeof(DEVMODE);
  // A reader of the structure learns from these bits which fields hold a value, so a field added
  // below needs its bit here.
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_SCALE | DM_COPIES | DM_PRINTQUALITY | DM_COLOR |
                DM_DUPLEX | DM_TTOPTION;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmPrintQuality = DMRES_HIGH;
  dm.dmColor = DMCOLOR_COLOR;
  dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dmTTOption = DMTT_BITMAP;
  return dm;
}

VlPaperSize VlPaperSizeOf(SHORT dmPaperSize) {
  switch (dmPaperSize) {
    case DMPAPER_LETTER:
      return {2159, 2794};
    case DMPAPER_TABLOID:
      return {2794, 4318};
    case DMPAPER_LEGAL:
      return {2159, 3556};
    case DMPAPER_A3:
      return {2970, 4200};
    case DMPAPER_A5:
      return {1480, 2100};
    case DMPAPER_A2:
      return {4200, 5940};
    case DMPAPER_A4:
    default:
      return {2100, 2970};
  }
}
