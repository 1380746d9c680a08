// The record of every user setting. Each field bears the name of its value
// in the settings store; Settings() describes each value once, and the
// initial values, loading and saving all follow that description.
#pragma once

#include <span>
#include <variant>

#include "app/settings/PinConnectRules.h"
#include "app/settings/PrinterSettings.h"
#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CProfileStore;

class CPreferences {
 public:
  // One stored setting: where it is kept, its default, and the rule that
  // mends a stored value the program cannot work with.
  struct Setting {
    enum class Rule : BYTE {
      Plain,        // taken as stored
      InRange,      // outside low..high: the default
      LowByte,      // the low eight bits; with a range, outside it: the default
      Flag,         // any value but 0 is 1, when read and when written
      DragCursor,   // the low eight bits; the drag-over cursor 3 is saved as 2
      KeepDefault,  // read, but the default stays
      Factor,       // text "%lg": a finite positive number, else the default;
                    // text that does not parse leaves the value as it was
      Library,      // text; missing, the standard symbol library
      Record,       // a record of its own reads and writes it (load, save)
    };
    using Field = std::variant<std::monostate, int CPreferences::*, BYTE CPreferences::*,
                               double CPreferences::*, CString CPreferences::*>;

    const char* section;
    const char* name;
    Field field = {};
    int number = 0;              // the default of a number
    const char* text = nullptr;  // the default of a text or factor
    Rule rule = Rule::Plain;
    int low = 0, high = 0;  // InRange and LowByte
    // The value before the first load, when it is not the default.
    bool startsOtherwise = false;
    int startNumber = 0;
    const char* startText = nullptr;
    void (*load)(CPreferences&, CProfileStore&) = nullptr;
    void (*save)(CPreferences&, CProfileStore&) = nullptr;
  };
  // Every stored setting in the order it is read and written.
  static std::span<const Setting> Settings();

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
  int SymbolOutlineBox;
  int Attributes;
  int InvisibleAttributes;
  int DeviceName;
  int PinNumbers;
  int ReferenceDesignator;
  int AutoJunctionPlacement;  // stored in "Wires"
  BYTE CursorMode;            // 0..2; 3 while a drag is over the view
  int VisualGrid;
  int RelativeCoordinates;
  int RemarkLines;
  int StartMoveDistance;
  int DragDefault;
  CString UnitName;
  double UnitMultiplication;
  int VisualGridSize;
  int ScrollDelay;
  // ElectricalRuleCheck
  CPinConnectRules PinConnectRules;
  int BeepOnError;
  int RealTimeCheck;
  // Wires
  int WireWidth;
  int BusWidth;
  BYTE LineMode;  // 4..7
  // SelectionFilter
  int FilterParts;
  int FilterWires;
  int FilterBusses;
  int FilterRemarkLines;
  int FilterAttributes;
  // SelectDevicePref
  CString PreveredLibrary;
  CString PlacePartShapeName;
  int PlacePartSubShapeNum;
  int PlacePartListAll;
  int LibSelectType;
  // Router
  int CornerCost;
  int CrossPathCost;
  int OrthoPinConnectCost;
  int XStepCost;
  int YStepCost;
  int ConnectJunction;
  int MaxCorners;
  // Printer
  int FitThePaper;
  int BlackAndWhite;
  int Scale;
  int AllSheets;
  int PrintDate;
  int PrintPageNum;
  int PrintSheetName;
  int PrintBorder;
  int AutoOrientation;
  CPrinterSettings PrinterSettings;
  // MDI
  int Maximized;
  // The add-in folder, kept under the maker key.
  CString AddIns;
  // Paths
  int AutoSave;
  int AutoSaveTime;
  int LoadPreCheck;
  int SavePreCheck;
  int SaveUndo;
  // Sheet
  CString DefaultName;
  int DefaultSizeX;
  int DefaultSizeY;
  int DefaultSheetSymbolSizeX;
  int DefaultSheetSymbolSizeY;
  CString SheetLibraryPath;
  CString SheetShapeName;
  // PowerAndGnd
  CString GndLibraryPath;
  CString GndShapeName;
  int GndSubShape;
  CString PwrLibraryPath;
  CString PwrShapeName;
  int PwrSubShape;
  // Not stored: renumbering takes the prefix from the shape.
  BYTE RenumberFromShapePrefix = 0;
  LOGFONT DefaultFont;
  // Dialogs
  BYTE LibMgrMessage;  // 0 or 1
};

// The built-in default attribute font: 56 high, weight 400, "Arial".
LOGFONT VlDefaultAttributeFont();
// program dir + the standard library of the sheet, power and ground symbols.
CString VlDefaultSymbolLibrary();
