/*
 * Finds colour entries by position or by a linear search for the id, and hands out pointers into
 * its own vector.
 */
#include "platform/qsdraw/ColorArray.h"

int CColorArray::Add(const CColorInfo& info) {
  m_entries.push_back(info);
  return GetColorCount() - 1;
}

CColorInfo* CColorArray::GetColorByIndex(int index) {
  if (index < 0 || index >= GetColorCount()) return nullptr;
  // Points into the vector's storage, so a later Add or RemoveAll can leave it dangling.
  return &m_entries[static_cast<size_t>(index)];
}

const CColorInfo* CColorArray::GetColorByIndex(int index) const {
  return const_cast<CColorArray*>(this)->GetColorByIndex(index);
}

CColorInfo* CColorArray::GetColorByID(int id) {
  for (CColorInfo& info : m_entries)
    if (info.GetColorID() == id) return &info;
  return nullptr;
}

const CColorInfo* CColorArray::GetColorByID(int id) const {
  return const_cast<CColorArray*>(this)->GetColorByID(id);
}
