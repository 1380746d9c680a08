// Inside the window library only: what a data object reads from.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/OleDataObject.h"

struct COleDataObject::Source {
  // Reads one format; FALSE when it is not offered.
  std::function<bool(CLIPFORMAT, std::vector<BYTE>&)> read;
  std::vector<CLIPFORMAT> formats;  // those known to be offered
  std::vector<CString> files;
  bool local = false;
};
