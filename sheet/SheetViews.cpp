/*
 * Keeps one entry for each registered view in order of registration and searches them in turn; the
 * views and sheets are referred to, not owned, and callers share the one registry.
 */
#include "sheet/SheetViews.h"

void CSheetViews::Set(CSheetViewLink* view, CSheet* sheet) {
  for (Entry& e : m_entries)
    if (e.view == view) {
      e.sheet = sheet;
      return;
    }
  m_entries.push_back({view, sheet});
}

void CSheetViews::Remove(CSheetViewLink* view) {
  for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
    if (it->view == view) {
      m_entries.erase(it);
      return;
    }
}

CSheetViewLink* CSheetViews::Find(const CSheet* sheet) const {
  if (sheet == nullptr) return nullptr;
  for (const Entry& e : m_entries)
    if (e.sheet == sheet) return e.view;
  return nullptr;
}

std::vector<CSheetViewLink*> CSheetViews::All() const {
  std::vector<CSheetViewLink*> views;
  for (const Entry& e : m_entries) views.push_back(e.view);
  return views;
}

// Created on the first call, whichever static initialiser makes it.
CSheetViews& SheetViews() {
  static CSheetViews views;
  return views;
}
