// Every id of the program's resources, named once: the code refers to
// commands, menus, dialogs, controls and strings only by these names.
// Grouped by kind and sorted by number within a group; the comment is the
// resource's own text (the exact string texts, blanks included, are in
// StringTable.cpp). A number may be named only once per kind.
#pragma once

#include "platform/mfc/AfxTypes.h"

// Document templates and frames: the string, menu and icon of one template
// share its number.
// "\nPardo\nPardo\nVorlant Files (.qssch)\n.QSSCH\nPardo.Document\nVorlant Document"
constexpr UINT IDR_PARDO_TYPE = 425;

// Commands (menu items, accelerators, toolbar buttons).

// Menus and accelerator tables.

// Dialog templates and property pages.
constexpr UINT IDD_SELECT_NET_NAME = 438;    // "Select a Net name"
constexpr UINT IDD_ATTRIBUTES = 442;         // "Attributes"
constexpr UINT IDD_STYLE_AND_COLOR = 464;    // "Style && Color"
constexpr UINT IDD_RENAME_NET_LABELS = 509;  // "Rename netlabels"

// Controls of the dialogs.
constexpr UINT IDC_NET_NAME_LIST = 1422;    // list box of "Select a Net name"
constexpr UINT IDC_NEW_VALUE = 1664;        // edit of "Rename netlabels"
constexpr UINT IDC_LABEL_LIST = 1665;       // list box of "Rename netlabels"
constexpr UINT IDC_NEW_VALUE_LABEL = 1708;  // "&New value"

// Cursors and bitmaps.

