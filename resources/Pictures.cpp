// The program's artwork as SVG: the 25 toolbar buttons (20 x 20), the
// program and design icons, and the editing view's cursors (32 x 32, hot
// spot in the table). One style throughout: dark outlines, flat fills.
#include "resources/UiTables.h"

#include <iterator>

#include "resources/Resource.h"

namespace {

// clang-format off
constexpr VlPicture kPictures[] = {
// --- Standard ---
{IDP_TB_NEW, "New", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M4.5 1.5h8l4 4v13h-12z" fill="#fff" stroke="#333"/>
<path d="M12.5 1.5v4h4" fill="#ddd" stroke="#333"/>
<path d="M7 12h3M8.5 10.5v3" stroke="#2a7d2a" stroke-width="1.4"/>
</svg>)svg"},
{IDP_TB_OPEN, "Open", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M1.5 4.5h6l1.5 2h7v3h-11l-3.5 8z" fill="#e8c25a" stroke="#7a5a10"/>
<path d="M1.5 17.5l3.5-8h14l-3.5 8z" fill="#f5d77a" stroke="#7a5a10"/>
</svg>)svg"},
{IDP_TB_SAVE, "Save", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2.5 2.5h13l2 2v13h-15z" fill="#3d6fb6" stroke="#1e3a66"/>
<rect x="5.5" y="2.5" width="8" height="5" fill="#eef" stroke="#1e3a66"/>
<rect x="10.5" y="3.5" width="2" height="3" fill="#1e3a66"/>
<rect x="4.5" y="10.5" width="11" height="7" fill="#fff" stroke="#1e3a66"/>
</svg>)svg"},
{IDP_TB_SAVEALL, "Save all", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M1.5 1.5h10l1.5 1.5v10h-11.5z" fill="#7f9fd0" stroke="#1e3a66"/>
<path d="M6.5 6.5h10.5l1.5 1.5v10.5h-12z" fill="#3d6fb6" stroke="#1e3a66"/>
<rect x="9" y="6.5" width="6" height="3.5" fill="#eef" stroke="#1e3a66"/>
<rect x="8.5" y="12.5" width="8" height="6" fill="#fff" stroke="#1e3a66"/>
</svg>)svg"},
{IDP_TB_CUT, "Cut", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M7 1.5l5.5 11M13 1.5l-5.5 11" stroke="#555" stroke-width="1.5"/>
<circle cx="6" cy="15" r="3" fill="none" stroke="#b02020" stroke-width="1.5"/>
<circle cx="14" cy="15" r="3" fill="none" stroke="#b02020" stroke-width="1.5"/>
</svg>)svg"},
{IDP_TB_COPY, "Copy", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="2.5" y="1.5" width="9" height="12" fill="#fff" stroke="#333"/>
<rect x="8.5" y="6.5" width="9" height="12" fill="#fff" stroke="#333"/>
<path d="M10.5 9.5h5M10.5 12.5h5M10.5 15.5h3" stroke="#3d6fb6"/>
</svg>)svg"},
{IDP_TB_PASTE, "Paste", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="2.5" y="3.5" width="11" height="14" rx="1" fill="#c8964b" stroke="#6b4a1a"/>
<rect x="5.5" y="1.5" width="5" height="3" fill="#ccc" stroke="#444"/>
<rect x="8.5" y="8.5" width="9" height="10" fill="#fff" stroke="#333"/>
<path d="M10.5 11.5h5M10.5 14.5h5" stroke="#3d6fb6"/>
</svg>)svg"},
{IDP_TB_PRINT, "Print", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="5.5" y="1.5" width="9" height="6" fill="#fff" stroke="#333"/>
<rect x="1.5" y="7.5" width="17" height="7" rx="1" fill="#999" stroke="#333"/>
<rect x="5.5" y="12.5" width="9" height="6" fill="#fff" stroke="#333"/>
<circle cx="15.5" cy="10" r="1" fill="#2a7d2a"/>
</svg>)svg"},
{IDP_TB_UNDO, "Undo", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M5 8h7.5a4.5 4.5 0 0 1 0 9h-4" fill="none" stroke="#1e3a66" stroke-width="2"/>
<path d="M1.5 8l5-4.5v9z" fill="#1e3a66"/>
</svg>)svg"},
{IDP_TB_REDO, "Redo", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M15 8h-7.5a4.5 4.5 0 0 0 0 9h4" fill="none" stroke="#1e3a66" stroke-width="2"/>
<path d="M18.5 8l-5-4.5v9z" fill="#1e3a66"/>
</svg>)svg"},
{IDP_TB_ROOTSHEET, "To root sheet", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="6.5" y="1.5" width="7" height="5" fill="#f5d77a" stroke="#333"/>
<rect x="1.5" y="13.5" width="6" height="5" fill="#fff" stroke="#333"/>
<rect x="12.5" y="13.5" width="6" height="5" fill="#fff" stroke="#333"/>
<path d="M10 6.5v3.5M4.5 13.5v-3.5h11v3.5" fill="none" stroke="#333"/>
<path d="M10 8.5l-2 2.5h4z" fill="#2a7d2a"/>
</svg>)svg"},
// --- Selection filter ---
{IDP_TB_FILTER_SYMBOLS, "Symbols", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="5.5" y="3.5" width="9" height="13" fill="#fffbe0" stroke="#8a1010"/>
<path d="M1 6.5h4.5M1 10.5h4.5M1 14.5h4.5M14.5 6.5h4.5M14.5 13.5h4.5" stroke="#8a1010"/>
</svg>)svg"},
{IDP_TB_FILTER_WIRES, "Wires", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2 4.5h8v11h8" fill="none" stroke="#1c8a1c" stroke-width="1.6"/>
<circle cx="2.5" cy="4.5" r="1.6" fill="#1c8a1c"/><circle cx="17.5" cy="15.5" r="1.6" fill="#1c8a1c"/>
</svg>)svg"},
{IDP_TB_FILTER_BUSES, "Buses", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2 5h8v10h8" fill="none" stroke="#2040b0" stroke-width="3.5"/>
</svg>)svg"},
{IDP_TB_FILTER_LINES, "Remark lines", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2 17l7-12 3 6 6-8" fill="none" stroke="#7a3a9a" stroke-width="1.5" stroke-dasharray="3 1.5"/>
</svg>)svg"},
{IDP_TB_FILTER_ATTRIBUTES, "Attributes", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M3 17l5.5-14h3l5.5 14M5.5 11.5h9" fill="none" stroke="#8a1010" stroke-width="2"/>
</svg>)svg"},
// --- View ---
{IDP_TB_ZOOMIN, "Zoom in", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<circle cx="8" cy="8" r="6" fill="#e8f0ff" stroke="#333" stroke-width="1.5"/>
<path d="M12.5 12.5l6 6" stroke="#333" stroke-width="2.5"/>
<path d="M5 8h6M8 5v6" stroke="#1e3a66" stroke-width="1.6"/>
</svg>)svg"},
{IDP_TB_ZOOMOUT, "Zoom out", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<circle cx="8" cy="8" r="6" fill="#e8f0ff" stroke="#333" stroke-width="1.5"/>
<path d="M12.5 12.5l6 6" stroke="#333" stroke-width="2.5"/>
<path d="M5 8h6" stroke="#1e3a66" stroke-width="1.6"/>
</svg>)svg"},
{IDP_TB_GRID, "Show/Hide grid", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<rect x="1.5" y="1.5" width="17" height="17" fill="#fff" stroke="#666"/>
<g fill="#1e3a66"><circle cx="5" cy="5" r="1"/><circle cx="10" cy="5" r="1"/><circle cx="15" cy="5" r="1"/>
<circle cx="5" cy="10" r="1"/><circle cx="10" cy="10" r="1"/><circle cx="15" cy="10" r="1"/>
<circle cx="5" cy="15" r="1"/><circle cx="10" cy="15" r="1"/><circle cx="15" cy="15" r="1"/></g>
</svg>)svg"},
// --- Place ---
{IDP_TB_SELECT, "Select mode", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M5 2v14l3.5-3.5 2.5 5.5 2.5-1-2.5-5.5h5z" fill="#fff" stroke="#222" stroke-linejoin="round"/>
</svg>)svg"},
{IDP_TB_PLACE_SYMBOL, "New symbol", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M5.5 3.5h5a6.5 6.5 0 0 1 0 13h-5z" fill="#fffbe0" stroke="#8a1010" stroke-width="1.2"/>
<path d="M1 7h4.5M1 13h4.5M17 10h2.5" stroke="#8a1010" stroke-width="1.2"/>
</svg>)svg"},
{IDP_TB_PLACE_WIRE, "New wire", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2 15.5h7v-11h9" fill="none" stroke="#1c8a1c" stroke-width="1.6"/>
<circle cx="9" cy="15.5" r="1.8" fill="#1c8a1c"/>
<path d="M13 13l4-4 2 2-4 4h-2z" fill="#f5d77a" stroke="#333"/>
</svg>)svg"},
{IDP_TB_PLACE_BUS, "New bus", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M2 5.5h16" stroke="#2040b0" stroke-width="3.5"/>
<path d="M5 6l3 3v9M11 6l3 3v9" fill="none" stroke="#1c8a1c" stroke-width="1.3"/>
</svg>)svg"},
{IDP_TB_PLACE_ATTRIBUTE, "New attribute", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M1.5 10l5-6.5h11v13h-11z" fill="#fffbe0" stroke="#8a1010"/>
<circle cx="6" cy="10" r="1.3" fill="#8a1010"/>
<path d="M9 14l2.5-7h1l2.5 7M10 11.5h4" fill="none" stroke="#8a1010" stroke-width="1.2"/>
</svg>)svg"},
{IDP_TB_PLACE_NETNAME, "Place netname label", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="20" viewBox="0 0 20 20">
<path d="M1 17.5h18" stroke="#1c8a1c" stroke-width="1.6"/>
<path d="M3.5 14.5v-11h12l3 5.5-3 5.5z" fill="#e6f6e6" stroke="#1c6a1c"/>
<path d="M6.5 12v-6l4.5 6v-6" fill="none" stroke="#1c6a1c" stroke-width="1.4"/>
</svg>)svg"},
// --- Icons ---
{IDI_MAINFRAME, "Vorlant", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<rect x="2" y="2" width="44" height="44" rx="6" fill="#1e3a66"/>
<rect x="6" y="6" width="36" height="36" rx="2" fill="#fbfbf4"/>
<path d="M16 14h7a10 10 0 0 1 0 20h-7z" fill="#fffbe0" stroke="#8a1010" stroke-width="2"/>
<path d="M8 19h8M8 29h8M33 24h7" stroke="#8a1010" stroke-width="2"/>
<path d="M40 24v10h-6" fill="none" stroke="#1c8a1c" stroke-width="2"/>
<circle cx="40" cy="24" r="2" fill="#1c8a1c"/>
</svg>)svg"},
{IDI_DESIGN, "Vorlant design", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="48" height="48" viewBox="0 0 48 48">
<path d="M8 2h24l10 10v34h-34z" fill="#fff" stroke="#333" stroke-width="2"/>
<path d="M32 2v10h10" fill="#ddd" stroke="#333" stroke-width="2"/>
<path d="M16 20h6a7 7 0 0 1 0 14h-6z" fill="#fffbe0" stroke="#8a1010" stroke-width="2"/>
<path d="M11 24h5M11 30h5M29 27h7v10" fill="none" stroke="#8a1010" stroke-width="2"/>
<circle cx="36" cy="37" r="2" fill="#1c8a1c"/>
</svg>)svg"},
};

// The cursors: white outline under black so that they show on every
// background colour.
constexpr const char* kCross = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32">
<path d="M15.5 2v27M2 15.5h27" stroke="#fff" stroke-width="3"/>
<path d="M15.5 2v27M2 15.5h27" stroke="#000" stroke-width="1"/>
</svg>)svg";

