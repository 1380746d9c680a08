// The record of every user setting. Each field bears the name of its value
// in the settings store; the record is loaded and saved by section.
#pragma once

#include "app/settings/PinConnectRules.h"
#include "app/settings/PrinterSettings.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CProfileStore;

class CPreferences {
 public:
  CPreferences();
  virtual ~CPreferences() = default;

  void Load(CProfileStore& profile);
  // Not const: a transient CursorMode of 3 is turned into 2 first.
  void Save(CProfileStore& profile);
  // Copies the display-related settings only (for drawing with a private
  // copy); the unit, the paths, the sheet symbol library and
  // RenumberFromShapePrefix stay as they are.
  void CopyFrom(const CPreferences& other);

  // Whether a text of the given type code (0 reference designator, 1 pin
  // number, others plain or attribute kinds) is shown.
  BOOL IsAttributeKindShown(BOOL invisible, int typeCode) const;
  // The same, and a "QS_DEVICE" attribute also follows DeviceName.
  BOOL IsAttributeShown(BOOL invisible, int typeCode, const char* keyword) const;

  // Display
  int SymbolOutlineBox = 0;
  int Attributes = 1;
  int InvisibleAttributes = 0;
  int DeviceName = 1;
  int PinNumbers = 1;
  int ReferenceDesignator = 1;
  int AutoJunctionPlacement = 1;  // stored in "Wires"
  BYTE CursorMode = 2;            // 0..2; 3 while a drag is over the view
  int VisualGrid = 0;
  int RelativeCoordinates = 0;
  int RemarkLines = 1;
  int StartMoveDistance = 25;
  int DragDefault = 9;
  CString UnitName;
  double UnitMultiplication = 1.0;
  int VisualGridSize = 25;
  int ScrollDelay = 0;
  // ElectricalRuleCheck
  CPinConnectRules PinConnectRules;
  int BeepOnError = 1;
  int RealTimeCheck = 1;
  // Wires
  int WireWidth = 3;
  int BusWidth = 20;
  BYTE LineMode = 4;  // 4..7
  // SelectionFilter
  int FilterParts = 1;
  int FilterWires = 1;
  int FilterBusses = 1;
  int FilterRemarkLines = 1;
  int FilterAttributes = 1;
  // SelectDevicePref
  CString PreveredLibrary;
  CString PlacePartShapeName;
  int PlacePartSubShapeNum = 0;
  int PlacePartListAll = 0;
  int LibSelectType = 1;
  // Router
  int CornerCost = 30;
  int CrossPathCost = 20;
  int OrthoPinConnectCost = 1;
  int XStepCost = 2;
  int YStepCost = 2;
  int ConnectJunction = 1;
  int MaxCorners = 3;
  // Printer
  int FitThePaper = 1;
  int BlackAndWhite = 1;
  int Scale = 100;
  int AllSheets = 1;
  int PrintDate = 1;
  int PrintPageNum = 1;
  int PrintSheetName = 1;
  int PrintBorder = 1;
  int AutoOrientation = 1;
  CPrinterSettings PrinterSettings;
  // MDI
  int Maximized = 0;
  // The add-in folder, kept under the maker key.
  CString AddIns;
  // Paths
  int AutoSave = 1;
  int AutoSaveTime = 10;
  int LoadPreCheck = 0;
  int SavePreCheck = 0;
  int SaveUndo = 0;
  // Sheet
  CString DefaultName;
  int DefaultSizeX = 5246;
  int DefaultSizeY = 3534;
  int DefaultSheetSymbolSizeX = 600;
  int DefaultSheetSymbolSizeY = 600;
  CString SheetLibraryPath;
  CString SheetShapeName;
  // PowerAndGnd
  CString GndLibraryPath;
  CString GndShapeName;
  int GndSubShape = 0;
  CString PwrLibraryPath;
  CString PwrShapeName;
  int PwrSubShape = 0;
  // Not stored: renumbering takes the prefix from the shape.
  BYTE RenumberFromShapePrefix = 0;
  LOGFONT DefaultFont;
  // Dialogs
  BYTE LibMgrMessage = 1;  // 0 or 1

 private:
  void LoadDisplay(CProfileStore& profile);
  void LoadRouter(CProfileStore& profile);
  void LoadPrinter(CProfileStore& profile);
  void LoadAddIns(CProfileStore& profile);
  void LoadSheetAndSymbols(CProfileStore& profile);
  void LoadFont(CProfileStore& profile);
  void SaveFont(CProfileStore& profile) const;
};

// The built-in default attribute font: 56 high, weight 400, "Arial".
LOGFONT VlDefaultAttributeFont();
// program dir + the standard library of the sheet, power and ground symbols.
CString VlDefaultSymbolLibrary();