// Strings.
constexpr UINT IDS_VERSION_INFO_BLOCK = 102;  // "\\StringFileInfo\\040904b0\\"
constexpr UINT IDS_APPLICATION_OBJECT = 103;  // "Pardo Vorlant application object"
// "OLE initialization failed.  Make sure that the OLE libraries are the correct version."
constexpr UINT IDS_OLE_INIT_FAILED = 401;
// "Failed to create object.  Make sure the object is entered in the system registry."
constexpr UINT IDS_OBJECT_NOT_REGISTERED = 402;
constexpr UINT IDS_SIZE_KB = 417;         // "%lu KB"
constexpr UINT IDS_SIZE_MB = 419;         // "%lu MB"
constexpr UINT IDS_SIZE_BYTES = 421;      // "%lu bytes"
constexpr UINT IDS_FREE_SPACE_KB = 423;   // "%lu KB Free on %c:"
constexpr UINT IDS_UNAVAILABLE = 446;     // "Unavailable"
constexpr UINT IDS_APP_TITLE = 57344;     // "Vorlant\\5.5"
constexpr UINT IDS_IDLE_MESSAGE = 57345;  // "For Help, press F1"
constexpr UINT IDS_THE_FILE = 59165;      // "The file : \" "
constexpr UINT IDS_OPTIONS = 61213;       // "Options"
// "You are about to connect two nets with different names!\nContinue ?"
constexpr UINT IDS_JOIN_NAMED_NETS = 61458;
constexpr UINT IDS_WIRE_PLACE_WARNING = 61460;  // "Wire place warning"
// "An error will occur when these objects are placed here\nTry an other place to place the items."
constexpr UINT IDS_PLACE_CONFLICT = 61466;
constexpr UINT IDS_PLACE_ERROR = 61467;             // "Place error."
constexpr UINT IDS_SYMBOL_PART_PROPERTIES = 61469;  // "Symbol part properties"
constexpr UINT IDS_WIRE_PROPERTIES = 61470;         // "Wire properties"
constexpr UINT IDS_BUS_PROPERTIES = 61471;          // "Bus properties"
constexpr UINT IDS_SHEET_PROPERTIES = 61477;        // "Sheet properties"
constexpr UINT IDS_PIN_PROPERTIES = 61481;          // "Pin properties"
constexpr UINT IDS_GRID_TOO_DENSE = 61482;          // "Grid too dense to display"
constexpr UINT IDS_INTERNAL_ATTRIBUTES = 61483;     // "Internal attributes"
// "You have added or removed a label, this may change the netlist structure.\n\nDo you want to
// continue ?"
constexpr UINT IDS_NETLIST_LABELS_CHANGED = 61494;
constexpr UINT IDS_NETLIST_WARNING = 61495;  // "Netlist warning"
constexpr UINT IDS_YES = 61537;              // "Yes"
constexpr UINT IDS_NO = 61538;               // "No"
constexpr UINT IDS_NAME = 61539;             // "Name"
constexpr UINT IDS_VISIBLE = 61540;          // "Visible"
// "The specified name is already in use, please choose another name"
constexpr UINT IDS_NAME_IN_USE = 61541;
constexpr UINT IDS_ATTRIBUTES = 61543;  // "Attributes"
constexpr UINT IDS_FILES = 61546;       // "Files"
// "The electrical rule check generated warnings.\nDo you want to view them ?"
constexpr UINT IDS_RULE_CHECK_WARNINGS = 61550;
constexpr UINT IDS_REFERENCE_DESIGNATOR = 61551;  // "Reference designator"
constexpr UINT IDS_FIND_PART = 61552;             // "Find part"
constexpr UINT IDS_NET_NAME = 61553;              // "Net name"
constexpr UINT IDS_HIGHLIGHT_NET = 61554;         // "Highlight net"
// "The selected part already has a netname label, \ndo you want to overwrite the current label ?"
constexpr UINT IDS_OVERWRITE_NET_LABEL = 61555;
// "Could not create the object \"%s\", make sure the object has been added to the registry."
constexpr UINT IDS_CREATE_OBJECT_FAILED = 61556;
constexpr UINT IDS_LOCAL = 61561;  // "Local"
// "Could not export shapes to library, because the file could not be opened."
constexpr UINT IDS_EXPORT_OPEN_FAILED = 61735;
constexpr UINT IDS_LIBRARY_WRITE_FAILED = 61736;  // "Could not write to library"
constexpr UINT IDS_NET_CHECKED_OK = 61737;        // "The net checked out Ok."
// "Could not find the shape  selected for use with this menu item, select it in the tools |
// options property page named \"Default symbols\""
constexpr UINT IDS_DEFAULT_SHAPE_NOT_FOUND = 61738;
constexpr UINT IDS_NO_PIN_WITH_COLOR = 61739;  // "There was no pin found with the specified color."
// "\" was of an older version of Vorlant and is converted to a new version format. Please select a
// name to save the new  file to. "
constexpr UINT IDS_OLDER_VERSION_CONVERTED = 61740;
// "The following new component was added in Ferrand\n\nRefDes = %s\nValue  = %s\nPackage type =
// %s\n\nSelect the symbol which to use for this component."
constexpr UINT IDS_NEW_COMPONENT_ADDED = 61757;
// "There was no element found with the specified color"
constexpr UINT IDS_NO_ELEMENT_WITH_COLOR = 61760;
// "The selection contains a sheet symbol, removing it means that you remove the subsheet also. Do
// you want to continue ?"
constexpr UINT IDS_REMOVE_SHEET_SYMBOL = 61761;
// "The destination location was occupied, please try another position to drag the selection to."
constexpr UINT IDS_MOVE_DESTINATION_OCCUPIED = 61763;
// "Not connected nets with equal names where found and have been renamed. \nThis may have been
// caused by using sheet symbols without pins with QS_NETNAME or QS_SHEETNETNAME attributes.\nWould
// you like to check this?"
constexpr UINT IDS_EQUAL_NET_NAMES_RENAMED = 61764;
// "Shapes don't have the same format, make sure the new shape has the same number of subshapes,
// and the subshapes define the same number of parts as the old shape."
constexpr UINT IDS_SHAPE_FORMAT_DIFFERS = 61767;
// "The string you entered contains one or more characters that are not compatible with Ferrand,
// please change the string"
constexpr UINT IDS_INCOMPATIBLE_CHARACTERS = 61768;
// "A shape is still loaded in the Library manager, do you want to end the shape edit ?"
constexpr UINT IDS_SHAPE_STILL_LOADED = 61770;
// "Component renumber cannot be undone and will affect all sheets in the current document. Do you
// want to continue ? "
constexpr UINT IDS_RENUMBER_NOT_UNDOABLE = 61771;
// "WARNING : The following pins of \"sheet\" %s don't have a QS_NETNAME or QS_SHEETNETNAME
// attribute : \n"
constexpr UINT IDS_PINS_WITHOUT_NET_NAME = 61772;
// "No pins where found in the sheets without a QS_NETNAME or QS_SHEETNETNAME attribute.\nCheck if
// you have added the appropriate pins to the (sub)sheets.  "
constexpr UINT IDS_NO_PINS_WITHOUT_NET_NAME = 61773;
// "The shape you selected was the same shape as the one that is currently used, so no changes are
// made."
constexpr UINT IDS_SAME_SHAPE_SELECTED = 61776;
constexpr UINT IDS_NO_ATTRIBUTE_TO_REPLACE = 61777;  // "No Attribute was found to replace."
