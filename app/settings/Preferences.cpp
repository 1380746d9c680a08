#include "app/settings/Preferences.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "app/settings/ProfileStore.h"
#include "app/settings/ProgramFolders.h"

namespace {

// A stored value outside what the program can work with (the ranges the
// options pages accept, or sizes that are not positive) falls back to the
// default instead of reaching the drawing and routing code.
int InRange(int value, int low, int high, int defaultValue) {
  return value >= low && value <= high ? value : defaultValue;
}

constexpr int kMaxDesignSize = 1000000;  // 2000 inches
constexpr int kMaxPenWidth = 10000;
constexpr double kDefaultUnitMultiplication = 2.0;

const char kMakerDirectories[] = "Directories";

}  // namespace

LOGFONT VlDefaultAttributeFont() {
  LOGFONT font{};
  font.lfHeight = 56;
  font.lfWeight = FW_NORMAL;
  font.lfClipPrecision = CLIP_LH_ANGLES;
  font.lfQuality = PROOF_QUALITY;
  font.lfPitchAndFamily = FF_MODERN;
  std::strcpy(font.lfFaceName, "Arial");
  return font;
}

CString VlDefaultSymbolLibrary() {
  return VlProgramDir() + "Library/Discrete.qslib";
}

CPreferences::CPreferences() : UnitName("1/500 \""), DefaultFont(VlDefaultAttributeFont()) {}

void CPreferences::Load(CProfileStore& p) {
  LoadDisplay(p);

  FilterParts = p.GetProfileInt("SelectionFilter", "Parts", 1);
  FilterWires = p.GetProfileInt("SelectionFilter", "Wires", 1);
  FilterBusses = p.GetProfileInt("SelectionFilter", "Busses", 1);
  FilterRemarkLines = p.GetProfileInt("SelectionFilter", "RemarkLines", 1);
  FilterAttributes = p.GetProfileInt("SelectionFilter", "Attributes", 1);

  PreveredLibrary = p.GetProfileString("SelectDevicePref", "PreveredLibrary", "");
  PlacePartShapeName = p.GetProfileString("SelectDevicePref", "PlacePartShapeName", "");
  PlacePartSubShapeNum = p.GetProfileInt("SelectDevicePref", "PlacePartSubShapeNum", 0);
  PlacePartListAll = p.GetProfileInt("SelectDevicePref", "PlacePartListAll", 1);
  LibSelectType = p.GetProfileInt("SelectDevicePref", "LibSelectType", 1);

  AutoJunctionPlacement = p.GetProfileInt("Wires", "AutoJunctionPlacement", 1);
  WireWidth = InRange(p.GetProfileInt("Wires", "WireWidth", 3), 0, kMaxPenWidth, 3);
  BusWidth = InRange(p.GetProfileInt("Wires", "BusWidth", 20), 0, kMaxPenWidth, 20);
  LineMode = static_cast<BYTE>(p.GetProfileInt("Wires", "LineMode", 4));
  if (LineMode < 4 || LineMode > 7) LineMode = 4;

  PinConnectRules.Load(p);

  BeepOnError = p.GetProfileInt("ElectricalRuleCheck", "BeepOnError", 1);
  RealTimeCheck = p.GetProfileInt("ElectricalRuleCheck", "RealTimeCheck", 1);

  LoadRouter(p);
  LoadPrinter(p);

  Maximized = p.GetProfileInt("MDI", "Maximized", 0);

  LoadAddIns(p);

  AutoSave = p.GetProfileInt("Paths", "AutoSave", 1);
  AutoSaveTime = InRange(p.GetProfileInt("Paths", "AutoSaveTime", 10), 0, 100000, 10);
  LoadPreCheck = p.GetProfileInt("Paths", "LoadPreCheck", 0);
  SavePreCheck = p.GetProfileInt("Paths", "SavePreCheck", 0);
  SaveUndo = p.GetProfileInt("Paths", "SaveUndo", 0);

  LoadSheetAndSymbols(p);
  LoadFont(p);

  LibMgrMessage = p.GetProfileInt("Dialogs", "LibMgrMessage", 1) != 0 ? 1 : 0;
}

