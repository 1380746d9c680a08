// Every id of the program's resources, named once: the code refers to
// commands, menus, dialogs, controls and strings only by these names.
// Grouped by kind and sorted by number within a group; the comment is the
// resource's own text (the exact string texts, blanks included, are in
// StringTable.cpp). A number may be named only once per kind.
#pragma once

#include "platform/mfc/AfxTypes.h"
// The framework's own numbers; the names here the program uses for them.
#include "platform/ui/FrameworkIds.h"

// Document templates and frames: the string, menu and icon of one template
// share its number.
// "\nPardo\nPardo\nVorlant Files (.qssch)\n.QSSCH\nPardo.Document\nVorlant Document"
constexpr UINT IDR_PARDO_TYPE = 425;

// Commands (menu items, accelerators, toolbar buttons).

// Menus and accelerator tables.

// Dialog templates and property pages.
constexpr UINT IDD_SELECT_SYMBOL = 437;      // "Select a symbol"
constexpr UINT IDD_SELECT_NET_NAME = 438;    // "Select a Net name"
constexpr UINT IDD_ATTRIBUTES = 442;         // "Attributes"
constexpr UINT IDD_STYLE_AND_COLOR = 464;    // "Style && Color"
constexpr UINT IDD_RULE_CHECK_ERRORS = 471;  // "Rule check errors and warnings"
constexpr UINT IDD_RENAME_NET_LABELS = 509;  // "Rename netlabels"

// Controls of the dialogs.
constexpr UINT IDC_NET_NAME_LIST = 1422;    // list box of "Select a Net name"
constexpr UINT IDC_NEXT_SUBSHAPE = 1516;    // "&Next  >>"
constexpr UINT IDC_RULE_CHECK_LIST = 1579;  // results list of "Rule check errors and warnings"
constexpr UINT IDC_PREVIEWDISP = 1582;      // symbol preview of "Select a symbol"
constexpr UINT IDC_SHAPE_LIST = 1583;       // grid list "Shape name"
constexpr UINT IDC_PREVIOUS_SUBSHAPE = 1584;  // "<< &Previous"
constexpr UINT IDC_ALL_LIBRARIES = 1617;    // "All :"
constexpr UINT IDC_LIBRARY_COMBO = 1618;    // library list of "Select a symbol"
constexpr UINT IDC_SYMBOL_FILTER = 1619;    // edit after "S&ymbol name :"
constexpr UINT IDC_LIBRARY_LABEL = 1620;    // "&Library :"
constexpr UINT IDC_NEW_VALUE = 1664;        // edit of "Rename netlabels"
constexpr UINT IDC_LABEL_LIST = 1665;       // list box of "Rename netlabels"
constexpr UINT IDC_US_LIBRARIES = 1705;     // "&US Libraries"
constexpr UINT IDC_IEC_LIBRARIES = 1706;    // "&IEC Libraries"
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
constexpr UINT IDS_APP_TITLE = AFX_IDS_APP_TITLE;     // "Vorlant\\5.5"
constexpr UINT IDS_IDLE_MESSAGE = AFX_IDS_IDLEMESSAGE;  // "For Help, press F1"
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
// "The specified pin number already exists, please select another number"
constexpr UINT IDS_PIN_NUMBER_EXISTS = 61560;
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
// "The specified refdes is already in use, please give an other one."
constexpr UINT IDS_REFDES_IN_USE = 61762;
// "The destination location was occupied, please try another position to drag the selection to."
constexpr UINT IDS_MOVE_DESTINATION_OCCUPIED = 61763;
// "Not connected nets with equal names where found and have been renamed. \nThis may have been
// caused by using sheet symbols without pins with QS_NETNAME or QS_SHEETNETNAME attributes.\nWould
// you like to check this?"
constexpr UINT IDS_EQUAL_NET_NAMES_RENAMED = 61764;
// "Shapes don't have the same format, make sure the new shape has the same number of subshapes,
// and the subshapes define the same number of parts as the old shape."
// "This element already has an attribute with the keyword \"%s\", if you continue you replace the
// current attribute with this new one. Continue ?"
constexpr UINT IDS_REPLACE_ELEMENT_ATTRIBUTE = 61765;
// "This sheet already has an attribute with the keyword \"%s\", if you continue you will replace the
// current attribute with this new one. Continue ?"
constexpr UINT IDS_REPLACE_SHEET_ATTRIBUTE = 61766;
constexpr UINT IDS_SHAPE_FORMAT_DIFFERS = 61767;
// "The string you entered contains one or more characters that are not compatible with Ferrand,
// please change the string"
constexpr UINT IDS_INCOMPATIBLE_CHARACTERS = 61768;
// "A shape is still loaded in the Library manager, do you want to end the shape edit ?"
constexpr UINT IDS_DRAW_SYMBOL_BOX = 61769;  // "Draw the symbolbox for the new symbol"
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
// "This will remove all undo and redo information, are you sure?"
constexpr UINT IDS_CLEAR_UNDO_QUESTION = 61774;
constexpr UINT IDS_SAME_SHAPE_SELECTED = 61776;
constexpr UINT IDS_NO_ATTRIBUTE_TO_REPLACE = 61777;  // "No Attribute was found to replace."

