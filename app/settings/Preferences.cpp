/*
 * Describes the stored settings in one table, kSettings, which the constructor, Load and Save all
 * walk, so section, name, default and rule are given once. An entry points to a member of
 * CPreferences, and the type of that pointer decides whether the value travels as an int, a byte,
 * a string or a factor written as text. Record entries have no such pointer and hand the work to
 * their own two functions. Entries are handled in table order, which matters where two of them
 * share a key. CopyFrom is a separate list kept by hand.
 */
#include "app/settings/Preferences.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <variant>

#include "app/settings/ProfileStore.h"
#include "app/settings/ProgramFolders.h"

namespace {

// A stored value outside what the program can work with (the ranges the
// options pages accept, or sizes that are not positive) falls back to the
// default instead of reaching the drawing and routing code.
int InRange(int value, int low, int high, int defaultValue) {
  // Both bounds belong to the range: with 1 to 1000000 and a default of 25, a stored 1 is kept and
  // a stored 0 becomes 25.
  return value >= low && value <= high ? value : defaultValue;
}

constexpr int kMaxDesignSize = 1000000;  // 2000 inches
constexpr int kMaxPenWidth = 10000;

const char kMakerDirectories[] = "Directories";

}  // namespace

// Serves twice: as the font a new record starts with and as the source of LoadFont's fallbacks.
// The members not set here, such as width, escapement and italic, are 0 from the initialiser.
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
  // The two parts are joined with no separator between them, so the program folder has to end in
  // one.
  return VlProgramDir() + "Library/Discrete.qslib";
}

