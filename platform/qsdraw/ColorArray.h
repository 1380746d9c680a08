// Colour-table entries: an id the drawing code asks for, a description the
// user sees and stores settings under, and the colour itself.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CColorInfo {
 public:
  CColorInfo() = default;
  CColorInfo(int id, const CString& description, COLORREF color)
      : m_id(id), m_description(description), m_color(color) {}

  void Set(int id, const CString& description, COLORREF color) {
    m_id = id;
    m_description = description;
    m_color = color;
  }
  int GetColorID() const { return m_id; }
  const CString& GetDescription() const { return m_description; }
  COLORREF GetColor() const { return m_color; }
  void SetColor(COLORREF color) { m_color = color; }

  bool operator==(const CColorInfo&) const = default;

 private:
  int m_id = 0;
  CString m_description;
  COLORREF m_color = 0;
};

// An ordered list of entries, looked up by position or by id. Ids need not
// follow positions (the application's table has id 5 at position 1).
class CColorArray {
 public:
  // Appends a copy of the entry; answers its position.
  int Add(const CColorInfo& info);
  int GetColorCount() const { return static_cast<int>(m_entries.size()); }
  // Null when the index is out of range.
  CColorInfo* GetColorByIndex(int index);
  const CColorInfo* GetColorByIndex(int index) const;
  // The first entry with the id, or null.
  CColorInfo* GetColorByID(int id);
  const CColorInfo* GetColorByID(int id) const;
  void RemoveAll() { m_entries.clear(); }

  bool operator==(const CColorArray&) const = default;

 private:
  std::vector<CColorInfo> m_entries;
};