// --- The window layer's resources: menus, keys, toolbars, pictures, cursors,
// bars, panes and every command of the menus, keys and toolbars ---

// --- Resources by number ---
constexpr UINT IDR_MAINFRAME = 424;   // main frame: menu, keys, icon, title, Standard bar
constexpr UINT IDR_CONTEXTMENUS = 445;
constexpr UINT IDR_SRVR_INPLACE = 4;  // kept as data for embedding
constexpr UINT IDR_SRVR_EMBEDDED = 5;
constexpr UINT IDR_CNTR_INPLACE = 6;
constexpr UINT IDR_SELECTIONBAR = 488;
constexpr UINT IDR_VIEWBAR = 491;
constexpr UINT IDR_PLACEBAR = 493;
constexpr UINT IDI_MAINFRAME = 424;
constexpr UINT IDI_DESIGN = 518;

// Sub-menus of menu 445, by position.
constexpr int kContextInSheet = 0;
constexpr int kContextPart = 1;
constexpr int kContextWire = 2;
constexpr int kContextBus = 3;
constexpr int kContextSheet = 4;
constexpr int kContextLine = 5;
constexpr int kContextArc = 6;
constexpr int kContextRect = 7;
constexpr int kContextToolBars = 8;
constexpr int kContextWireBusPlace = 9;
constexpr int kContextSelectionPlace = 10;
constexpr int kContextPlaceRemarkLine = 11;
constexpr int kContextAttributePlace = 12;
constexpr int kContextHierarchy = 13;

// --- Cursors ---
constexpr UINT IDC_CROSSHAIR = 433;
constexpr UINT IDC_PAN_LEFT = 463;
constexpr UINT IDC_PAN_NONE = 495;
constexpr UINT IDC_PAN_UP = 496;
constexpr UINT IDC_PAN_RIGHT = 497;
constexpr UINT IDC_PAN_DOWN = 498;
constexpr UINT IDC_PAN_UPLEFT = 499;
constexpr UINT IDC_PAN_DOWNRIGHT = 500;
constexpr UINT IDC_PAN_UPRIGHT = 501;
constexpr UINT IDC_PAN_DOWNLEFT = 502;

// --- Toolbar pictures (20 x 20), in the order of the bars' buttons ---
constexpr UINT IDP_TB_NEW = 1000;
constexpr UINT IDP_TB_OPEN = 1001;
constexpr UINT IDP_TB_SAVE = 1002;
constexpr UINT IDP_TB_SAVEALL = 1003;
constexpr UINT IDP_TB_CUT = 1004;
constexpr UINT IDP_TB_COPY = 1005;
constexpr UINT IDP_TB_PASTE = 1006;
constexpr UINT IDP_TB_PRINT = 1007;
constexpr UINT IDP_TB_UNDO = 1008;
constexpr UINT IDP_TB_REDO = 1009;
constexpr UINT IDP_TB_ROOTSHEET = 1010;
constexpr UINT IDP_TB_FILTER_SYMBOLS = 1011;
constexpr UINT IDP_TB_FILTER_WIRES = 1012;
constexpr UINT IDP_TB_FILTER_BUSES = 1013;
constexpr UINT IDP_TB_FILTER_LINES = 1014;
constexpr UINT IDP_TB_FILTER_ATTRIBUTES = 1015;
constexpr UINT IDP_TB_ZOOMIN = 1016;
constexpr UINT IDP_TB_ZOOMOUT = 1017;
constexpr UINT IDP_TB_GRID = 1018;
constexpr UINT IDP_TB_SELECT = 1019;
constexpr UINT IDP_TB_PLACE_SYMBOL = 1020;
constexpr UINT IDP_TB_PLACE_WIRE = 1021;
constexpr UINT IDP_TB_PLACE_BUS = 1022;
constexpr UINT IDP_TB_PLACE_ATTRIBUTE = 1023;
constexpr UINT IDP_TB_PLACE_NETNAME = 1024;