namespace {

using Setting = CPreferences::Setting;
using Rule = Setting::Rule;
using P = CPreferences;

// The attribute font, value by value; the defaults are the built-in font's.
struct FontValue {
  const char* name;
  // The numeric members of LOGFONT are either LONG or BYTE. The variant lets one table name both
  // kinds and tells LoadFont and SaveFont which one they have in hand.
  std::variant<LONG LOGFONT::*, BYTE LOGFONT::*> field;
};
const FontValue kFontValues[] = {
    {"Height", &LOGFONT::lfHeight},
    {"Width", &LOGFONT::lfWidth},
    {"Escapement", &LOGFONT::lfEscapement},
    {"Orientation", &LOGFONT::lfOrientation},
    {"Weight", &LOGFONT::lfWeight},
    {"Italic", &LOGFONT::lfItalic},
    {"Underline", &LOGFONT::lfUnderline},
    {"StrikeOut", &LOGFONT::lfStrikeOut},
    {"CharSet", &LOGFONT::lfCharSet},
    // The value name is spelled so in every stored profile.
    {"OutPrecesion", &LOGFONT::lfOutPrecision},
    {"ClipPrecision", &LOGFONT::lfClipPrecision},
    {"Quality", &LOGFONT::lfQuality},
    {"PitchAndFamily", &LOGFONT::lfPitchAndFamily},
};
constexpr const char* kFontSection = "DefaultFont";

void LoadFont(P& prefs, CProfileStore& p) {
  // The fallbacks come from the built-in font and not from the font held now, so a repeated load
  // does not carry earlier values over.
  const LOGFONT d = VlDefaultAttributeFont();
  LOGFONT& f = prefs.DefaultFont;
  for (const FontValue& v : kFontValues) {
    if (auto* wide = std::get_if<LONG LOGFONT::*>(&v.field))
      f.*(*wide) = p.GetProfileInt(kFontSection, v.name, d.*(*wide));
    else {
      auto byte = std::get<BYTE LOGFONT::*>(v.field);
      // The cast keeps the low eight bits: a stored 300 becomes 44.
      f.*byte = static_cast<BYTE>(p.GetProfileInt(kFontSection, v.name, d.*byte));
    }
  }
  const CString face = p.GetProfileString(kFontSection, "FaceName", d.lfFaceName);
  // At most 31 bytes are copied, and the array is cleared first, so at least its last byte stays 0
  // and ends the name. A name of 40 characters is cut to 31.
  const int length = face.GetLength() < LF_FACESIZE - 1 ? face.GetLength() : LF_FACESIZE - 1;
  std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
  std::memcpy(f.lfFaceName, face.GetString(), static_cast<size_t>(length));
}

// Writes the names LoadFont reads, from the same table. The record is non-const only to match the
// type of Setting::save; nothing in it is changed.
void SaveFont(P& prefs, CProfileStore& p) {
  const LOGFONT& f = prefs.DefaultFont;
  for (const FontValue& v : kFontValues) {
    if (auto* wide = std::get_if<LONG LOGFONT::*>(&v.field))
      p.WriteProfileInt(kFontSection, v.name, f.*(*wide));
    else
      p.WriteProfileInt(kFontSection, v.name, f.*std::get<BYTE LOGFONT::*>(v.field));
  }
  // The face name is always NUL-terminated within its 32 bytes.
  p.WriteProfileString(
      kFontSection, "FaceName",
      CString(f.lfFaceName, static_cast<int>(strnlen(f.lfFaceName, LF_FACESIZE - 1))));
}

// The add-in folder, kept under the maker key: the user's, else the
// machine's, else the program folder's.
void LoadAddIns(P& prefs, CProfileStore& p) {
  // An empty string counts as missing at each step, so a folder saved as empty sends the next load
  // further down the chain.
  prefs.AddIns = p.GetMakerString(CProfileStore::Hive::User, kMakerDirectories, "AddIns", "");
  if (prefs.AddIns.IsEmpty())
    prefs.AddIns = p.GetMakerString(CProfileStore::Hive::Machine, kMakerDirectories, "AddIns", "");
  if (prefs.AddIns.IsEmpty()) prefs.AddIns = VlProgramDir() + "AddIns";
}

void SaveAddIns(P& prefs, CProfileStore& p) {
  // A non-empty folder written here is the one LoadAddIns finds first, whatever becomes of the
  // machine-wide copy below.
  p.WriteMakerString(CProfileStore::Hive::User, kMakerDirectories, "AddIns", prefs.AddIns);
  // Without rights to the machine-wide hive this fails; that is expected.
  p.WriteMakerString(CProfileStore::Hive::Machine, kMakerDirectories, "AddIns", prefs.AddIns);
}

// The rule stays Plain, so any stored integer is accepted. Only int members fit this builder and
// Ranged; the BYTE members CursorMode, LineMode and LibMgrMessage are therefore spelled out in the
// table.
Setting Number(const char* section, const char* name, int P::*field, int value) {
  return {.section = section, .name = name, .field = field, .number = value};
}
// The default is handed out unchecked for any value outside the range, so it must itself lie
// within low to high.
Setting Ranged(const char* section, const char* name, int P::*field, int value, int low, int high) {
  return {.section = section,
          .name = name,
          .field = field,
          .number = value,
          .rule = Rule::InRange,
          .low = low,
          .high = high};
}
Setting Text(const char* section, const char* name, CString P::*field, const char* value) {
  return {.section = section, .name = name, .field = field, .text = value};
}
// The table walk uses neither section nor name of a record, since load and save pick their own
// keys; that is why a name can be a mere label such as "(font record)". The field stays empty, so
// the constructor passes over the entry.
Setting Record(const char* section, const char* name, void (*load)(P&, CProfileStore&),
               void (*save)(P&, CProfileStore&)) {
  return {.section = section, .name = name, .rule = Rule::Record, .load = load, .save = save};
}
// Separates the value a new record has from the default used when the store holds none.
// PlacePartListAll starts as 0, but becomes 1 on a load that finds nothing stored.
Setting StartingAt(Setting s, int number) {
  s.startsOtherwise = true;
  s.startNumber = number;
  return s;
}
// For texts and factors. Only the pointer is kept, so the text must live as long as the table, as
// a literal does.
Setting StartingAt(Setting s, const char* text) {
  s.startsOtherwise = true;
  s.startText = text;
  return s;
}

// A member without an initialiser of its own gets its first value from its entry here, so a new
// number needs one. UnitName and UnitMultiplication must change together: a new record starts with
// 1/500 inch and factor 1, and a load with nothing stored gives Mil and factor 2, as 1/500 inch is
// two mils. "Scale" in "Printer" is shared with the printer record, which comes later: saving 50
// here and 100 there brings back 100 in both.
const Setting kSettings[] = {
    Number("Display", "SymbolOutlineBox", &P::SymbolOutlineBox, 0),
    Number("Display", "VisualGrid", &P::VisualGrid, 0),
    Number("Display", "Attributes", &P::Attributes, 1),
    Number("Display", "InvisibleAttributes", &P::InvisibleAttributes, 0),
    Number("Display", "DeviceName", &P::DeviceName, 1),
    Number("Display", "PinNumbers", &P::PinNumbers, 1),
    Number("Display", "ReferenceDesignator", &P::ReferenceDesignator, 1),
    {.section = "Display",
     .name = "CursorMode",
     .field = &P::CursorMode,
     .number = 2,
     .rule = Rule::DragCursor},
    Ranged("Display", "ScrollDelay", &P::ScrollDelay, 0, 0, 100000),
    Ranged("Display", "VisualGridSize", &P::VisualGridSize, 25, 1, kMaxDesignSize),
    Number("Display", "RelativeCoordinates", &P::RelativeCoordinates, 0),
    Ranged("Display", "StartMoveDistance", &P::StartMoveDistance, 25, 0, kMaxDesignSize),
    Number("Display", "DragDefault", &P::DragDefault, 9),
    Number("Display", "RemarkLines", &P::RemarkLines, 1),
    StartingAt(Text("Display", "UnitName", &P::UnitName, "Mil"), "1/500 \""),
    StartingAt({.section = "Display",
                .name = "UnitMultiplication",
                .field = &P::UnitMultiplication,
                .text = "2",
                .rule = Rule::Factor},
               "1"),

    Number("SelectionFilter", "Parts", &P::FilterParts, 1),
    Number("SelectionFilter", "Wires", &P::FilterWires, 1),
    Number("SelectionFilter", "Busses", &P::FilterBusses, 1),
    Number("SelectionFilter", "RemarkLines", &P::FilterRemarkLines, 1),
    Number("SelectionFilter", "Attributes", &P::FilterAttributes, 1),

    Text("SelectDevicePref", "PreveredLibrary", &P::PreveredLibrary, ""),
    Text("SelectDevicePref", "PlacePartShapeName", &P::PlacePartShapeName, ""),
    Number("SelectDevicePref", "PlacePartSubShapeNum", &P::PlacePartSubShapeNum, 0),
    StartingAt(Number("SelectDevicePref", "PlacePartListAll", &P::PlacePartListAll, 1), 0),
    Number("SelectDevicePref", "LibSelectType", &P::LibSelectType, 1),

    Number("Wires", "AutoJunctionPlacement", &P::AutoJunctionPlacement, 1),
    Ranged("Wires", "WireWidth", &P::WireWidth, 3, 0, kMaxPenWidth),
    Ranged("Wires", "BusWidth", &P::BusWidth, 20, 0, kMaxPenWidth),
    {.section = "Wires",
     .name = "LineMode",
     .field = &P::LineMode,
     .number = 4,
     .rule = Rule::LowByte,
     .low = 4,
     .high = 7},

    Record(
        "ElectricalRuleCheck", "PinConnectRules",
        [](P& prefs, CProfileStore& p) { prefs.PinConnectRules.Load(p); },
        [](P& prefs, CProfileStore& p) { prefs.PinConnectRules.Save(p); }),
    Number("ElectricalRuleCheck", "BeepOnError", &P::BeepOnError, 1),
    Number("ElectricalRuleCheck", "RealTimeCheck", &P::RealTimeCheck, 1),

    Ranged("Router", "CornerCost", &P::CornerCost, 30, 2, 50),
    Ranged("Router", "CrossPathCost", &P::CrossPathCost, 20, 2, 50),
    Ranged("Router", "OrthoPinConnectCost", &P::OrthoPinConnectCost, 1, 0, 1),
    Ranged("Router", "XStepCost", &P::XStepCost, 2, 1, 10),
    Ranged("Router", "YStepCost", &P::YStepCost, 2, 1, 10),
    {.section = "Router",
     .name = "ConnectJunction",
     .field = &P::ConnectJunction,
     .number = 1,
     .rule = Rule::KeepDefault},
    Ranged("Router", "MaxCorners", &P::MaxCorners, 3, 3, 50),

    Number("Printer", "FitThePaper", &P::FitThePaper, 1),
    Number("Printer", "BlackAndWhite", &P::BlackAndWhite, 1),
    Number("Printer", "Scale", &P::Scale, 100),
    Number("Printer", "AllSheets", &P::AllSheets, 1),
    Number("Printer", "PrintDate", &P::PrintDate, 1),
    Number("Printer", "PrintPageNum", &P::PrintPageNum, 1),
    Number("Printer", "PrintSheetName", &P::PrintSheetName, 1),
    Number("Printer", "AutoOrientation", &P::AutoOrientation, 1),
    Number("Printer", "PrintBorder", &P::PrintBorder, 1),
    // Writes "Scale" again: the printer record's scale is the one kept.
    Record(
        "Printer", "(printer record)",
        [](P& prefs, CProfileStore& p) { prefs.PrinterSettings.LoadFromProfile(p); },
        [](P& prefs, CProfileStore& p) { prefs.PrinterSettings.SaveToProfile(p); }),

    Number("MDI", "Maximized", &P::Maximized, 0),

    Record(kMakerDirectories, "AddIns", LoadAddIns, SaveAddIns),

    Number("Paths", "AutoSave", &P::AutoSave, 1),
    Ranged("Paths", "AutoSaveTime", &P::AutoSaveTime, 10, 0, 100000),
    Number("Paths", "LoadPreCheck", &P::LoadPreCheck, 0),
    Number("Paths", "SavePreCheck", &P::SavePreCheck, 0),
    Number("Paths", "SaveUndo", &P::SaveUndo, 0),

    StartingAt(Text("Sheet", "DefaultName", &P::DefaultName, "Sheet"), ""),
    Ranged("Sheet", "DefaultSizeX", &P::DefaultSizeX, 5246, 1, kMaxDesignSize),
    Ranged("Sheet", "DefaultSizeY", &P::DefaultSizeY, 3534, 1, kMaxDesignSize),
    Ranged("Sheet", "DefaultSheetSymbolSizeX", &P::DefaultSheetSymbolSizeX, 600, 1, kMaxDesignSize),
    Ranged("Sheet", "DefaultSheetSymbolSizeY", &P::DefaultSheetSymbolSizeY, 600, 1, kMaxDesignSize),
    {.section = "Sheet",
     .name = "SheetLibraryPath",
     .field = &P::SheetLibraryPath,
     .rule = Rule::Library,
     .startsOtherwise = true,
     .startText = ""},
    Text("Sheet", "SheetShapeName", &P::SheetShapeName, ""),

    {.section = "PowerAndGnd",
     .name = "GndLibraryPath",
     .field = &P::GndLibraryPath,
     .rule = Rule::Library,
     .startsOtherwise = true,
     .startText = ""},
    StartingAt(Text("PowerAndGnd", "GndShapeName", &P::GndShapeName, "GND"), ""),
    Number("PowerAndGnd", "GndSubShape", &P::GndSubShape, 0),
    {.section = "PowerAndGnd",
     .name = "PwrLibraryPath",
     .field = &P::PwrLibraryPath,
     .rule = Rule::Library,
     .startsOtherwise = true,
     .startText = ""},
    StartingAt(Text("PowerAndGnd", "PwrShapeName", &P::PwrShapeName, "POWER"), ""),
    Number("PowerAndGnd", "PwrSubShape", &P::PwrSubShape, 0),

    Record(kFontSection, "(font record)", LoadFont, SaveFont),

    {.section = "Dialogs",
     .name = "LibMgrMessage",
     .field = &P::LibMgrMessage,
     .number = 1,
     .rule = Rule::Flag},
};

// A factor written as text; false when the text holds no number.
bool ParseFactor(const char* text, double& value) {
  // Leading blanks and anything after the number are ignored, so "2 mil" gives 2. Empty text gives
  // false and leaves value untouched, which both callers rely on. The scan also accepts "inf" and
  // "nan", so LoadSetting tests the result again.
  return std::sscanf(text, "%lg", &value) == 1;
}

// Reads one entry and mends it by its rule. Records are sorted out first because their field holds
// no member pointer; for the rest, get_if gives null for every type but the one held, so a single
// branch runs.
void LoadSetting(P& prefs, const Setting& s, CProfileStore& p) {
  if (s.rule == Rule::Record) {
    s.load(prefs, p);
  } else if (auto* number = std::get_if<int P::*>(&s.field)) {
    const int stored = p.GetProfileInt(s.section, s.name, s.number);
    // With the range 2 to 50 and default 30, a stored CornerCost of 60 becomes 30. KeepDefault
    // drops what was read, so ConnectJunction is 1 after every load.
    prefs.*(*number) = s.rule == Rule::InRange       ? InRange(stored, s.low, s.high, s.number)
                       : s.rule == Rule::KeepDefault ? s.number
                                                     : stored;
  } else if (auto* byte = std::get_if<BYTE P::*>(&s.field)) {
    const int stored = p.GetProfileInt(s.section, s.name, s.number);
    // The cut to eight bits comes before the range test, so for LineMode, with its range 4 to 7, a
    // stored 261 becomes 5 and passes, while 8 gives the default 4.
    BYTE value = static_cast<BYTE>(stored);
    // This looks at the whole stored number and not at the cut byte: 256 has a low byte of 0 but
    // still counts as 1.
    if (s.rule == Rule::Flag) value = stored != 0 ? 1 : 0;
    // Equal bounds, as when an entry leaves both at 0, mean that no range was given, and the byte
    // is then taken as it is.
    if (s.rule == Rule::LowByte && s.low < s.high && (value < s.low || value > s.high))
      value = static_cast<BYTE>(s.number);
    prefs.*(*byte) = value;
  } else if (auto* text = std::get_if<CString P::*>(&s.field)) {
    // The library default depends on the program folder, so it is worked out at load time and the
    // entry's own text stays null. That is also why these entries need a startText for the
    // constructor.
    prefs.*(*text) = s.rule == Rule::Library
                         ? p.GetProfileString(s.section, s.name, VlDefaultSymbolLibrary())
                         : p.GetProfileString(s.section, s.name, s.text);
  } else if (auto* factor = std::get_if<double P::*>(&s.field)) {
    // Every length shown is multiplied by the factor and every typed one
    // divided by it: it must be a finite positive number.
    double parsed = 0.0, fallback = 0.0;
    // The default is kept as text, so it is parsed as well. With the default "2", a stored "0.5"
    // is taken, "-3" or "inf" gives 2, and "abc" leaves the present factor alone.
    ParseFactor(s.text, fallback);
    if (ParseFactor(p.GetProfileString(s.section, s.name, s.text), parsed))
      prefs.*(*factor) = std::isfinite(parsed) && parsed > 0.0 ? parsed : fallback;
  }
}

void SaveSetting(P& prefs, const Setting& s, CProfileStore& p) {
  if (s.rule == Rule::Record) {
    s.save(prefs, p);
  } else if (auto* number = std::get_if<int P::*>(&s.field)) {
    // Ranges are not applied on the way out; a number outside its range is written as it is and
    // mended by the next load.
    p.WriteProfileInt(s.section, s.name, prefs.*(*number));
  } else if (auto* byte = std::get_if<BYTE P::*>(&s.field)) {
    // This is a reference, so the change of cursor below reaches the live record as well as the
    // store.
    BYTE& value = prefs.*(*byte);
    if (s.rule == Rule::DragCursor && value == 3) value = 2;  // the drag-over cursor is never kept
    p.WriteProfileInt(s.section, s.name, s.rule == Rule::Flag ? (value != 0 ? 1 : 0) : value);
  } else if (auto* text = std::get_if<CString P::*>(&s.field)) {
    p.WriteProfileString(s.section, s.name, prefs.*(*text));
  } else if (auto* factor = std::get_if<double P::*>(&s.field)) {
    CString written;
    // This format keeps six significant digits: 25.4 comes back unchanged, while 1.23456789 is
    // stored as 1.23457.
    written.Format("%lg", prefs.*(*factor));
    p.WriteProfileString(s.section, s.name, written);
  }
}

}  // namespace

