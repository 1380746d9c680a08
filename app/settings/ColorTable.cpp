/*
 * Fills, loads and saves the drawing colours by way of an array of entries and the profile store.
 * Filling comes first: loading and saving walk the entries the array already holds, so an empty
 * array reads and writes nothing. An entry's description is also its key in the store, so
 * rewording one cuts it off from the colour saved under the old text.
 */
#include "app/settings/ColorTable.h"

#include "app/settings/ProfileStore.h"

namespace {
const char kSection[] = "Color";
}

void VlFillDefaultColors(CColorArray& colors) {
  struct Entry {
    int id;
    const char* description;
    COLORREF color;
  };
  static const Entry kTable[] = {
      {VL_COLOR_BACKGROUND, "Background", RGB(0, 0, 0)},
      {VL_COLOR_WIRE, "Wire", RGB(255, 0, 0)},
      {VL_COLOR_BUS, "Bus", RGB(0, 0, 255)},
      {VL_COLOR_HIGHLIGHT, "Highlight", RGB(0, 255, 0)},
      {VL_COLOR_JUNCTION, "Junction", RGB(0, 255, 0)},
      {VL_COLOR_OUTLINE_BOX, "Symbol outline box", RGB(192, 192, 192)},
      {VL_COLOR_CROSS_HAIR, "Cross hair", RGB(0, 0, 255)},
      {VL_COLOR_SELECTION, "Selection color", RGB(255, 255, 0)},
      {VL_COLOR_GRID, "Visible grid color", RGB(255, 255, 255)},
  };
  colors.RemoveAll();
  for (const Entry& e : kTable) colors.Add(CColorInfo(e.id, e.description, e.color));
}

void VlLoadColors(CColorArray& colors, CProfileStore& profile) {
  for (int i = 0; i < colors.GetColorCount(); ++i) {
    CColorInfo* entry = colors.GetColorByIndex(i);
    // The colour travels as an int with red in the low byte: RGB(0, 0, 255) is stored as 16711680.
    const int stored = profile.GetProfileInt(kSection, entry->GetDescription(),
                                             static_cast<int>(entry->GetColor()));
    entry->SetColor(static_cast<COLORREF>(stored));
  }
}

void VlSaveColors(const CColorArray& colors, CProfileStore& profile) {
  for (int i = 0; i < colors.GetColorCount(); ++i) {
    const CColorInfo* entry = colors.GetColorByIndex(i);
    profile.WriteProfileInt(kSection, entry->GetDescription(), static_cast<int>(entry->GetColor()));
  }
}