void CPreferences::LoadDisplay(CProfileStore& p) {
  const char* s = "Display";
  SymbolOutlineBox = p.GetProfileInt(s, "SymbolOutlineBox", 0);
  VisualGrid = p.GetProfileInt(s, "VisualGrid", 0);
  Attributes = p.GetProfileInt(s, "Attributes", 1);
  InvisibleAttributes = p.GetProfileInt(s, "InvisibleAttributes", 0);
  DeviceName = p.GetProfileInt(s, "DeviceName", 1);
  PinNumbers = p.GetProfileInt(s, "PinNumbers", 1);
  ReferenceDesignator = p.GetProfileInt(s, "ReferenceDesignator", 1);
  CursorMode = static_cast<BYTE>(p.GetProfileInt(s, "CursorMode", 2));
  ScrollDelay = InRange(p.GetProfileInt(s, "ScrollDelay", 0), 0, 100000, 0);
  VisualGridSize = InRange(p.GetProfileInt(s, "VisualGridSize", 25), 1, kMaxDesignSize, 25);
  RelativeCoordinates = p.GetProfileInt(s, "RelativeCoordinates", 0);
  StartMoveDistance = InRange(p.GetProfileInt(s, "StartMoveDistance", 25), 0, kMaxDesignSize, 25);
  DragDefault = p.GetProfileInt(s, "DragDefault", 9);
  RemarkLines = p.GetProfileInt(s, "RemarkLines", 1);
  UnitName = p.GetProfileString(s, "UnitName", "Mil");

  const CString factor = p.GetProfileString(s, "UnitMultiplication", "2");
  double parsed = 0.0;
  if (std::sscanf(factor, "%lg", &parsed) == 1) {
    // Every length shown is multiplied by the factor and every typed one
    // divided by it: it must be a finite positive number.
    UnitMultiplication =
        std::isfinite(parsed) && parsed > 0.0 ? parsed : kDefaultUnitMultiplication;
  }
}

void CPreferences::LoadRouter(CProfileStore& p) {
  const char* s = "Router";
  CornerCost = InRange(p.GetProfileInt(s, "CornerCost", 30), 2, 50, 30);
  CrossPathCost = InRange(p.GetProfileInt(s, "CrossPathCost", 20), 2, 50, 20);
  OrthoPinConnectCost = InRange(p.GetProfileInt(s, "OrthoPinConnectCost", 1), 0, 1, 1);
  XStepCost = InRange(p.GetProfileInt(s, "XStepCost", 2), 1, 10, 2);
  YStepCost = InRange(p.GetProfileInt(s, "YStepCost", 2), 1, 10, 2);
  p.GetProfileInt(s, "ConnectJunction", 1);
  ConnectJunction = 1;
  MaxCorners = InRange(p.GetProfileInt(s, "MaxCorners", 3), 3, 50, 3);
}

void CPreferences::LoadPrinter(CProfileStore& p) {
  const char* s = "Printer";
  FitThePaper = p.GetProfileInt(s, "FitThePaper", 1);
  BlackAndWhite = p.GetProfileInt(s, "BlackAndWhite", 1);
  Scale = p.GetProfileInt(s, "Scale", 100);
  AllSheets = p.GetProfileInt(s, "AllSheets", 1);
  PrintDate = p.GetProfileInt(s, "PrintDate", 1);
  PrintPageNum = p.GetProfileInt(s, "PrintPageNum", 1);
  PrintSheetName = p.GetProfileInt(s, "PrintSheetName", 1);
  AutoOrientation = p.GetProfileInt(s, "AutoOrientation", 1);
  PrintBorder = p.GetProfileInt(s, "PrintBorder", 1);
  PrinterSettings.LoadFromProfile(p);
}

