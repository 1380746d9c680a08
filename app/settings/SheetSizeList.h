// The standard sheet formats offered wherever a sheet size is chosen. The
// last entry, "User defined" with a size of 0 x 0, stands for a free size.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/String.h"

class CSheetSize {
 public:
  CSheetSize(int width, int height, const CString& name)
      : m_width(width), m_height(height), m_name(name) {}

  int GetWidth() const { return m_width; }    // design units
  int GetHeight() const { return m_height; }  // design units
  const CString& GetName() const { return m_name; }
  BOOL IsUserDefined() const { return m_width == 0 && m_height == 0; }

 private:
  int m_width;
  int m_height;
  CString m_name;
};

// Owns its entries. Entries stay at one address while the list lives, so a
// choice list may keep them as item data.
class CSheetSizeList {
 public:
  // Fills the standard formats.
  CSheetSizeList();

  int GetCount() const { return static_cast<int>(m_sizes.size()); }
  // Null when i is out of range.
  const CSheetSize* GetAt(int i) const;

 private:
  std::vector<std::unique_ptr<CSheetSize>> m_sizes;
};
