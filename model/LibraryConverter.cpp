#include "model/LibraryConverter.h"

namespace {

CLibraryConverter*& Installed() {
  static CLibraryConverter* converter = nullptr;
  return converter;
}

}  // namespace

CLibraryConverter::~CLibraryConverter() = default;

BOOL CLibraryConverter::LoadSymbol(const CString&, const CString&, CShape&) {
  return FALSE;
}

CLibraryConverter& LibraryConverter() {
  static CLibraryConverter none;
  CLibraryConverter* installed = Installed();
  return installed != nullptr ? *installed : none;
}

CLibraryConverter* SetLibraryConverter(CLibraryConverter* converter) {
  CLibraryConverter* previous = Installed();
  Installed() = converter;
  return previous;
}