void CPreferences::LoadAddIns(CProfileStore& p) {
  AddIns = p.GetMakerString(CProfileStore::Hive::User, kMakerDirectories, "AddIns", "");
  if (AddIns.IsEmpty())
    AddIns = p.GetMakerString(CProfileStore::Hive::Machine, kMakerDirectories, "AddIns", "");
  if (AddIns.IsEmpty()) AddIns = VlProgramDir() + "AddIns";
}

void CPreferences::LoadSheetAndSymbols(CProfileStore& p) {
  const CString library = VlDefaultSymbolLibrary();
  const char* s = "Sheet";
  DefaultName = p.GetProfileString(s, "DefaultName", "Sheet");
  DefaultSizeX = InRange(p.GetProfileInt(s, "DefaultSizeX", 5246), 1, kMaxDesignSize, 5246);
  DefaultSizeY = InRange(p.GetProfileInt(s, "DefaultSizeY", 3534), 1, kMaxDesignSize, 3534);
  DefaultSheetSymbolSizeX =
      InRange(p.GetProfileInt(s, "DefaultSheetSymbolSizeX", 600), 1, kMaxDesignSize, 600);
  DefaultSheetSymbolSizeY =
      InRange(p.GetProfileInt(s, "DefaultSheetSymbolSizeY", 600), 1, kMaxDesignSize, 600);
  SheetLibraryPath = p.GetProfileString(s, "SheetLibraryPath", library);
  SheetShapeName = p.GetProfileString(s, "SheetShapeName", "");

  s = "PowerAndGnd";
  GndLibraryPath = p.GetProfileString(s, "GndLibraryPath", library);
  GndShapeName = p.GetProfileString(s, "GndShapeName", "GND");
  GndSubShape = p.GetProfileInt(s, "GndSubShape", 0);
  PwrLibraryPath = p.GetProfileString(s, "PwrLibraryPath", library);
  PwrShapeName = p.GetProfileString(s, "PwrShapeName", "POWER");
  PwrSubShape = p.GetProfileInt(s, "PwrSubShape", 0);
}

void CPreferences::LoadFont(CProfileStore& p) {
  const char* s = "DefaultFont";
  const LOGFONT d = VlDefaultAttributeFont();
  LOGFONT& f = DefaultFont;
  f.lfHeight = p.GetProfileInt(s, "Height", d.lfHeight);
  f.lfWidth = p.GetProfileInt(s, "Width", d.lfWidth);
  f.lfEscapement = p.GetProfileInt(s, "Escapement", d.lfEscapement);
  f.lfOrientation = p.GetProfileInt(s, "Orientation", d.lfOrientation);
  f.lfWeight = p.GetProfileInt(s, "Weight", d.lfWeight);
  f.lfItalic = static_cast<BYTE>(p.GetProfileInt(s, "Italic", d.lfItalic));
  f.lfUnderline = static_cast<BYTE>(p.GetProfileInt(s, "Underline", d.lfUnderline));
  f.lfStrikeOut = static_cast<BYTE>(p.GetProfileInt(s, "StrikeOut", d.lfStrikeOut));
  f.lfCharSet = static_cast<BYTE>(p.GetProfileInt(s, "CharSet", d.lfCharSet));
  // The value name is spelled so in every stored profile.
  f.lfOutPrecision = static_cast<BYTE>(p.GetProfileInt(s, "OutPrecesion", d.lfOutPrecision));
  f.lfClipPrecision = static_cast<BYTE>(p.GetProfileInt(s, "ClipPrecision", d.lfClipPrecision));
  f.lfQuality = static_cast<BYTE>(p.GetProfileInt(s, "Quality", d.lfQuality));
  f.lfPitchAndFamily = static_cast<BYTE>(p.GetProfileInt(s, "PitchAndFamily", d.lfPitchAndFamily));
  const CString face = p.GetProfileString(s, "FaceName", d.lfFaceName);
  const int length = face.GetLength() < LF_FACESIZE - 1 ? face.GetLength() : LF_FACESIZE - 1;
  std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
  std::memcpy(f.lfFaceName, face.GetString(), static_cast<size_t>(length));
}

