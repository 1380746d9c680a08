/*
 * Copies a fixed table of formats into heap entries once, at construction, and hands them out by
 * index.
 */
#include "app/settings/SheetSizeList.h"

CSheetSizeList::CSheetSizeList() {
  struct Entry {
    const char* name;
    int width;
    int height;
  };
  static const Entry kSizes[] = {
      {"A4", 5246, 3534},   {"A3", 7668, 5246},  {"A2", 11092, 7668},    {"A1", 15834, 11092},
      {"A0", 22786, 15834}, {"A", 4100, 3650},   {"B", 7900, 4100},      {"C", 10400, 7900},
      {"D", 16400, 10400},  {"E", 21400, 16400}, {"User defined", 0, 0},
  };
  // One allocation per entry: growth of the vector moves the pointers, not the sizes they point
  // to.
  for (const Entry& e : kSizes)
    m_sizes.push_back(std::make_unique<CSheetSize>(e.width, e.height, e.name));
}

const CSheetSize* CSheetSizeList::GetAt(int i) const {
  return i >= 0 && i < GetCount() ? m_sizes[static_cast<size_t>(i)].get() : nullptr;
}