// --- The main frame's bars and panes (control ids) ---
constexpr UINT IDW_STANDARDBAR = 50000;
constexpr UINT IDW_SELECTIONBAR = 50001;
constexpr UINT IDW_VIEWBAR = 50002;
constexpr UINT IDW_PLACEBAR = 50003;
constexpr UINT IDD_HIERARCHYBAR = 428;
constexpr UINT IDD_SYMBOLSBAR = 430;
constexpr UINT IDD_BIRDSEYEBAR = 432;

// --- Strings ---
constexpr UINT IDS_OPEN_FILE_TITLE = 61440;
constexpr UINT IDS_ALL_FILES_FILTER = 61442;

// --- Framework commands ---
constexpr UINT IDM_FILE_NEW = ID_FILE_NEW;
constexpr UINT IDM_FILE_OPEN = ID_FILE_OPEN;
constexpr UINT IDM_FILE_CLOSE = ID_FILE_CLOSE;
constexpr UINT IDM_FILE_SAVE = ID_FILE_SAVE;
constexpr UINT IDM_FILE_SAVE_AS = ID_FILE_SAVE_AS;
constexpr UINT IDM_FILE_PRINT_SETUP = ID_FILE_PRINT_SETUP;
constexpr UINT IDM_FILE_PRINT = ID_FILE_PRINT;
constexpr UINT IDM_FILE_PRINT_PREVIEW = ID_FILE_PRINT_PREVIEW;
constexpr UINT IDM_FILE_UPDATE = 57610;
constexpr UINT IDM_FILE_SAVE_COPY_AS = 57611;
constexpr UINT IDM_FILE_MRU_FILE1 = ID_FILE_MRU_FILE1;
constexpr UINT IDM_EDIT_COPY = 57634;
constexpr UINT IDM_EDIT_CUT = 57635;
constexpr UINT IDM_EDIT_PASTE = 57637;
constexpr UINT IDM_EDIT_UNDO = 57643;
constexpr UINT IDM_EDIT_REDO = 57644;
constexpr UINT IDM_WINDOW_NEW = ID_WINDOW_NEW;
constexpr UINT IDM_WINDOW_ARRANGE = ID_WINDOW_ARRANGE;
constexpr UINT IDM_WINDOW_CASCADE = ID_WINDOW_CASCADE;
constexpr UINT IDM_WINDOW_TILE_HORZ = ID_WINDOW_TILE_HORZ;
constexpr UINT IDM_APP_ABOUT = 57664;
constexpr UINT IDM_APP_EXIT = ID_APP_EXIT;
constexpr UINT IDM_HELP_INDEX = 57666;
constexpr UINT IDM_HELP_USING = 57668;
constexpr UINT IDM_CONTEXT_HELP = 57669;
constexpr UINT IDM_HELP = 57670;
constexpr UINT IDM_NEXT_PANE = ID_NEXT_PANE;
constexpr UINT IDM_PREV_PANE = ID_PREV_PANE;
constexpr UINT IDM_OLE_INSERT_NEW = 57856;
constexpr UINT IDM_OLE_EDIT_LINKS = 57857;
constexpr UINT IDM_OLE_VERB_FIRST = 57872;
constexpr UINT IDM_VIEW_TOOLBAR = ID_VIEW_TOOLBAR;
constexpr UINT IDM_VIEW_STATUS_BAR = ID_VIEW_STATUS_BAR;