void CPreferences::SaveFont(CProfileStore& p) const {
  const char* s = "DefaultFont";
  const LOGFONT& f = DefaultFont;
  p.WriteProfileInt(s, "Height", f.lfHeight);
  p.WriteProfileInt(s, "Width", f.lfWidth);
  p.WriteProfileInt(s, "Escapement", f.lfEscapement);
  p.WriteProfileInt(s, "Orientation", f.lfOrientation);
  p.WriteProfileInt(s, "Weight", f.lfWeight);
  p.WriteProfileInt(s, "Italic", f.lfItalic);
  p.WriteProfileInt(s, "Underline", f.lfUnderline);
  p.WriteProfileInt(s, "StrikeOut", f.lfStrikeOut);
  p.WriteProfileInt(s, "CharSet", f.lfCharSet);
  p.WriteProfileInt(s, "OutPrecesion", f.lfOutPrecision);
  p.WriteProfileInt(s, "ClipPrecision", f.lfClipPrecision);
  p.WriteProfileInt(s, "Quality", f.lfQuality);
  p.WriteProfileInt(s, "PitchAndFamily", f.lfPitchAndFamily);
  // The face name is always NUL-terminated within its 32 bytes.
  p.WriteProfileString(
      s, "FaceName",
      CString(f.lfFaceName, static_cast<int>(strnlen(f.lfFaceName, LF_FACESIZE - 1))));
}

