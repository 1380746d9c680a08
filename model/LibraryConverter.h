// Translates between the design's shapes and the symbols of the symbol
// libraries, in both directions: shapes are collected (AddShape) and
// written into a library (SaveToLibrary), and a library symbol is loaded
// into a shape (LoadSymbol). The process-wide converter (LibraryConverter)
// is the one installed, else a real one.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/String.h"

class CDrawObject;
class CLibPin;
class CLibShape;
class CLibSymbol;
class CShape;
class CShapePin;
class CSubShape;
class CText;
class CVlText;

class CLibraryConverter {
 public:
  CLibraryConverter() = default;
  // Deletes every collected symbol.
  virtual ~CLibraryConverter();
  CLibraryConverter(const CLibraryConverter&) = delete;
  CLibraryConverter& operator=(const CLibraryConverter&) = delete;

  // Fills the shape with the symbol of that name from the library; FALSE,
  // shape untouched, when the library or the symbol cannot be read (the
  // library module's last error says why).
  virtual BOOL LoadSymbol(const CString& libraryPath, const CString& symbolName, CShape& shape);
  // Converts the shape and appends it to the symbols collected for writing.
  void AddShape(const CShape& shape);
  // Writes the collected symbols into the library.
  BOOL SaveToLibrary(const CString& libraryPath);
  int GetSymbolCount() const { return static_cast<int>(m_symbols.GetSize()); }

  // The conversions, each direction whole.
  static void SymbolToShape(const CLibSymbol& symbol, CShape& shape);
  static void ShapeToSymbol(const CShape& shape, CLibSymbol& symbol);

 private:
  static void LibShapeToSubShape(const CLibShape& libShape, CSubShape& subShape);
  static void LibElementToSubShape(CSubShape& subShape, const CDrawObject& object);
  // target is a CVlAttribute for attributes, a CVlText otherwise.
  static void LibTextToText(CVlText& target, const CText& source);
  static void SubShapeToLibShape(const CSubShape& subShape, CLibSymbol& symbol,
                                 const CShape& shape);
  static CLibPin* PinToLibPin(const CShapePin& pin, int partsPerPackage);
  static CText* TextToLibText(const CVlText& object, const CShape* shape,
                              const CSubShape* subShape);

  CObArray m_symbols;  // owned CLibSymbol*
};

// The process-wide converter: the installed one, else a real one.
CLibraryConverter& LibraryConverter();
// Installs a converter (null: the real one again); answers the previous
// one. The caller keeps ownership.
CLibraryConverter* SetLibraryConverter(CLibraryConverter* converter);
