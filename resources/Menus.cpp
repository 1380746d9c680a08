// The menu bars and the context menus.
#include <iterator>

#include "resources/Resource.h"
#include "resources/UiTables.h"

namespace {

// An ampersand marks the letter that selects the item, and text after \t is the shortcut shown
// beside it. That text binds no key: the binding is an entry of the accelerator tables, so
// "&New\tCtrl+N" relies on {C, 'N', 57600} there. Changing a shortcut means changing both places.
constexpr VlMenuEntry I(UINT id, const char* text, BYTE state = 0) {
  return {VlMenuKind::kItem, id, text, state};
}
// Opens a popup in what is a flat list: the entries that follow belong to it until its own kEnd. A
// popup sends no command, hence the id 0. Nesting comes from order alone; the indentation in the
// tables is only for the eye.
constexpr VlMenuEntry P(const char* text) {
  return {VlMenuKind::kPopup, 0, text, 0};
}
constexpr VlMenuEntry kSep{VlMenuKind::kSeparator, 0, "", 0};
// Closes the innermost open popup, so each P needs one kEnd of its own. In P("&View"),
// VL_TOOLBARS_POPUP, kEnd, the macro brings the kEnd of the toolbar list and the written one
// closes View. Leave one out and the next top-level popup lands inside the previous one. The bar
// itself has no kEnd; its end is the array's length.
constexpr VlMenuEntry kEnd{VlMenuKind::kEnd, 0, "", 0};
// The state an item has in the table. It stands on the toolbar and status bar items, in the View
// popup as well as in the "TBar" context menu, so a change to one list belongs in the other too.
constexpr BYTE C = kVlMenuChecked;
// Marks items that start out disabled: the "Recent File" entry of the File popups, and Redo in the
// Edit popup, where Undo starts enabled.
constexpr BYTE G = kVlMenuGrayed;

// clang-format off
#define VL_TOOLBARS_POPUP                                                                  \
  P("&ToolBars"), I(59392, "&Standard", C), I(32851, "S&ymbol browser", C),                 \
      I(32842, "&Project", C), I(32857, "&Birds eye", C), I(32944, "&View Bar", C),         \
      I(32946, "P&lace Bar", C), I(32948, "S&elect settings", C),                           \
      I(59393, "S&tatus Bar", C), kEnd

// No design window active.
constexpr VlMenuEntry kMenu424[] = {
  P("&File"),
    I(57600, "&New\tCtrl+N"), I(57601, "&Open...\tCtrl+O"), I(57602, "&Close"), kSep,
    I(57603, "&Save\tCtrl+S"), I(57604, "Save &As..."), I(32863, "Save Al&l"), kSep,
    P("&Import"), I(32990, "&Library..."), kEnd, kSep,
    I(57606, "P&rint Setup..."), kSep,
    I(57616, "Recent File", G), kSep,
    I(57665, "E&xit"),
  kEnd,
  P("&View"), VL_TOOLBARS_POPUP, kEnd,
  P("&Symbols"), I(32894, "&Variant settings..."), kSep, I(32971, "&Renumber Symbols..."), kEnd,
  P("&Tools"), I(32911, "&Customize..."), I(32910, "&Options..."), kSep,
    I(32930, "&Library manager..."), kEnd,
  P("&Help"), I(57666, "&Index..."), I(57668, "&Using Help..."), kSep,
    I(57664, "&About Vorlant..."), kEnd,
};

// Shared by kMenu425, kMenu5 and kMenu4, so an edit here changes three menu bars. The macro brings
// its own kEnd but no comma after it. Every line except the last needs its backslash, and a //
// comment inside would swallow the rest of the macro, since lines are joined before comments are
// removed.
#define VL_EDIT_POPUP                                                                       \
  P("&Edit"),                                                                               \
    I(57643, "&Undo\tCtrl+Z"), I(57644, "&Redo\tCtrl+Y", G), kSep,                          \
    I(57635, "Cu&t\tCtrl+X"), I(57634, "&Copy\tCtrl+C"), I(57637, "&Paste\tCtrl+V"), kSep,  \
    I(32770, "&Move object(s)"), I(32771, "Dra&g object(s)"), I(32773, "&Delete\tDel"),     \
    kSep,                                                                                   \
    P("&Find"), I(32784, "&Net..."), I(32786, "&Symbol..."), kEnd, kSep,                    \
    I(32950, "Select &All\tCtrl+A"),                                                        \
    P("&Selection Filter"), I(32939, "&Symbol"), I(32940, "&Wire"), I(32941, "&Bus"),       \
      I(32942, "&Remark Lines"), I(32943, "&Attributes"), kEnd, kSep,                       \
    I(32843, "&Info..."), kSep,                                                             \
    I(57856, "Insert &New Object..."), I(57857, "Lin&ks..."),                               \
    I(57872, "<<OLE VERBS GO HERE>>"),                                                      \
  kEnd

// The toolbar list closes itself, so the entries after it are back at the level of View. Zoom Full
// and Redraw send the same ids as their keys, 32778 for F7 and 32826 for F10. Zoom In and Zoom Out
// send 32925 and 32926, while F8 and F9 send 32779 and 32780, so menu and key arrive as different
// commands.
#define VL_VIEW_POPUP                                                                       \
  P("&View"), VL_TOOLBARS_POPUP, kSep,                                                      \
    I(32778, "Zoom &Full\tF7"), I(32925, "Zoom &In\tF8"), I(32926, "&Zoom Out\tF9"),        \
    I(32824, "Zoom &window"), kSep,                                                         \
    I(32826, "&Redraw screen\tF10"), kSep,                                                  \
    I(32927, "Clear net &highlights"),                                                      \
  kEnd

// Most of these ids return in the "New" popup of the sheet's context menu, but three do not:
// Symbol, Wire and Bus are 32850, 32790 and 32792 here and 32805, 32813 and 32810 there. The
// Ctrl+Alt keys send the ids used here.
#define VL_PLACE_POPUP                                                                      \
  P("&Place"),                                                                              \
    I(32850, "&Symbol...\t(Ctrl + Alt + S)"), I(32790, "&Wire\t(Ctrl + Alt + W)"),          \
    I(32792, "&Bus\t(Ctrl + Alt + B)"), I(32793, "&Power Symbol"),                          \
    I(32794, "&Gnd Symbol "), kSep,                                                         \
    I(32985, "&Text..."), I(32796, "&Attribute... \t(Ctrl + Alt + A)"),                     \
    I(32986, "&Net name... \t(Ctrl + Alt + N)"),                                            \
    P("&Remark lines"), I(32864, "&Line"), I(32865, "Ar&c"), I(32866, "C&ircle"),           \
      I(32867, "&Rectangle"), kEnd, kSep,                                                   \
    I(32814, "S&ub sheet..."),                                                              \
  kEnd

// kMenu424 spells out a shorter Symbols popup instead of using this one, without the first two
// commands. A change to the variant or renumber entry has to be made there as well.
#define VL_SYMBOLS_POPUP                                                                    \
  P("&Symbols"),                                                                            \
    I(32980, "Create &new..."), I(32984, "Remove &unused shapes..."), kSep,                 \
    I(32894, "&Variant settings..."), kSep, I(32971, "&Renumber Symbols..."),               \
  kEnd

// A design window active.
constexpr VlMenuEntry kMenu425[] = {
  P("&File"),
    I(57600, "&New\tCtrl+N"), I(57601, "&Open...\tCtrl+O"), I(57602, "&Close"), kSep,
    I(57603, "&Save\tCtrl+S"), I(57604, "Save &As..."), I(32863, "Save Al&l"), kSep,
    P("&Export"), I(32931, "&Library..."), kEnd,
    P("&Import"), I(32990, "&Library..."), kEnd, kSep,
    I(57607, "&Print...\tCtrl+P"), I(57609, "Print Pre&view"), I(57606, "P&rint Setup..."), kSep,
    I(57616, "Recent File", G), kSep,
    I(57665, "E&xit"),
  kEnd,
  VL_EDIT_POPUP,
  VL_VIEW_POPUP,
  VL_PLACE_POPUP,
  VL_SYMBOLS_POPUP,
  P("&Tools"),
    I(32962, "&Back Annotate"), I(32831, "&Electrical rule check"),
    I(32970, "&Rename netlabels..."), I(32988, "Clear &Undo/Redo buffer"),
    I(32991, "&Attribute replace..."), kSep,
    I(32930, "&Library manager..."), kSep,
    I(32911, "&Customize..."), I(32910, "&Options..."),
  kEnd,
  P("&Window"), I(57650, "&Cascade"), I(32833, "&Tile"), kSep, I(32859, "C&lose"),
    I(32858, "Close &All"), kEnd,
  P("&Help"), I(57666, "&Index..."), I(57668, "&Using Help..."), kSep,
    I(57664, "&About Vorlant..."), kEnd,
};

// The server sides' Tools and Help popups.
#define VL_SERVER_TOOLS_POPUP                                                               \
  P("&Tools"),                                                                              \
    I(32962, "&Back Annotate"), I(32831, "&Electrical rule check"),                         \
    I(32970, "Ren&ame netlabels..."), I(32988, "Clear &Undo/Redo buffer"), kSep,            \
    I(32930, "&Library manager..."), kSep,                                                  \
    I(32911, "&Customize..."), I(32910, "&Options..."),                                     \
  kEnd
// Sends the same three commands as the Help popups of kMenu424 and kMenu425; only the About text
// differs.
#define VL_SERVER_HELP_POPUP                                                                \
  P("&Help"), I(57666, "&Index..."), I(57668, "&Using Help..."), kSep,                      \
    I(57664, "&About Pardo..."), kEnd
// Cascade has the same id as in kMenu425, but Tile is 57651 here and 32833 there, so the two are
// separate commands.
#define VL_SERVER_WINDOW_POPUP                                                              \
  P("&Window"), I(57648, "&New Window"), I(57650, "&Cascade"), I(57651, "&Tile"),           \
    I(57649, "&Arrange Icons"), kEnd

// A design opened as an embedded object.
constexpr VlMenuEntry kMenu5[] = {
  P("&File"),
    I(57600, "&New\tCtrl+N"), I(57601, "&Open...\tCtrl+O"), I(57602, "&Close"), kSep,
    I(57610, "&Update\tCtrl+S"), I(57611, "Save Copy &As..."), kSep,
    P("&Import"), I(32990, "&Library..."), kEnd, kSep,
    I(57607, "&Print...\tCtrl+P"), I(57609, "Print Pre&view"), I(57606, "P&rint Setup..."), kSep,
    I(57616, "Recent File", G), kSep,
    I(57665, "E&xit"),
  kEnd,
  VL_EDIT_POPUP,
  VL_VIEW_POPUP,
  VL_PLACE_POPUP,
  VL_SYMBOLS_POPUP,
  VL_SERVER_TOOLS_POPUP,
  VL_SERVER_WINDOW_POPUP,
  VL_SERVER_HELP_POPUP,
};

// A design edited in place: the container's groups merge at the two
// separators.
constexpr VlMenuEntry kMenu4[] = {
  VL_EDIT_POPUP,
  VL_VIEW_POPUP,
  VL_PLACE_POPUP,
  VL_SYMBOLS_POPUP,
  VL_SERVER_TOOLS_POPUP,
  kSep, kSep,
  VL_SERVER_HELP_POPUP,
};

// The container side of an object active in place.
constexpr VlMenuEntry kMenu6[] = {
  P("&File"),
    I(57600, "&New\tCtrl+N"), I(57601, "&Open...\tCtrl+O"), I(32907, "&Close"), kSep,
    I(32905, "&Save\tCtrl+S"), I(32906, "Save &As..."), I(32863, "Save Al&l"), kSep,
    P("&Import"), I(32990, "&Library..."), kEnd, kSep,
    I(32908, "&Print...\tCtrl+P"), I(32909, "Print Pre&view"), I(57606, "P&rint Setup..."), kSep,
    I(57616, "Recent File", G), kSep,
    I(57665, "E&xit"),
  kEnd,
  kSep, kSep,
  VL_SERVER_WINDOW_POPUP,
};

// Loose items without P or kEnd, to be placed inside a popup that is already open, as the seven
// object menus below do. Their ids are not those of the Edit popup: Cut is 32799 against 57635 and
// Delete 32958 against 32773. Code that enables or handles an edit command has to cover both ids.
#define VL_OBJECT_EDITS                                                                     \
  I(32799, "Cu&t"), I(32797, "&Copy"), I(32957, "&Move Object(s)"),                         \
      I(32975, "Dra&g object(s)"), I(32958, "&Delete\tDel")

// Context menus, by position.
constexpr VlMenuEntry kMenu445[] = {
  P("In sheet"),
    I(57637, "P&aste\tCtrl+V"), kSep,
    P("&New"),
      I(32805, "&Symbol..."), I(32813, "&Wire"), I(32810, "&Bus"), I(32793, "&Power Symbol"),
      I(32794, "&Gnd Symbol "), kSep,
      I(32985, "&Text..."), I(32796, "&Attribute..."), I(32986, "&Net name..."),
      P("&Remark lines"), I(32864, "&Line"), I(32865, "Ar&c"), I(32866, "C&ircle"),
        I(32867, "&Rectangle"), kEnd, kSep,
      I(32814, "S&ub sheet..."), kSep,
      I(32980, "&Create new symbol..."),
    kEnd, kSep,
    I(32970, "&Rename Netlabels..."), I(32972, "R&enumber Symbols..."), kSep,
    I(32795, "&Properties..."),
  kEnd,
  P("part"), VL_OBJECT_EDITS, kSep, I(32963, "Swap &with..."), kSep,
    I(32803, "&Properties..."), I(32979, "Change &shape..."), I(32981, "&Edit Shape..."),
    I(32978, "&Info..."), kEnd,
  P("wire"), VL_OBJECT_EDITS, kSep, I(32816, "&Change net name..."),
    I(32889, "&Highlight net"), kSep, I(32896, "&Electrical rule check"), kSep,
    I(32818, "&Properties..."), kEnd,
  P("bus"), VL_OBJECT_EDITS, kSep, I(32993, "Show &nets in bus"), kSep,
    I(32809, "&Properties..."), kEnd,
  P("sheet"), VL_OBJECT_EDITS, kSep, I(32815, "&Properties..."), kEnd,
  P("Line"), VL_OBJECT_EDITS, kSep, I(32868, "&Properties"), kEnd,
  P("Arc"), VL_OBJECT_EDITS, kSep, I(32870, "&Properties"), kEnd,
  P("Rect"), VL_OBJECT_EDITS, kSep, I(32869, "&Properties"), kEnd,
  P("TBar"),
    I(59392, "&Standard", C), I(32842, "&Project", C), I(32857, "&Birds eye", C),
    I(32851, "S&ymbol Browser", C), I(32944, "&View  bar", C), I(32946, "P&lace Bar", C),
    I(32948, "S&elect settings", C), I(59393, "S&tatus Bar", C), kSep,
    I(32911, "&Customize..."),
  kEnd,
  P("WireBusPlace"),
    I(32878, "&Cancel\tEsc"), kSep, I(32879, "&Wire mode"), I(32880, "&Bus mode"), kSep,
    I(32881, "&Auto wire"), I(32882, "&Orthogonal wire"), I(32883, "45 &Degree wire"),
    I(32884, "A&ll Angle wire"),
  kEnd,
  P("SelectionPlace"), I(32885, "&Cancel\tEsc"), kSep, I(32886, "&Mirror\tF5"),
    I(32887, "&Rotate\tF2"), kEnd,
  P("PlaceRemarkLine"), I(32668, "&Cancel\tEsc"), kEnd,
  P("AttributePlace"), I(32668, "&Cancel\tEsc"), kEnd,
  P("Hierarchy"), I(32965, "Add &sheet..."), I(32966, "&Remove sheet"), kEnd,
};
// clang-format on

template <size_t N>
constexpr VlTableView<VlMenuEntry> View(const VlMenuEntry (&a)[N]) {
  return {a, N};
}

// Lookup goes by id, so the order of these rows is free. The order of the popups within kMenu445
// is not, as they are picked by position: "In sheet" is 0, "part" 1, "wire" 2, and so on to
// "Hierarchy" at 13. A popup inserted in the middle would shift all those after it.
constexpr VlMenuTable kMenus[] = {
    {IDR_MAINFRAME, View(kMenu424)},    {IDR_PARDO_TYPE, View(kMenu425)},
    {IDR_CONTEXTMENUS, View(kMenu445)}, {IDR_SRVR_EMBEDDED, View(kMenu5)},
    {IDR_SRVR_INPLACE, View(kMenu4)},   {IDR_CNTR_INPLACE, View(kMenu6)},
};

}  // namespace

// The view points at constants that are set up at compile time, so it can be used even while other
// files' static objects are still being built.
VlTableView<VlMenuTable> VlMenuTables() {
  return {kMenus, std::size(kMenus)};
}

// Null means that no menu has this id. IDR_PARDO_TYPE and IDR_CONTEXTMENUS are found here but have
// no row among the accelerator tables, so a hit here does not promise one there.
const VlMenuTable* VlFindMenuTable(UINT id) {
  // The first match wins, so a second row with the same id would never be found.
  for (const VlMenuTable& table : kMenus)
    if (table.id == id) return &table;
  return nullptr;
}