void CPreferences::Save(CProfileStore& p) {
  const char* s = "Display";
  p.WriteProfileInt(s, "SymbolOutlineBox", SymbolOutlineBox);
  p.WriteProfileInt(s, "VisualGrid", VisualGrid);
  p.WriteProfileInt(s, "Attributes", Attributes);
  p.WriteProfileInt(s, "InvisibleAttributes", InvisibleAttributes);
  p.WriteProfileInt(s, "DeviceName", DeviceName);
  p.WriteProfileInt(s, "PinNumbers", PinNumbers);
  p.WriteProfileInt(s, "ReferenceDesignator", ReferenceDesignator);
  if (CursorMode == 3) CursorMode = 2;  // the drag-over cursor is never kept
  p.WriteProfileInt(s, "CursorMode", CursorMode);
  p.WriteProfileInt(s, "ScrollDelay", ScrollDelay);
  p.WriteProfileInt(s, "VisualGridSize", VisualGridSize);
  p.WriteProfileInt(s, "RelativeCoordinates", RelativeCoordinates);
  p.WriteProfileInt(s, "StartMoveDistance", StartMoveDistance);
  p.WriteProfileInt(s, "DragDefault", DragDefault);
  p.WriteProfileInt(s, "RemarkLines", RemarkLines);
  p.WriteProfileString(s, "UnitName", UnitName);
  CString factor;
  factor.Format("%lg", UnitMultiplication);
  p.WriteProfileString(s, "UnitMultiplication", factor);

  s = "SelectionFilter";
  p.WriteProfileInt(s, "Parts", FilterParts);
  p.WriteProfileInt(s, "Wires", FilterWires);
  p.WriteProfileInt(s, "Busses", FilterBusses);
  p.WriteProfileInt(s, "RemarkLines", FilterRemarkLines);
  p.WriteProfileInt(s, "Attributes", FilterAttributes);

  s = "SelectDevicePref";
  p.WriteProfileString(s, "PreveredLibrary", PreveredLibrary);
  p.WriteProfileString(s, "PlacePartShapeName", PlacePartShapeName);
  p.WriteProfileInt(s, "PlacePartSubShapeNum", PlacePartSubShapeNum);
  p.WriteProfileInt(s, "PlacePartListAll", PlacePartListAll);
  p.WriteProfileInt(s, "LibSelectType", LibSelectType);

  s = "Wires";
  p.WriteProfileInt(s, "AutoJunctionPlacement", AutoJunctionPlacement);
  p.WriteProfileInt(s, "WireWidth", WireWidth);
  p.WriteProfileInt(s, "BusWidth", BusWidth);
  p.WriteProfileInt(s, "LineMode", LineMode);

  PinConnectRules.Save(p);

  s = "ElectricalRuleCheck";
  p.WriteProfileInt(s, "BeepOnError", BeepOnError);
  p.WriteProfileInt(s, "RealTimeCheck", RealTimeCheck);

  s = "Router";
  p.WriteProfileInt(s, "CornerCost", CornerCost);
  p.WriteProfileInt(s, "CrossPathCost", CrossPathCost);
  p.WriteProfileInt(s, "OrthoPinConnectCost", OrthoPinConnectCost);
  p.WriteProfileInt(s, "XStepCost", XStepCost);
  p.WriteProfileInt(s, "YStepCost", YStepCost);
  p.WriteProfileInt(s, "ConnectJunction", ConnectJunction);
  p.WriteProfileInt(s, "MaxCorners", MaxCorners);

  s = "Printer";
  p.WriteProfileInt(s, "FitThePaper", FitThePaper);
  p.WriteProfileInt(s, "BlackAndWhite", BlackAndWhite);
  p.WriteProfileInt(s, "Scale", Scale);
  p.WriteProfileInt(s, "AllSheets", AllSheets);
  p.WriteProfileInt(s, "PrintDate", PrintDate);
  p.WriteProfileInt(s, "PrintPageNum", PrintPageNum);
  p.WriteProfileInt(s, "PrintSheetName", PrintSheetName);
  p.WriteProfileInt(s, "AutoOrientation", AutoOrientation);
  p.WriteProfileInt(s, "PrintBorder", PrintBorder);
  // Writes "Scale" again: the printer record's scale is the one kept.
  PrinterSettings.SaveToProfile(p);

  p.WriteProfileInt("MDI", "Maximized", Maximized);

  p.WriteMakerString(CProfileStore::Hive::User, kMakerDirectories, "AddIns", AddIns);
  // Without rights to the machine-wide hive this fails; that is expected.
  p.WriteMakerString(CProfileStore::Hive::Machine, kMakerDirectories, "AddIns", AddIns);

  s = "Paths";
  p.WriteProfileInt(s, "AutoSave", AutoSave);
  p.WriteProfileInt(s, "AutoSaveTime", AutoSaveTime);
  p.WriteProfileInt(s, "LoadPreCheck", LoadPreCheck);
  p.WriteProfileInt(s, "SavePreCheck", SavePreCheck);
  p.WriteProfileInt(s, "SaveUndo", SaveUndo);

  s = "Sheet";
  p.WriteProfileString(s, "DefaultName", DefaultName);
  p.WriteProfileInt(s, "DefaultSizeX", DefaultSizeX);
  p.WriteProfileInt(s, "DefaultSizeY", DefaultSizeY);
  p.WriteProfileInt(s, "DefaultSheetSymbolSizeX", DefaultSheetSymbolSizeX);
  p.WriteProfileInt(s, "DefaultSheetSymbolSizeY", DefaultSheetSymbolSizeY);
  p.WriteProfileString(s, "SheetLibraryPath", SheetLibraryPath);
  p.WriteProfileString(s, "SheetShapeName", SheetShapeName);

  s = "PowerAndGnd";
  p.WriteProfileString(s, "GndLibraryPath", GndLibraryPath);
  p.WriteProfileString(s, "GndShapeName", GndShapeName);
  p.WriteProfileInt(s, "GndSubShape", GndSubShape);
  p.WriteProfileString(s, "PwrLibraryPath", PwrLibraryPath);
  p.WriteProfileString(s, "PwrShapeName", PwrShapeName);
  p.WriteProfileInt(s, "PwrSubShape", PwrSubShape);

  SaveFont(p);

  p.WriteProfileInt("Dialogs", "LibMgrMessage", LibMgrMessage != 0 ? 1 : 0);
}