// Hands out a view of the table itself, not a copy; it stays valid while the program runs.
std::span<const CPreferences::Setting> CPreferences::Settings() {
  return kSettings;
}

// Sets starting values without touching the store. Records are skipped: the pin rules and printer
// settings set themselves up, the font is set in the initialiser list, and AddIns stays empty
// until Load. The text of a factor must parse here, because the double has no other first value.
CPreferences::CPreferences() : DefaultFont(VlDefaultAttributeFont()) {
  for (const Setting& s : kSettings) {
    if (auto* number = std::get_if<int P::*>(&s.field))
      this->*(*number) = s.startsOtherwise ? s.startNumber : s.number;
    else if (auto* byte = std::get_if<BYTE P::*>(&s.field))
      this->*(*byte) = static_cast<BYTE>(s.startsOtherwise ? s.startNumber : s.number);
    else if (auto* text = std::get_if<CString P::*>(&s.field))
      this->*(*text) = s.startsOtherwise ? s.startText : s.text;
    else if (auto* factor = std::get_if<double P::*>(&s.field))
      ParseFactor(s.startsOtherwise ? s.startText : s.text, this->*(*factor));
  }
}

// RenumberFromShapePrefix has no entry in the table, so it keeps its value through both Load and
// Save.
void CPreferences::Load(CProfileStore& p) {
  for (const Setting& s : kSettings) LoadSetting(*this, s, p);
}

