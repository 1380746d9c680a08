/*
 * Turns a numeric id into program text, using a constant table that is searched by bisection. An
 * id the table lacks is passed on to the command prompts, so one lookup function covers both
 * sources. That function is handed to the string class as a pointer, and a static object does this
 * while the program or library is being loaded. Nothing is allocated or copied here: callers get
 * pointers to string literals.
 */
#include "resources/StringTable.h"

#include <algorithm>
#include <iterator>

#include "platform/mfc/String.h"
#include "resources/UiTables.h"

namespace {

// The text points to a literal and stays valid for the life of the program. Texts with %s, %lu or
// %c are returned unformatted, so an edit has to keep the number, order and type of the
// placeholders that the callers fill in. In entry 425 the newlines separate seven fields, the
// first of them empty, so its leading newline counts and must stay.
struct StringEntry {
  UINT id;
  const char* text;
};

// Sorted by id (checked by the lookup's binary search in the tests).
constexpr StringEntry kStrings[] = {
    {102, "\\StringFileInfo\\040904b0\\"},
    {103, "Pardo Vorlant application object"},
    {401, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    {402, "Failed to create object.  Make sure the object is entered in the system registry."},
    {417, "%lu KB"},
    {419, "%lu MB"},
    {421, "%lu bytes"},
    {423, "%lu KB Free on %c:"},
    {425, "\nPardo\nPardo\nVorlant Files (.qssch)\n.QSSCH\nPardo.Document\nVorlant Document"},
    {446, "Unavailable"},
    {57344, "Vorlant\\5.5"},
    {57345, "For Help, press F1"},
    {59165, "The file : \" "},
    {61213, "Options"},
    {61458, "You are about to connect two nets with different names!\nContinue ?"},
    {61460, "Wire place warning"},
    {61466,
     "An error will occur when these objects are placed here\nTry an other place to place the "
     "items."},
    {61467, "Place error."},
    {61469, "Symbol part properties"},
    {61470, "Wire properties"},
    {61471, "Bus properties"},
    {61477, "Sheet properties"},
    {61481, "Pin properties"},
    {61482, "Grid too dense to display"},
    {61483, "Internal attributes"},
    {61494,
     "You have added or removed a label, this may change the netlist structure.\n\nDo you want to "
     "continue ?"},
    {61495, "Netlist warning"},
    {61537, "Yes"},
    {61538, "No"},
    {61539, "Name"},
    {61540, "Visible"},
    {61541, "The specified name is already in use, please choose another name"},
    {61543, "Attributes"},
    {61546, "Files"},
    {61550, "The electrical rule check generated warnings.\nDo you want to view them ?"},
    {61551, "Reference designator"},
    {61552, "Find part"},
    {61553, "Net name"},
    {61554, "Highlight net"},
    {61555,
     "The selected part already has a netname label, \ndo you want to overwrite the current label "
     "?"},
    {61556,
     "Could not create the object \"%s\", make sure the object has been added to the registry."},
    {61560, "The specified pin number already exists, please select another number"},
    {61561, "Local"},
    {61705, "The print preview could not be started."},
    {61735, "Could not export shapes to library, because the file could not be opened."},
    {61736, "Could not write to library"},
    {61737, "The net checked out Ok."},
    {61738,
     "Could not find the shape  selected for use with this menu item, select it in the tools | "
     "options property page named \"Default symbols\""},
    {61739, "There was no pin found with the specified color."},
    {61740,
     "\" was of an older version of Vorlant and is converted to a new version format. Please "
     "select a name to save the new  file to. "},
    {61757,
     "The following new component was added in Ferrand\n\nRefDes = %s\nValue  = %s\nPackage type "
     "= %s\n\nSelect the symbol which to use for this component."},
    {61760, "There was no element found with the specified color"},
    {61761,
     "The selection contains a sheet symbol, removing it means that you remove the subsheet also. "
     "Do you want to continue ?"},
    {61762, "The specified refdes is already in use, please give an other one."},
    {61763,
     "The destination location was occupied, please try another position to drag the selection "
     "to."},
    {61764,
     "Not connected nets with equal names where found and have been renamed. \nThis may have been "
     "caused by using sheet symbols without pins with QS_NETNAME or QS_SHEETNETNAME "
     "attributes.\nWould you like to check this?"},
    {61765,
     "This element already has an attribute with the keyword \"%s\", if you continue you replace "
     "the current attribute with this new one. Continue ?"},
    {61766,
     "This sheet already has an attribute with the keyword \"%s\", if you continue you will "
     "replace the current attribute with this new one. Continue ?"},
    {61767,
     "Shapes don't have the same format, make sure the new shape has the same number of "
     "subshapes, and the subshapes define the same number of parts as the old shape."},
    {61768,
     "The string you entered contains one or more characters that are not compatible with "
     "Ferrand, please change the string"},
    {61769, "Draw the symbolbox for the new symbol"},
    {61770, "A shape is still loaded in the Library manager, do you want to end the shape edit ?"},
    {61771,
     "Component renumber cannot be undone and will affect all sheets in the current document. Do "
     "you want to continue ? "},
    {61772,
     "WARNING : The following pins of \"sheet\" %s don't have a QS_NETNAME or QS_SHEETNETNAME "
     "attribute : \n"},
    {61773,
     "No pins where found in the sheets without a QS_NETNAME or QS_SHEETNETNAME attribute.\nCheck "
     "if you have added the appropriate pins to the (sub)sheets.  "},
    {61774, "This will remove all undo and redo information, are you sure?"},
    {61776,
     "The shape you selected was the same shape as the one that is currently used, so no changes "
     "are made."},
    {61777, "No Attribute was found to replace."},
};

// Bisection needs ascending ids, and this stops the build when an entry is added in the wrong
// place. Equal neighbours still pass, because is_sorted objects only to a smaller id after a
// larger one. Ids therefore have to be kept unique by hand: of two entries with the same id, the
// lookup returns the first.
static_assert(std::is_sorted(std::begin(kStrings), std::end(kStrings),
                             [](const StringEntry& a, const StringEntry& b) {
                               return a.id < b.id;
                             }),
              "string table must stay sorted by id");

// Installs the table as soon as the library is loaded, so that every
// LoadString of the program finds it without an explicit call.
const struct AutoInstall {
  // Runs during static initialization. The table is constexpr and so is complete before any
  // constructor runs, which makes it ready for use from this moment on.
  AutoInstall() { VlInstallStringTable(); }
} kAutoInstall;

}  // namespace

// This table takes precedence over the prompts when both hold an id. For 417 the search lands on
// the entry itself and returns "%lu KB". For 420 it lands on 421, the ids differ, and the prompt
// table is asked. The result is null when that table has no such id either, so callers have to
// allow for null.
const char* VlLookupString(UINT id) {
  // Finds the first entry whose id is not below the key. The comparison takes an entry on the left
  // and a bare id on the right, the order in which lower_bound passes them. An id above 61777
  // yields the end of the table, which is why the end is tested before the entry is read.
  const auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                                   [](const StringEntry& e, UINT key) { return e.id < key; });
  // The commands' prompts live in a table of their own.
  if (it == std::end(kStrings) || it->id != id) return VlFindPrompt(id);
  return it->text;
}

// Passes the address of the lookup, not the table, so a change to the search or to its fallback
// reaches the callers without another installation.
void VlInstallStringTable() {
  SetStringTable(&VlLookupString);
}
