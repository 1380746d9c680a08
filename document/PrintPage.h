// One page of a print job: which tile of which sheet it shows. The
// document lays the pages out; the view keeps the list of its current job.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Object.h"

class CSheet;

class CPrintPage : public CObject {
 public:
  CPrintPage() = default;
  CPrintPage(CSheet* sheet, int index) : m_nIndex(index), m_pSheet(sheet) {}

  // The tile within its sheet, counted across and then down from 0.
  int m_nIndex = -1;
  CSheet* m_pSheet = nullptr;  // not owned
};

using CPrintPageList = std::vector<std::unique_ptr<CPrintPage>>;