// --- The program's commands ---
constexpr UINT IDM_CANCEL_ACTION = 32668;
constexpr UINT IDM_CANCEL_EDIT_SRVR = 32769;
constexpr UINT IDM_EDIT_MOVE = 32770;
constexpr UINT IDM_EDIT_DRAG = 32771;
// "Change the current selection": bound to an empty handler.
constexpr UINT IDM_CHANGE_SELECTION = 32772;
constexpr UINT IDM_EDIT_DELETE = 32773;
constexpr UINT IDM_KEY_END = 32775;
constexpr UINT IDM_ZOOM_FULL = 32778;
constexpr UINT IDM_ZOOM_IN_KEY = 32779;
constexpr UINT IDM_ZOOM_OUT_KEY = 32780;
constexpr UINT IDM_KEY_HOME = 32781;
constexpr UINT IDM_KEY_LEFT = 32782;
constexpr UINT IDM_KEY_PAGE_DOWN = 32783;
constexpr UINT IDM_FIND_NET = 32784;
constexpr UINT IDM_KEY_PAGE_UP = 32785;
constexpr UINT IDM_FIND_SYMBOL = 32786;
constexpr UINT IDM_KEY_RIGHT = 32787;
constexpr UINT IDM_KEY_SPACE = 32789;
constexpr UINT IDM_PLACE_WIRE = 32790;
constexpr UINT IDM_KEY_UP = 32791;
constexpr UINT IDM_PLACE_BUS = 32792;
constexpr UINT IDM_PLACE_POWER = 32793;
constexpr UINT IDM_PLACE_GND = 32794;
constexpr UINT IDM_SHEET_PROPERTIES = 32795;
constexpr UINT IDM_PLACE_ATTRIBUTE = 32796;
constexpr UINT IDM_OBJECT_COPY = 32797;
constexpr UINT IDM_OBJECT_CUT = 32799;
constexpr UINT IDM_PART_PROPERTIES = 32803;
constexpr UINT IDM_NEW_SYMBOL = 32805;
constexpr UINT IDM_BUS_PROPERTIES = 32809;
constexpr UINT IDM_NEW_BUS = 32810;
constexpr UINT IDM_MODULEPORT_PROPERTIES = 32812;  // "Change moduleport properties"
constexpr UINT IDM_NEW_WIRE = 32813;
constexpr UINT IDM_PLACE_SUBSHEET = 32814;
constexpr UINT IDM_SUBSHEET_PROPERTIES = 32815;
constexpr UINT IDM_WIRE_NET_NAME = 32816;
constexpr UINT IDM_WIRE_PROPERTIES = 32818;
constexpr UINT IDM_ZOOM_WINDOW = 32824;
constexpr UINT IDM_REDRAW = 32826;
constexpr UINT IDM_RULE_CHECK = 32831;
constexpr UINT IDM_WINDOW_TILE = 32833;
constexpr UINT IDM_GOTO_PARENT_SHEET = 32838;
constexpr UINT IDM_GOTO_SUBSHEET = 32839;
constexpr UINT IDM_VIEW_PROJECT = 32842;
constexpr UINT IDM_DOCUMENT_INFO = 32843;
constexpr UINT IDM_PLACE_SYMBOL = 32850;
constexpr UINT IDM_VIEW_SYMBOL_BROWSER = 32851;
constexpr UINT IDM_VIEW_BIRDS_EYE = 32857;
constexpr UINT IDM_WINDOW_CLOSE_ALL = 32858;
constexpr UINT IDM_WINDOW_CLOSE = 32859;
constexpr UINT IDM_KEY_ROTATE = 32860;
constexpr UINT IDM_KEY_MIRROR = 32861;
constexpr UINT IDM_FILE_SAVE_ALL = 32863;
constexpr UINT IDM_PLACE_LINE = 32864;
constexpr UINT IDM_PLACE_ARC = 32865;
constexpr UINT IDM_PLACE_CIRCLE = 32866;
constexpr UINT IDM_PLACE_RECTANGLE = 32867;
constexpr UINT IDM_LINE_PROPERTIES = 32868;
constexpr UINT IDM_RECT_PROPERTIES = 32869;
constexpr UINT IDM_ARC_PROPERTIES = 32870;
constexpr UINT IDM_KEY_CTRL_ALT_R = 32877;
constexpr UINT IDM_WIRE_CANCEL = 32878;
constexpr UINT IDM_WIRE_MODE = 32879;
constexpr UINT IDM_BUS_MODE = 32880;
constexpr UINT IDM_WIRE_AUTO = 32881;
constexpr UINT IDM_WIRE_ORTHO = 32882;
constexpr UINT IDM_WIRE_45 = 32883;
constexpr UINT IDM_WIRE_ANY_ANGLE = 32884;
constexpr UINT IDM_PLACE_CANCEL = 32885;
constexpr UINT IDM_PLACE_MIRROR = 32886;
constexpr UINT IDM_PLACE_ROTATE = 32887;
constexpr UINT IDM_HIGHLIGHT_NET = 32889;
// Bound to an empty handler: the view answers them and nothing happens.
constexpr UINT IDM_RESERVED_32890 = 32890;
constexpr UINT IDM_RESERVED_32892 = 32892;
constexpr UINT IDM_RESERVED_32893 = 32893;
constexpr UINT IDM_VARIANT_SETTINGS = 32894;
constexpr UINT IDM_WIRE_RULE_CHECK = 32896;
constexpr UINT IDM_KEY_DOWN = 32903;
constexpr UINT IDM_AXDOC_SAVE = 32905;
constexpr UINT IDM_AXDOC_SAVE_AS = 32906;
constexpr UINT IDM_AXDOC_CLOSE = 32907;
constexpr UINT IDM_AXDOC_PRINT = 32908;
constexpr UINT IDM_AXDOC_PRINT_PREVIEW = 32909;
constexpr UINT IDM_TOOLS_OPTIONS = 32910;
constexpr UINT IDM_TOOLS_CUSTOMIZE = 32911;
constexpr UINT IDM_ZOOM_IN = 32925;
constexpr UINT IDM_ZOOM_OUT = 32926;
constexpr UINT IDM_CLEAR_HIGHLIGHTS = 32927;
constexpr UINT IDM_LIBRARY_MANAGER = 32930;
constexpr UINT IDM_EXPORT_LIBRARY = 32931;
constexpr UINT IDM_FILTER_SYMBOLS = 32939;
constexpr UINT IDM_FILTER_WIRES = 32940;
constexpr UINT IDM_FILTER_BUSES = 32941;
constexpr UINT IDM_FILTER_LINES = 32942;
constexpr UINT IDM_FILTER_ATTRIBUTES = 32943;
constexpr UINT IDM_VIEW_VIEWBAR = 32944;
constexpr UINT IDM_VISUAL_GRID = 32945;
constexpr UINT IDM_VIEW_PLACEBAR = 32946;
constexpr UINT IDM_VIEW_SELECTIONBAR = 32948;
constexpr UINT IDM_SELECT_MODE = 32949;
constexpr UINT IDM_SELECT_ALL = 32950;
constexpr UINT IDM_OBJECT_MOVE = 32957;
constexpr UINT IDM_OBJECT_DELETE = 32958;
constexpr UINT IDM_BACK_ANNOTATE = 32962;
constexpr UINT IDM_SWAP_GATE = 32963;
constexpr UINT IDM_ADD_SHEET = 32965;
constexpr UINT IDM_REMOVE_SHEET = 32966;
constexpr UINT IDM_KEY_ENTER = 32968;
constexpr UINT IDM_TO_ROOT_SHEET = 32969;
constexpr UINT IDM_RENAME_NETLABELS = 32970;
constexpr UINT IDM_RENUMBER_SYMBOLS = 32971;
constexpr UINT IDM_RENUMBER_SHEET = 32972;
constexpr UINT IDM_OBJECT_DRAG = 32975;
constexpr UINT IDM_TOGGLE_TRACE_LOG = 32976;
constexpr UINT IDM_CLEAR_TRACE_LOG = 32977;
constexpr UINT IDM_SYMBOL_INFO = 32978;
constexpr UINT IDM_CHANGE_SHAPE = 32979;
constexpr UINT IDM_CREATE_SYMBOL = 32980;
constexpr UINT IDM_EDIT_SHAPE = 32981;
constexpr UINT IDM_KEY_CTRL_G = 32982;
constexpr UINT IDM_KEY_CTRL_ALT_P = 32983;
constexpr UINT IDM_REMOVE_UNUSED_SHAPES = 32984;
constexpr UINT IDM_PLACE_TEXT = 32985;
constexpr UINT IDM_PLACE_NETNAME = 32986;
constexpr UINT IDM_CLEAR_UNDO = 32988;
constexpr UINT IDM_TOGGLE_HELP_IDS = 32989;
constexpr UINT IDM_IMPORT_LIBRARY = 32990;
constexpr UINT IDM_ATTRIBUTE_REPLACE = 32991;
constexpr UINT IDM_KEY_CTRL_ALT_E = 32992;
constexpr UINT IDM_SHOW_BUS_NETS = 32993;

