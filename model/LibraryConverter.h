// The link to the symbol libraries as the design layers see it: loading one
// symbol of a library into a shape. The library layer installs the real
// converter; until then every load fails, so callers fall back to the
// shapes the design holds.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CShape;

class CLibraryConverter {
 public:
  CLibraryConverter() = default;
  virtual ~CLibraryConverter();
  CLibraryConverter(const CLibraryConverter&) = delete;
  CLibraryConverter& operator=(const CLibraryConverter&) = delete;

  // Fills the shape with the symbol of that name from the library; FALSE,
  // shape unspecified, when the library or the symbol cannot be read.
  virtual BOOL LoadSymbol(const CString& libraryPath, const CString& symbolName, CShape& shape);
};

// The process-wide converter. Until one is installed, one that loads
// nothing answers.
CLibraryConverter& LibraryConverter();
// Installs a converter (null: the default again); answers the previous one.
// The caller keeps ownership.
CLibraryConverter* SetLibraryConverter(CLibraryConverter* converter);