// Builds one SVG text by joining adjacent string literals at compile time. The body must therefore
// be literals too, not a pointer such as kCross. Several arrow heads are written side by side
// without commas, as a comma would start a second macro argument. The group around the body
// supplies fill, outline and rounded corners, so the heads hold nothing but a path and all look
// alike. The dot in the middle is centred on (16,16), the hot spot given in the table.
#define VL_PAN_CURSOR(body)                                                            \
  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"32\" height=\"32\" "              \
  "viewBox=\"0 0 32 32\"><circle cx=\"16\" cy=\"16\" r=\"3\" fill=\"#000\" "          \
  "stroke=\"#fff\" stroke-width=\"1.5\"/><g fill=\"#000\" stroke=\"#fff\" "            \
  "stroke-width=\"1.2\" stroke-linejoin=\"round\">" body "</g></svg>"

// Arrow heads pointing away from the centre.
#define VL_UP "<path d=\"M16 1l6 8h-12z\"/>"
// In these paths lower-case letters are relative moves and a minus sign also separates numbers.
// From the tip at (16,31), l6-8 goes to (22,23), h-12 to (10,23), and z closes the triangle. It is
// VL_UP mirrored about y = 16: the tip moves from 1 to 31, the base from 9 to 23.
#define VL_DOWN "<path d=\"M16 31l6-8h-12z\"/>"
// The tip is at (1,16) and the base runs from (9,10) to (9,22). With the outline 1.2 wide, 0.6 of
// it lies outside the path, so the drawing reaches x = 0.4 and stays within the picture. A tip at
// 0 would have its outline cut off.
#define VL_LEFT "<path d=\"M1 16l8-6v12z\"/>"
// VL_LEFT mirrored about x = 16, with the tip at (31,16) and the base at x = 23. A change to the
// size of one head belongs in its three counterparts too, or the four-way cursor becomes lopsided.
#define VL_RIGHT "<path d=\"M31 16l-8-6v12z\"/>"
// The diagonal heads are right-angled triangles whose square corner is the tip. This one goes from
// (3,3) to (12,3) and (3,12), so its long side faces the dot in the middle.
#define VL_UPLEFT "<path d=\"M3 3h9l-9 9z\"/>"
// Mirrored from VL_UPLEFT about x = 16: the corner is at (29,3), the other points at (20,3) and
// (29,12).
#define VL_UPRIGHT "<path d=\"M29 3h-9l9 9z\"/>"
// Mirrored from VL_UPLEFT about y = 16: the corner is at (3,29), the other points at (12,29) and
// (3,20).
#define VL_DOWNLEFT "<path d=\"M3 29h9l-9-9z\"/>"
// Mirrored both ways: the corner is at (29,29), the other points at (20,29) and (29,20).
#define VL_DOWNRIGHT "<path d=\"M29 29h-9l9-9z\"/>"