// Add-in commands.
constexpr UINT IDM_ADDIN_FIRST = 40000;
constexpr UINT IDM_ADDIN_LAST = 41000;

// The pan cursors by direction: none, up, down, left, right, up-left,
// up-right, down-left, down-right.
constexpr UINT IDC_PAN_CURSORS[9] = {IDC_PAN_NONE,   IDC_PAN_UP,      IDC_PAN_DOWN,
                                     IDC_PAN_LEFT,   IDC_PAN_RIGHT,   IDC_PAN_UPLEFT,
                                     IDC_PAN_UPRIGHT, IDC_PAN_DOWNLEFT, IDC_PAN_DOWNRIGHT};

// "Give or select netname": the name of a wire that meets a bus.
constexpr UINT IDD_NET_NAME = 487;
constexpr UINT IDC_NET_NAME_COMBO = 1400;

// --- Printing and print preview ---
constexpr UINT IDD_PRINT = 475;          // "Print"
constexpr UINT IDD_PRINT_SETUP = 1539;   // "Print Setup"
constexpr UINT IDC_PRINT_BLACK_WHITE = 1597;    // "&Black && White"
constexpr UINT IDC_PRINT_FIT_TO_PAGE = 1598;    // "&Fit to page"
constexpr UINT IDC_PRINT_SCALE = 1599;          // "S&cale" edit
constexpr UINT IDC_PRINT_SCALE_SPIN = 1600;
constexpr UINT IDC_PRINT_SHEET_NAME = 1629;     // "Sh&eet name"
constexpr UINT IDC_PRINT_CURRENT_SHEET = 1698;  // "Current s&heet"
constexpr UINT IDC_PRINT_DOCUMENT = 1699;       // "&Document"
constexpr UINT IDC_PRINT_PAGE_NUMBER = 1714;    // "Pa&ge Number"
constexpr UINT IDC_PRINT_CURRENT_DATE = 1715;   // "C&urrent Date"
constexpr UINT IDC_PRINT_SHEET_BORDER = 1745;   // "Shee&t border"
// The label of the PDF printer's output file, shown with the field.
constexpr UINT IDC_PRINT_OUTPUT_LABEL = 1192;  // "Output &file:"
// The preview's toolbar and its buttons.
constexpr UINT IDD_PREVIEW_TOOLBAR = AFX_IDD_PREVIEW_TOOLBAR;
constexpr UINT IDM_PREVIEW_CLOSE = AFX_ID_PREVIEW_CLOSE;
constexpr UINT IDM_PREVIEW_NUMPAGE = AFX_ID_PREVIEW_NUMPAGE;
constexpr UINT IDM_PREVIEW_NEXT = AFX_ID_PREVIEW_NEXT;
constexpr UINT IDM_PREVIEW_PREV = AFX_ID_PREVIEW_PREV;
constexpr UINT IDM_PREVIEW_PRINT = AFX_ID_PREVIEW_PRINT;
constexpr UINT IDM_PREVIEW_ZOOM_IN = AFX_ID_PREVIEW_ZOOMIN;
constexpr UINT IDM_PREVIEW_ZOOM_OUT = AFX_ID_PREVIEW_ZOOMOUT;
// "The print preview could not be started."
constexpr UINT IDS_PREVIEW_FAILED = AFX_IDP_FAILED_TO_CREATE;