void CPreferences::CopyFrom(const CPreferences& o) {
  SymbolOutlineBox = o.SymbolOutlineBox;
  Attributes = o.Attributes;
  InvisibleAttributes = o.InvisibleAttributes;
  DeviceName = o.DeviceName;
  PinNumbers = o.PinNumbers;
  ReferenceDesignator = o.ReferenceDesignator;
  AutoJunctionPlacement = o.AutoJunctionPlacement;
  CursorMode = o.CursorMode;
  VisualGrid = o.VisualGrid;
  RelativeCoordinates = o.RelativeCoordinates;
  RemarkLines = o.RemarkLines;
  StartMoveDistance = o.StartMoveDistance;
  DragDefault = o.DragDefault;
  VisualGridSize = o.VisualGridSize;
  ScrollDelay = o.ScrollDelay;
  PinConnectRules = o.PinConnectRules;
  BeepOnError = o.BeepOnError;
  RealTimeCheck = o.RealTimeCheck;
  WireWidth = o.WireWidth;
  BusWidth = o.BusWidth;
  LineMode = o.LineMode;
  FilterParts = o.FilterParts;
  FilterWires = o.FilterWires;
  FilterBusses = o.FilterBusses;
  FilterRemarkLines = o.FilterRemarkLines;
  FilterAttributes = o.FilterAttributes;
  PreveredLibrary = o.PreveredLibrary;
  PlacePartShapeName = o.PlacePartShapeName;
  PlacePartSubShapeNum = o.PlacePartSubShapeNum;
  PlacePartListAll = o.PlacePartListAll;
  LibSelectType = o.LibSelectType;
  CornerCost = o.CornerCost;
  CrossPathCost = o.CrossPathCost;
  OrthoPinConnectCost = o.OrthoPinConnectCost;
  XStepCost = o.XStepCost;
  YStepCost = o.YStepCost;
  ConnectJunction = o.ConnectJunction;
  MaxCorners = o.MaxCorners;
  FitThePaper = o.FitThePaper;
  BlackAndWhite = o.BlackAndWhite;
  Scale = o.Scale;
  AllSheets = o.AllSheets;
  PrintDate = o.PrintDate;
  PrintPageNum = o.PrintPageNum;
  PrintSheetName = o.PrintSheetName;
  PrintBorder = o.PrintBorder;
  AutoOrientation = o.AutoOrientation;
  PrinterSettings.CopyFrom(o.PrinterSettings);
  Maximized = o.Maximized;
  AddIns = o.AddIns;
  DefaultName = o.DefaultName;
  DefaultSizeX = o.DefaultSizeX;
  DefaultSizeY = o.DefaultSizeY;
  DefaultSheetSymbolSizeX = o.DefaultSheetSymbolSizeX;
  DefaultSheetSymbolSizeY = o.DefaultSheetSymbolSizeY;
  GndLibraryPath = o.GndLibraryPath;
  GndShapeName = o.GndShapeName;
  GndSubShape = o.GndSubShape;
  PwrLibraryPath = o.PwrLibraryPath;
  PwrShapeName = o.PwrShapeName;
  PwrSubShape = o.PwrSubShape;
  DefaultFont = o.DefaultFont;
  LibMgrMessage = o.LibMgrMessage;
}

BOOL CPreferences::IsAttributeKindShown(BOOL invisible, int typeCode) const {
  if (InvisibleAttributes) return TRUE;
  if (invisible || !Attributes) return FALSE;
  switch (typeCode) {
    case 0:
      return ReferenceDesignator != 0;
    case 1:
      return PinNumbers != 0;
    default:
      return TRUE;
  }
}

BOOL CPreferences::IsAttributeShown(BOOL invisible, int typeCode, const char* keyword) const {
  if (!IsAttributeKindShown(invisible, typeCode)) return FALSE;
  if (keyword && std::strcmp(keyword, "QS_DEVICE") == 0) return DeviceName != 0;
  return TRUE;
}