// Each entry is written even when it still equals its default. A default changed in the table
// later thus reaches only profiles that do not hold that value yet.
void CPreferences::Save(CProfileStore& p) {
  for (const Setting& s : kSettings) SaveSetting(*this, s, p);
}

// The router, printer and add-in values are copied along with those for drawing. Left alone are
// UnitName, UnitMultiplication, the five "Paths" values, SheetLibraryPath, SheetShapeName and
// RenumberFromShapePrefix. Nothing here follows the table, so a new field is not copied until it
// gets a line of its own.
void CPreferences::CopyFrom(const CPreferences& o) {
  SymbolOutlineBox = o.SymbolOutlineBox;
  Attributes = o.Attributes;
  InvisibleAttributes = o.InvisibleAttributes;
  DeviceName = o.DeviceName;
  PinNumbers = o.PinNumbers;
  ReferenceDesignator = o.ReferenceDesignator;
  AutoJunctionPlacement = o.AutoJunctionPlacement;
  // A 3 held during a drag is copied as well; only saving turns it into 2.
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
  // The structure is assigned whole, face name array included, so the two records share nothing.
  DefaultFont = o.DefaultFont;
  LibMgrMessage = o.LibMgrMessage;
}

BOOL CPreferences::IsAttributeKindShown(BOOL invisible, int typeCode) const {
  // This test comes first and overrides the rest: with InvisibleAttributes set, pin numbers show
  // even when both PinNumbers and Attributes are 0.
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
  // DeviceName has the last word: at 0 it hides a "QS_DEVICE" text even when InvisibleAttributes
  // is set. A null keyword is allowed and skips the comparison, which could not take it.
  if (keyword && std::strcmp(keyword, "QS_DEVICE") == 0) return DeviceName != 0;
  return TRUE;
}
