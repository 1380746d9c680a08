/*
 * Checks how CPreferences starts, loads, mends, saves and copies its fields. Most tests load from
 * or save to a FakeProfile and look at its values and call order; two go through CRegistryProfile,
 * with registry files in a temporary folder. StoredFields and kStoredOrder are lists kept by hand,
 * while the later tests walk the program's own table, CPreferences::Settings(), and derive their
 * expectations from it. The registry tests share process-wide state: they set the file variables,
 * reload the registry before using it, and reload once more after unsetting them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "FakeProfile.h"
#include "app/settings/Preferences.h"
#include "app/settings/ProfileStore.h"
#include "app/settings/ProgramFolders.h"
#include "platform/registry/WinReg.h"

namespace {

// Every stored field: how to change it to a valid non-default value, how to
// compare it, and whether CopyFrom takes it.
struct Field {
  const char* name;
  // The value must differ from what the constructor and an empty load give, or a field that is
  // never stored would pass unnoticed. It must also lie in the accepted range, because loading
  // replaces values outside it.
  std::function<void(CPreferences&)> change;
  std::function<bool(const CPreferences&, const CPreferences&)> same;
  // When false, CopyFrom has to leave the target's own value in place.
  bool copied;
};

// Fits members that plain assignment and == can handle; the others are written out as a Field
// below. The member's name becomes the text shown when a check fails.
#define VL_FIELD(member, value, copied)                                                           \
  Field {                                                                                         \
#member,                                                                                      \
        [](CPreferences &                                                                         \
           p) { p.member = value; },                                                              \
                                  [](const CPreferences& a,                                       \
                                     const CPreferences& b) { return a.member == b.member; },     \
                                                                                           copied \
  }

// A new stored field needs a row here, or the registry and copy tests pass without looking at it.
// ConnectJunction has no row because it loads as 1 whatever was stored, and
// RenumberFromShapePrefix has none because it is not stored at all.
std::vector<Field> StoredFields() {
  return {
      VL_FIELD(SymbolOutlineBox, 1, true),
      VL_FIELD(Attributes, 0, true),
      VL_FIELD(InvisibleAttributes, 1, true),
      VL_FIELD(DeviceName, 0, true),
      VL_FIELD(PinNumbers, 0, true),
      VL_FIELD(ReferenceDesignator, 0, true),
      VL_FIELD(AutoJunctionPlacement, 0, true),
      VL_FIELD(CursorMode, 1, true),
      VL_FIELD(VisualGrid, 1, true),
      VL_FIELD(RelativeCoordinates, 1, true),
      VL_FIELD(RemarkLines, 0, true),
      VL_FIELD(StartMoveDistance, 40, true),
      VL_FIELD(DragDefault, 3, true),
      VL_FIELD(UnitName, "mm", false),
      VL_FIELD(UnitMultiplication, 0.0508, false),
      VL_FIELD(VisualGridSize, 50, true),
      VL_FIELD(ScrollDelay, 120, true),
      Field{"PinConnectRules", [](CPreferences& p) { p.PinConnectRules.SetRule(0, 0, 2); },
            [](const CPreferences& a, const CPreferences& b) {
              return a.PinConnectRules == b.PinConnectRules;
            },
            true},
      VL_FIELD(BeepOnError, 0, true),
      VL_FIELD(RealTimeCheck, 0, true),
      VL_FIELD(WireWidth, 5, true),
      VL_FIELD(BusWidth, 24, true),
      VL_FIELD(LineMode, 6, true),
      VL_FIELD(FilterParts, 0, true),
      VL_FIELD(FilterWires, 0, true),
      VL_FIELD(FilterBusses, 0, true),
      VL_FIELD(FilterRemarkLines, 0, true),
      VL_FIELD(FilterAttributes, 0, true),
      VL_FIELD(PreveredLibrary, "IEC Logic.qslib", true),
      VL_FIELD(PlacePartShapeName, "7400", true),
      VL_FIELD(PlacePartSubShapeNum, 2, true),
      VL_FIELD(PlacePartListAll, 0, true),
      VL_FIELD(LibSelectType, 2, true),
      VL_FIELD(CornerCost, 44, true),
      VL_FIELD(CrossPathCost, 12, true),
      VL_FIELD(OrthoPinConnectCost, 0, true),
      VL_FIELD(XStepCost, 7, true),
      VL_FIELD(YStepCost, 9, true),
      VL_FIELD(MaxCorners, 17, true),
      VL_FIELD(FitThePaper, 0, true),
      VL_FIELD(BlackAndWhite, 0, true),
      Field{"Scale",
            [](CPreferences& p) {
              // Both members are set because they share the key Printer/Scale and the printer
              // record is written last. With Scale alone changed, the record's own scale would
              // overwrite the 150.
              p.Scale = 150;
              p.PrinterSettings.m_scale = 150;
            },
            [](const CPreferences& a, const CPreferences& b) { return a.Scale == b.Scale; }, true},
      VL_FIELD(AllSheets, 0, true),
      VL_FIELD(PrintDate, 0, true),
      VL_FIELD(PrintPageNum, 0, true),
      VL_FIELD(PrintSheetName, 0, true),
      VL_FIELD(PrintBorder, 0, true),
      VL_FIELD(AutoOrientation, 0, true),
      Field{"PrinterSettings",
            [](CPreferences& p) {
              // The scale of this record is left to the Scale entry above. The negative quality
              // shows that the sign survives storage.
              p.PrinterSettings.m_orientation = 2;
              p.PrinterSettings.m_printQuality = -3;
              p.PrinterSettings.SetPrinterName("Laser 5");
            },
            [](const CPreferences& a, const CPreferences& b) {
              return a.PrinterSettings.m_orientation == b.PrinterSettings.m_orientation &&
                     a.PrinterSettings.m_printQuality == b.PrinterSettings.m_printQuality &&
                     a.PrinterSettings.m_printerName == b.PrinterSettings.m_printerName;
            },
            true},
      VL_FIELD(Maximized, 1, true),
      VL_FIELD(AddIns, "/srv/addins", true),
      VL_FIELD(AutoSave, 0, false),
      VL_FIELD(AutoSaveTime, 25, false),
      VL_FIELD(LoadPreCheck, 1, false),
      VL_FIELD(SavePreCheck, 1, false),
      VL_FIELD(SaveUndo, 1, false),
      VL_FIELD(DefaultName, "Page", true),
      VL_FIELD(DefaultSizeX, 7668, true),
      VL_FIELD(DefaultSizeY, 5246, true),
      VL_FIELD(DefaultSheetSymbolSizeX, 800, true),
      VL_FIELD(DefaultSheetSymbolSizeY, 900, true),
      VL_FIELD(SheetLibraryPath, "/lib/sheets.qslib", false),
      VL_FIELD(SheetShapeName, "SHEET", false),
      VL_FIELD(GndLibraryPath, "/lib/gnd.qslib", true),
      VL_FIELD(GndShapeName, "EARTH", true),
      VL_FIELD(GndSubShape, 1, true),
      VL_FIELD(PwrLibraryPath, "/lib/pwr.qslib", true),
      VL_FIELD(PwrShapeName, "VCC", true),
      VL_FIELD(PwrSubShape, 3, true),
      Field{"DefaultFont",
            [](CPreferences& p) {
              p.DefaultFont.lfHeight = 80;
              p.DefaultFont.lfItalic = 1;
              p.DefaultFont.lfOutPrecision = 3;
              std::strcpy(p.DefaultFont.lfFaceName, "Courier New");
            },
            [](const CPreferences& a, const CPreferences& b) {
              // Compares all bytes, including those behind the end of the face name, so loading
              // must leave the unused rest of the name buffer in the same state too.
              return std::memcmp(&a.DefaultFont, &b.DefaultFont, sizeof(LOGFONT)) == 0;
            },
            true},
      VL_FIELD(LibMgrMessage, 0, true),
  };
}
#undef VL_FIELD

// The store's values in the order the record reads and writes them.
const std::vector<std::string> kStoredOrder = {
    "Display/SymbolOutlineBox",
    "Display/VisualGrid",
    "Display/Attributes",
    "Display/InvisibleAttributes",
    "Display/DeviceName",
    "Display/PinNumbers",
    "Display/ReferenceDesignator",
    "Display/CursorMode",
    "Display/ScrollDelay",
    "Display/VisualGridSize",
    "Display/RelativeCoordinates",
    "Display/StartMoveDistance",
    "Display/DragDefault",
    "Display/RemarkLines",
    "Display/UnitName",
    "Display/UnitMultiplication",
    "SelectionFilter/Parts",
    "SelectionFilter/Wires",
    "SelectionFilter/Busses",
    "SelectionFilter/RemarkLines",
    "SelectionFilter/Attributes",
    "SelectDevicePref/PreveredLibrary",
    "SelectDevicePref/PlacePartShapeName",
    "SelectDevicePref/PlacePartSubShapeNum",
    "SelectDevicePref/PlacePartListAll",
    "SelectDevicePref/LibSelectType",
    "Wires/AutoJunctionPlacement",
    "Wires/WireWidth",
    "Wires/BusWidth",
    "Wires/LineMode",
    "ElectricalRuleCheck/PinConnectRules",
    "ElectricalRuleCheck/BeepOnError",
    "ElectricalRuleCheck/RealTimeCheck",
    "Router/CornerCost",
    "Router/CrossPathCost",
    "Router/OrthoPinConnectCost",
    "Router/XStepCost",
    "Router/YStepCost",
    "Router/ConnectJunction",
    "Router/MaxCorners",
    "Printer/FitThePaper",
    "Printer/BlackAndWhite",
    "Printer/Scale",
    "Printer/AllSheets",
    "Printer/PrintDate",
    "Printer/PrintPageNum",
    "Printer/PrintSheetName",
    "Printer/AutoOrientation",
    "Printer/PrintBorder",
    "Printer/Orientation",
    "Printer/PaperSize",
    "Printer/Scale",
    "Printer/Copies",
    "Printer/PrintQuality",
    "Printer/Color",
    "Printer/Duplex",
    "Printer/TTOption",
    "Printer/VorlantDefaultPrinter",
    "MDI/Maximized",
    "Maker:User:Directories/AddIns",
    "Maker:Machine:Directories/AddIns",
    "Paths/AutoSave",
    "Paths/AutoSaveTime",
    "Paths/LoadPreCheck",
    "Paths/SavePreCheck",
    "Paths/SaveUndo",
    "Sheet/DefaultName",
    "Sheet/DefaultSizeX",
    "Sheet/DefaultSizeY",
    "Sheet/DefaultSheetSymbolSizeX",
    "Sheet/DefaultSheetSymbolSizeY",
    "Sheet/SheetLibraryPath",
    "Sheet/SheetShapeName",
    "PowerAndGnd/GndLibraryPath",
    "PowerAndGnd/GndShapeName",
    "PowerAndGnd/GndSubShape",
    "PowerAndGnd/PwrLibraryPath",
    "PowerAndGnd/PwrShapeName",
    "PowerAndGnd/PwrSubShape",
    "DefaultFont/Height",
    "DefaultFont/Width",
    "DefaultFont/Escapement",
    "DefaultFont/Orientation",
    "DefaultFont/Weight",
    "DefaultFont/Italic",
    "DefaultFont/Underline",
    "DefaultFont/StrikeOut",
    "DefaultFont/CharSet",
    "DefaultFont/OutPrecesion",
    "DefaultFont/ClipPrecision",
    "DefaultFont/Quality",
    "DefaultFont/PitchAndFamily",
    "DefaultFont/FaceName",
    "Dialogs/LibMgrMessage",
};

// Points the program folder at a known place for the defaults built from it.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("VL_PROGRAM_DIR", "/opt/vorlant", 1); }
  // Without this, later tests in the same process would also build their default paths from the
  // made-up folder.
  void TearDown() override { unsetenv("VL_PROGRAM_DIR"); }
};

TEST_F(PreferencesTest, ConstructorSetsInitialValuesAndLoadFillsDefaults) {
  CPreferences prefs;
  // The constructor and a load from an empty store disagree on purpose-made fields such as this
  // one: a fresh object has the factor 1.0 and a loaded one Mil with 2.0. Code that uses an object
  // before Load sees the first set.
  EXPECT_EQ(prefs.UnitName, "1/500 \"");
  EXPECT_EQ(prefs.UnitMultiplication, 1.0);
  EXPECT_EQ(prefs.PlacePartListAll, 0);
  EXPECT_EQ(prefs.DefaultName, "");
  EXPECT_EQ(prefs.GndShapeName, "");
  EXPECT_EQ(prefs.RemarkLines, 1);
  EXPECT_EQ(prefs.LibMgrMessage, 1);
  EXPECT_EQ(prefs.RenumberFromShapePrefix, 0);
  EXPECT_STREQ(prefs.DefaultFont.lfFaceName, "Arial");

  FakeProfile empty;
  // Nothing is stored, so what follows are the defaults of loading. They replace the constructor's
  // values even where those were already set.
  prefs.Load(empty);
  EXPECT_EQ(prefs.UnitName, "Mil");
  EXPECT_EQ(prefs.UnitMultiplication, 2.0);
  EXPECT_EQ(prefs.PlacePartListAll, 1);
  EXPECT_EQ(prefs.DefaultName, "Sheet");
  EXPECT_EQ(prefs.GndShapeName, "GND");
  EXPECT_EQ(prefs.PwrShapeName, "POWER");
  EXPECT_EQ(prefs.SheetShapeName, "");
  // The three library paths and the add-in folder are built from the program folder that SetUp
  // chose, so they change with VL_PROGRAM_DIR.
  EXPECT_EQ(prefs.SheetLibraryPath, "/opt/vorlant/Library/Discrete.qslib");
  EXPECT_EQ(prefs.GndLibraryPath, "/opt/vorlant/Library/Discrete.qslib");
  EXPECT_EQ(prefs.PwrLibraryPath, "/opt/vorlant/Library/Discrete.qslib");
  EXPECT_EQ(prefs.AddIns, "/opt/vorlant/AddIns");
  EXPECT_EQ(prefs.CursorMode, 2);
  EXPECT_EQ(prefs.LineMode, 4);
  EXPECT_EQ(prefs.DragDefault, 9);
  EXPECT_EQ(prefs.StartMoveDistance, 25);
  EXPECT_EQ(prefs.VisualGridSize, 25);
  EXPECT_EQ(prefs.WireWidth, 3);
  EXPECT_EQ(prefs.BusWidth, 20);
  EXPECT_EQ(prefs.CornerCost, 30);
  EXPECT_EQ(prefs.CrossPathCost, 20);
  EXPECT_EQ(prefs.MaxCorners, 3);
  EXPECT_EQ(prefs.DefaultSizeX, 5246);
  EXPECT_EQ(prefs.DefaultSizeY, 3534);
  EXPECT_EQ(prefs.DefaultSheetSymbolSizeX, 600);
  EXPECT_EQ(prefs.AutoSave, 1);
  EXPECT_EQ(prefs.AutoSaveTime, 10);
  EXPECT_EQ(prefs.Scale, 100);
  EXPECT_EQ(prefs.PrinterSettings.m_scale, 100);
  EXPECT_TRUE(prefs.PinConnectRules == CPinConnectRules());
  const LOGFONT font = VlDefaultAttributeFont();
  // The comparison alone would still pass if the font function changed, so the numbers below pin
  // down its members as well.
  EXPECT_EQ(std::memcmp(&prefs.DefaultFont, &font, sizeof font), 0);
  EXPECT_EQ(font.lfHeight, 56);
  EXPECT_EQ(font.lfWeight, 400);
  EXPECT_EQ(font.lfClipPrecision, 16);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_EQ(font.lfPitchAndFamily, 48);
}

TEST_F(PreferencesTest, LoadAndSaveUseTheStoredOrderAndNames) {
  FakeProfile profile;
  CPreferences prefs;
  prefs.Load(profile);
  // Printer/Scale is in the list twice, once for Scale and once for the printer record. AddIns is
  // there twice as well, because with no user value the load goes on to the machine-wide one.
  EXPECT_EQ(profile.Keys(false), kStoredOrder);
  EXPECT_TRUE(profile.Keys(true).empty());

  // Drops the reads of the load. The write list is known to be empty at this point.
  profile.ClearCalls();
  prefs.Save(profile);
  // The machine-wide AddIns write is refused by the fake profile but recorded all the same, so the
  // order matches that of loading.
  EXPECT_EQ(profile.Keys(true), kStoredOrder);
}

TEST_F(PreferencesTest, PrinterRecordScaleIsTheStoredScale) {
  FakeProfile profile;
  CPreferences prefs;
  // Two members, one key: Save writes 100 from Scale first and then 150 from the printer record,
  // so 150 remains. The load below gives that number to both members, and they agree again.
  prefs.Scale = 100;
  prefs.PrinterSettings.m_scale = 150;  // after a print job at 150 percent
  prefs.Save(profile);
  EXPECT_EQ(profile.Int("Printer/Scale"), 150);

  CPreferences loaded;
  loaded.Load(profile);
  EXPECT_EQ(loaded.Scale, 150);
  EXPECT_EQ(loaded.PrinterSettings.m_scale, 150);
}

TEST_F(PreferencesTest, EveryStoredFieldSurvivesTheRegistry) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vl_prefs_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // Both variables have to be set before the reload, which makes the registry work with these
  // files instead of the ones used before.
  setenv("VL_REGISTRY_USER_FILE", (dir / "user.ini").c_str(), 1);
  setenv("VL_REGISTRY_MACHINE_FILE", (dir / "machine.ini").c_str(), 1);
  VlRegistryReload();

  CPreferences saved;
  for (const Field& f : StoredFields()) f.change(saved);
  {
    // The inner block ends the batch before the reload below, so the file is not read back while a
    // write batch is still open.
    CRegistryWriteBatch oneWrite;
    CRegistryProfile profile;
    saved.Save(profile);
  }
  VlRegistryReload();  // read back from the file, not from memory
  CPreferences loaded;
  CRegistryProfile profile;
  loaded.Load(profile);
  for (const Field& f : StoredFields()) EXPECT_TRUE(f.same(saved, loaded)) << f.name;

  unsetenv("VL_REGISTRY_USER_FILE");
  unsetenv("VL_REGISTRY_MACHINE_FILE");
  // Comes after the variables are gone, so that later tests do not keep working with the values of
  // this one, and before the folder is deleted.
  VlRegistryReload();
  fs::remove_all(dir);
}

TEST_F(PreferencesTest, CopyFromTakesOnlyTheDisplayRelatedFields) {
  CPreferences source;
  for (const Field& f : StoredFields()) f.change(source);
  // Not part of StoredFields, so it is changed and checked by hand: CopyFrom must not take it.
  source.RenumberFromShapePrefix = 1;

  CPreferences target;
  // A fresh object gives the values a field must still have when it is not copied. This works
  // because each change picks a value other than the constructor's.
  const CPreferences untouched;
  target.CopyFrom(source);
  for (const Field& f : StoredFields()) {
    if (f.copied)
      EXPECT_TRUE(f.same(target, source)) << f.name << " should be copied";
    else
      EXPECT_TRUE(f.same(target, untouched)) << f.name << " should not be copied";
  }
  EXPECT_EQ(target.RenumberFromShapePrefix, 0);
}

struct StoredCase {
  const char* key;
  int stored;
  // Returns a double so that int fields, byte fields and the members of the printer record fit
  // into one table.
  std::function<double(const CPreferences&)> field;
  double expected;
};

// The rules of loading, and stored values the program cannot work with.
TEST_F(PreferencesTest, StoredIntegersAreMendedOnLoad) {
  auto lineMode = [](const CPreferences& p) { return double(p.LineMode); };
  auto cursorMode = [](const CPreferences& p) { return double(p.CursorMode); };
  // The line mode accepts 4 to 7 after cutting the number to its low byte, and falls back to 4.
  // The stored 260 would give 4 either way; it is 261, which becomes 261 - 256 = 5, that proves
  // the cut. For the orientation the opposite holds: keeping the low 16 bits of 70000 would give
  // 4464, but the value has to be turned down as a whole and read as 1. Flags turn other numbers
  // into 1, as the 7 for LibMgrMessage shows.
  const StoredCase cases[] = {
      {"Wires/LineMode", 3, lineMode, 4},
      {"Wires/LineMode", 8, lineMode, 4},
      {"Wires/LineMode", 260, lineMode, 4},  // low eight bits: 4
      {"Wires/LineMode", 261, lineMode, 5},  // low eight bits: 5
      {"Wires/LineMode", 7, lineMode, 7},
      {"Display/CursorMode", 257, cursorMode, 1},
      {"Display/CursorMode", 0, cursorMode, 0},
      {"Router/ConnectJunction", 0, [](auto& p) { return double(p.ConnectJunction); }, 1},
      {"Dialogs/LibMgrMessage", 7, [](auto& p) { return double(p.LibMgrMessage); }, 1},
      {"Dialogs/LibMgrMessage", 0, [](auto& p) { return double(p.LibMgrMessage); }, 0},
      {"Display/VisualGridSize", 0, [](auto& p) { return double(p.VisualGridSize); }, 25},
      {"Display/VisualGridSize", -5, [](auto& p) { return double(p.VisualGridSize); }, 25},
      {"Display/StartMoveDistance", -1, [](auto& p) { return double(p.StartMoveDistance); }, 25},
      {"Display/ScrollDelay", -10, [](auto& p) { return double(p.ScrollDelay); }, 0},
      {"Wires/WireWidth", -1, [](auto& p) { return double(p.WireWidth); }, 3},
      {"Wires/BusWidth", 2000000000, [](auto& p) { return double(p.BusWidth); }, 20},
      {"Router/CornerCost", 1, [](auto& p) { return double(p.CornerCost); }, 30},
      {"Router/CornerCost", 1000000, [](auto& p) { return double(p.CornerCost); }, 30},
      {"Router/CornerCost", 50, [](auto& p) { return double(p.CornerCost); }, 50},
      {"Router/CrossPathCost", -3, [](auto& p) { return double(p.CrossPathCost); }, 20},
      {"Router/XStepCost", 0, [](auto& p) { return double(p.XStepCost); }, 2},
      {"Router/YStepCost", 11, [](auto& p) { return double(p.YStepCost); }, 2},
      {"Router/MaxCorners", 2, [](auto& p) { return double(p.MaxCorners); }, 3},
      {"Router/OrthoPinConnectCost", 5, [](auto& p) { return double(p.OrthoPinConnectCost); }, 1},
      {"Sheet/DefaultSizeX", -100, [](auto& p) { return double(p.DefaultSizeX); }, 5246},
      {"Sheet/DefaultSizeY", 0, [](auto& p) { return double(p.DefaultSizeY); }, 3534},
      {"Sheet/DefaultSheetSymbolSizeX", -1,
       [](auto& p) { return double(p.DefaultSheetSymbolSizeX); }, 600},
      {"Sheet/DefaultSheetSymbolSizeY", -600,
       [](auto& p) { return double(p.DefaultSheetSymbolSizeY); }, 600},
      {"Paths/AutoSaveTime", -5, [](auto& p) { return double(p.AutoSaveTime); }, 10},
      {"Printer/Orientation", 70000,
       [](auto& p) { return double(p.PrinterSettings.m_orientation); }, 1},
  };
  for (const StoredCase& c : cases) {
    // A new profile for each case keeps a stored value from leaking into the next; the rest of the
    // record loads its defaults.
    FakeProfile profile;
    profile.Set(c.key, c.stored);
    CPreferences prefs;
    prefs.Load(profile);
    EXPECT_EQ(c.field(prefs), c.expected) << c.key << " = " << c.stored;
  }
}

TEST_F(PreferencesTest, UnitFactorIsParsedAsTextAndMustBeFinitePositive) {
  struct Case {
    const char* stored;
    double expected;
  };
  // There are two ways to fail. Text that is not a number, including empty text, keeps the 3.5 set
  // below. Text that parses but is zero, negative, not a number or infinite gives the default 2.0,
  // and 1e999 belongs here because it overflows to infinity.
  const Case cases[] =
      {
          {"0.0508", 0.0508}, {"2", 2.0},   {" 0.002", 0.002},
          {"1e0", 1.0},       {"abc", 3.5},  // does not parse: the previous value stays
          {"", 3.5},          {"0", 2.0},   {"-1", 2.0},
          {"nan", 2.0},       {"inf", 2.0}, {"1e999", 2.0},
      };
  for (const Case& c : cases) {
    FakeProfile profile;
    profile.Set("Display/UnitMultiplication", std::string(c.stored));
    CPreferences prefs;
    // Neither the constructor's 1.0 nor the load default 2.0, so a kept value can be told from a
    // replaced one.
    prefs.UnitMultiplication = 3.5;
    prefs.Load(profile);
    EXPECT_EQ(prefs.UnitMultiplication, c.expected) << '"' << c.stored << '"';
  }

  FakeProfile profile;
  CPreferences prefs;
  prefs.UnitMultiplication = 0.0508;
  prefs.Save(profile);
  // The text must be as short as the number was typed: no padding zeros and no rounding digits
  // behind 0.0508.
  EXPECT_EQ(profile.Str("Display/UnitMultiplication"), "0.0508");
}

TEST_F(PreferencesTest, SavingADragCursorStoresTheDefaultCursor) {
  FakeProfile profile;
  CPreferences prefs;
  // Loading accepts 3, but saving must not leave it in the store. Save also changes the object
  // itself, as the last check shows, so a caller who needs the old cursor has to keep a copy.
  prefs.CursorMode = 3;
  prefs.Save(profile);
  EXPECT_EQ(profile.Int("Display/CursorMode"), 2);
  EXPECT_EQ(prefs.CursorMode, 2);
}

TEST_F(PreferencesTest, LongFaceNameIsCutTo31Characters) {
  const std::string longName(40, 'F');
  FakeProfile profile;
  profile.Set("DefaultFont/FaceName", longName);
  CPreferences prefs;
  prefs.Load(profile);
  // The name buffer of a LOGFONT has 32 characters including the closing zero, so 31 of the 40
  // remain and the text still ends properly.
  EXPECT_EQ(std::string(prefs.DefaultFont.lfFaceName), longName.substr(0, 31));
  prefs.Save(profile);
  EXPECT_EQ(profile.Str("DefaultFont/FaceName"), longName.substr(0, 31));
}

TEST_F(PreferencesTest, AddInFolderComesFromUserThenMachineThenProgramFolder) {
  struct Case {
    const char* user;
    const char* machine;
    const char* expected;
  };
  // The third row is the subtle one: an empty user value counts as none, so the machine-wide
  // folder is used instead of an empty path.
  const Case cases[] = {
      {"/home/me/addins", "/etc/addins", "/home/me/addins"},
      {nullptr, "/etc/addins", "/etc/addins"},
      {"", "/etc/addins", "/etc/addins"},
      {nullptr, nullptr, "/opt/vorlant/AddIns"},
  };
  for (const Case& c : cases) {
    FakeProfile profile;
    // A null pointer leaves the key out of the profile, which is a different case from storing
    // empty text.
    if (c.user) profile.Set("Maker:User:Directories/AddIns", std::string(c.user));
    if (c.machine) profile.Set("Maker:Machine:Directories/AddIns", std::string(c.machine));
    CPreferences prefs;
    prefs.Load(profile);
    EXPECT_EQ(prefs.AddIns, c.expected);
  }

  // Saving tries both hives; a refused machine-wide write is not an error.
  FakeProfile profile;
  CPreferences prefs;
  prefs.AddIns = "/srv/addins";
  prefs.Save(profile);
  EXPECT_EQ(profile.Str("Maker:User:Directories/AddIns"), "/srv/addins");
  // FakeProfile refuses machine-wide writes unless told otherwise, so the key is absent although
  // Save tried to write it.
  EXPECT_EQ(profile.Find("Maker:Machine:Directories/AddIns"), nullptr);
}

TEST_F(PreferencesTest, AddInFolderIsReadFromTheMachineWideRegistry) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("vl_addins_" + std::to_string(getpid()));
  fs::create_directories(dir);
  // The stream is a temporary and closes at the end of the statement, so the file is complete
  // before the reload. No user file is written, which leaves the machine-wide value as the one to
  // find.
  std::ofstream(dir / "machine.ini") << "[Software\\Quorbit Systems\\Directories]\n"
                                     << "\"AddIns\"=\"/usr/lib/vorlant/addins\"\n";
  setenv("VL_REGISTRY_USER_FILE", (dir / "user.ini").c_str(), 1);
  setenv("VL_REGISTRY_MACHINE_FILE", (dir / "machine.ini").c_str(), 1);
  VlRegistryReload();

  CRegistryProfile profile;
  CPreferences prefs;
  prefs.Load(profile);
  EXPECT_EQ(prefs.AddIns, "/usr/lib/vorlant/addins");
  prefs.AddIns = "/home/me/addins";
  prefs.Save(profile);  // the machine-wide write is refused quietly
  CPreferences again;
  again.Load(profile);
  // The machine file still names the other folder, so this value can come only from the user's
  // part, which comes first when loading.
  EXPECT_EQ(again.AddIns, "/home/me/addins");

  unsetenv("VL_REGISTRY_USER_FILE");
  unsetenv("VL_REGISTRY_MACHINE_FILE");
  VlRegistryReload();
  fs::remove_all(dir);
}

TEST_F(PreferencesTest, LoadLeavesRenumberFromShapePrefixAlone) {
  FakeProfile profile;
  CPreferences prefs;
  prefs.RenumberFromShapePrefix = 1;
  prefs.Load(profile);
  prefs.Save(profile);
  EXPECT_EQ(prefs.RenumberFromShapePrefix, 1);
  // Looks for a part of the name, so the field would be noticed under any section.
  for (const std::string& key : profile.Keys(true))
    EXPECT_EQ(key.find("Renumber"), std::string::npos);
}

using Setting = CPreferences::Setting;
using Rule = Setting::Rule;

// Same form as FakeProfile::Key: section Display and name CursorMode give Display/CursorMode, so
// the result can be passed to Set, Int and Str.
std::string KeyOf(const Setting& s) {
  return std::string(s.section) + "/" + s.name;
}

// A number field's value, whatever its width.
int NumberOf(const CPreferences& p, const Setting& s) {
  // The field is a variant of member pointers. If it is neither an int nor a byte member, std::get
  // throws, so callers ask IsNumber first.
  if (auto* number = std::get_if<int CPreferences::*>(&s.field)) return p.*(*number);
  return p.*std::get<BYTE CPreferences::*>(s.field);
}
// True for the two kinds NumberOf can read; text and factor fields give false.
bool IsNumber(const Setting& s) {
  return std::holds_alternative<int CPreferences::*>(s.field) ||
         std::holds_alternative<BYTE CPreferences::*>(s.field);
}

// Compares three stages with the table's description: a fresh object, one loaded from an empty
// profile, and what that one writes when saved. A setting added to the table is covered without
// any change here.
TEST_F(PreferencesTest, EverySettingStartsLoadsAndSavesAsDescribed) {
  const CPreferences fresh;
  CPreferences loaded;
  FakeProfile empty;
  loaded.Load(empty);
  FakeProfile saved;
  // Saves a copy because Save may change its object, as it does with a drag cursor, and loaded is
  // still compared below.
  CPreferences(loaded).Save(saved);

  std::set<std::string> keys;
  for (const Setting& s : CPreferences::Settings()) {
    const std::string key = KeyOf(s);
    // Two settings with one key would overwrite each other in the store; insert reports the second
    // one.
    EXPECT_TRUE(keys.insert(key).second) << key << " is described twice";
    // A Record setting is handled by its own pair of functions and has no single value to compare,
    // so both functions must be present and the rest is skipped.
    if (s.rule == Rule::Record) {
      EXPECT_TRUE(s.load && s.save) << key;
      continue;
    }
    if (IsNumber(s)) {
      // startsOtherwise marks settings whose constructor value is not the load default, such as
      // PlacePartListAll, which starts as 0 and loads as 1.
      EXPECT_EQ(NumberOf(fresh, s), s.startsOtherwise ? s.startNumber : s.number) << key;
      EXPECT_EQ(NumberOf(loaded, s), s.number) << key;
      EXPECT_EQ(saved.Int(key), s.number) << key;
    } else if (auto* text = std::get_if<CString CPreferences::*>(&s.field)) {
      // For a Library setting the default is worked out at run time from the program folder, so
      // the table's text applies to the fresh object but not to the loaded one.
      const CString expected = s.rule == Rule::Library ? VlDefaultSymbolLibrary() : CString(s.text);
      EXPECT_EQ(fresh.*(*text), s.startsOtherwise ? s.startText : s.text) << key;
      EXPECT_EQ(loaded.*(*text), expected) << key;
      EXPECT_EQ(saved.Str(key), std::string(expected.GetString())) << key;
    } else {
      // What is left is a factor, a double that is stored as text. The table holds it as text too,
      // and the saved form must match that text character by character, not just in value.
      auto factor = std::get<double CPreferences::*>(s.field);
      EXPECT_EQ(fresh.*factor, std::atof(s.startsOtherwise ? s.startText : s.text)) << key;
      EXPECT_EQ(loaded.*factor, std::atof(s.text)) << key;
      EXPECT_EQ(saved.Str(key), s.text) << key;
    }
  }
}

TEST_F(PreferencesTest, EveryRangeKeepsItsEndsAndMendsWhatLiesOutside) {
  for (const Setting& s : CPreferences::Settings()) {
    if (!IsNumber(s)) continue;
    // A LowByte setting has limits only when low is below high. Without them it falls through to
    // the last branch, like other rules that have no case of their own.
    const bool ranged = s.rule == Rule::InRange || (s.rule == Rule::LowByte && s.low < s.high);
    struct Stored {
      int value;
      int expected;
    };
    std::vector<Stored> cases;
    if (ranged) {
      // Both ends must be kept, and one step beyond either end must give the default, not the
      // nearest end. With limits 4 and 7 and default 4, a stored 8 becomes 4 and not 7.
      cases = {{s.low, s.low}, {s.high, s.high}, {s.low - 1, s.number}, {s.high + 1, s.number}};
      // Adding 256 leaves the low byte as it was, so the number is cut before its range is
      // checked: 4 + 256 = 260 loads as 4.
      if (s.rule == Rule::LowByte) cases.push_back({s.low + 256, s.low});
    } else if (s.rule == Rule::KeepDefault) {
      // The stored number is ignored, so both neighbours of the default have to load as the
      // default itself.
      cases = {{s.number + 1, s.number}, {s.number - 1, s.number}};
    } else if (s.rule == Rule::Flag) {
      cases = {{0, 0}, {1, 1}, {7, 1}, {-1, 1}};
    } else if (s.rule == Rule::DragCursor) {
      // A stored 3 passes through loading unchanged and is replaced only on saving; 257 is cut to
      // its low byte, 1.
      cases = {{0, 0}, {2, 2}, {3, 3}, {257, 1}};
    } else {
      // No limits to test here: a number 7 above the default has to come back as it is.
      cases = {{s.number + 7, s.number + 7}};
    }
    for (const Stored& c : cases) {
      FakeProfile profile;
      profile.Set(KeyOf(s), c.value);
      CPreferences prefs;
      prefs.Load(profile);
      EXPECT_EQ(NumberOf(prefs, s), c.expected) << KeyOf(s) << " = " << c.value;
    }
  }
}

TEST(PreferencesDisplayRules, AttributeVisibility) {
  struct Case {
    int invisibleAttributes, attributes, refDes, pinNumbers, deviceName;
    BOOL hidden;
    int type;
    const char* keyword;
    BOOL kindShown, shown;
  };
  // The rows fix the order of the decisions. InvisibleAttributes shows the kind before anything
  // else is asked; next, a hidden item or Attributes at 0 hides it; then type 0 follows
  // ReferenceDesignator, type 1 follows PinNumbers, and the other types tested are shown.
  // IsAttributeShown adds one condition: the keyword QS_DEVICE also needs DeviceName. The last row
  // shows that this condition holds even with InvisibleAttributes on, so the kind is shown but the
  // attribute is not.
  const Case cases[] = {
      // Hidden items shown: everything, even a hidden reference designator.
      {1, 1, 0, 1, 1, TRUE, 0, "", TRUE, TRUE},
      {1, 0, 0, 0, 0, TRUE, 1, "", TRUE, TRUE},
      // Hidden text or attributes off: nothing.
      {0, 1, 1, 1, 1, TRUE, 2, "", FALSE, FALSE},
      {0, 0, 1, 1, 1, FALSE, 2, "", FALSE, FALSE},
      // By type.
      {0, 1, 0, 1, 1, FALSE, 0, "", FALSE, FALSE},
      {0, 1, 1, 1, 1, FALSE, 0, "", TRUE, TRUE},
      {0, 1, 1, 0, 1, FALSE, 1, "", FALSE, FALSE},
      {0, 1, 0, 0, 1, FALSE, 7, "QS_VALUE", TRUE, TRUE},
      // The device attribute also follows DeviceName; keywords match exactly.
      {0, 1, 1, 1, 0, FALSE, 5, "QS_DEVICE", TRUE, FALSE},
      {0, 1, 1, 1, 1, FALSE, 5, "QS_DEVICE", TRUE, TRUE},
      {0, 1, 1, 1, 0, FALSE, 3, "qs_device", TRUE, TRUE},
      {1, 1, 1, 1, 0, TRUE, 5, "QS_DEVICE", TRUE, FALSE},
  };
  for (const Case& c : cases) {
    CPreferences p;
    p.InvisibleAttributes = c.invisibleAttributes;
    p.Attributes = c.attributes;
    p.ReferenceDesignator = c.refDes;
    p.PinNumbers = c.pinNumbers;
    p.DeviceName = c.deviceName;
    // The keyword plays no part in this question, so a device attribute can be a shown kind and
    // still fail the check below.
    EXPECT_EQ(p.IsAttributeKindShown(c.hidden, c.type), c.kindShown)
        << "type " << c.type << " " << c.keyword;
    EXPECT_EQ(p.IsAttributeShown(c.hidden, c.type, c.keyword), c.shown)
        << "type " << c.type << " " << c.keyword;
  }
}

}  // namespace