// The last two numbers of a row are the hot spot, x then y, in pixels of the 32 x 32 picture. They
// must follow the artwork. The cross has its lines at 15.5 with width 1, which fills exactly pixel
// 15, hence 15, 15. The pan cursors share 16, 16, the centre of their dot, so the point aimed at
// stays put when the direction changes. IDC_PAN_NONE shows four heads at once; they fit because
// the base of VL_UP ends at (10,9) and that of VL_LEFT at (9,10), just clear of each other.
constexpr VlCursorPicture kCursors[] = {
    {IDC_CROSSHAIR, "Cross", kCross, 15, 15},
    {IDC_PAN_NONE, "Pan", VL_PAN_CURSOR(VL_UP VL_DOWN VL_LEFT VL_RIGHT), 16, 16},
    {IDC_PAN_UP, "Pan up", VL_PAN_CURSOR(VL_UP), 16, 16},
    {IDC_PAN_DOWN, "Pan down", VL_PAN_CURSOR(VL_DOWN), 16, 16},
    {IDC_PAN_LEFT, "Pan left", VL_PAN_CURSOR(VL_LEFT), 16, 16},
    {IDC_PAN_RIGHT, "Pan right", VL_PAN_CURSOR(VL_RIGHT), 16, 16},
    {IDC_PAN_UPLEFT, "Pan up-left", VL_PAN_CURSOR(VL_UPLEFT), 16, 16},
    {IDC_PAN_UPRIGHT, "Pan up-right", VL_PAN_CURSOR(VL_UPRIGHT), 16, 16},
    {IDC_PAN_DOWNLEFT, "Pan down-left", VL_PAN_CURSOR(VL_DOWNLEFT), 16, 16},
    {IDC_PAN_DOWNRIGHT, "Pan down-right", VL_PAN_CURSOR(VL_DOWNRIGHT), 16, 16},
};
// clang-format on

}  // namespace

// Buttons and icons come in one list, the 25 buttons first and the two icons after them. A row has
// no field for its kind or size: the id tells which it is, and the size stands in the SVG itself,
// 20 x 20 for a button and 48 x 48 for an icon.
VlTableView<VlPicture> VlPictureTable() {
  // The count is taken from the array, so a new picture needs only its row. The view refers to the
  // static table and copies none of the artwork.
  return {kPictures, std::size(kPictures)};
}

// Unlike the menus and accelerators, pictures and cursors have no lookup function here, so a
// caller that wants one cursor searches the rows for its id and has to deal with finding none.
// Cursors have a table of their own because their rows carry the hot spot as well.
VlTableView<VlCursorPicture> VlCursorTable() {
  // The rows point to string literals, which last as long as the table does, so a caller may keep
  // a row's text without copying it but must not free it.
  return {kCursors, std::size(kCursors)};
}
