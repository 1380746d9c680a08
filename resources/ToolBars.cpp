// The four toolbars of the main frame and the pictures their buttons show.
#include <iterator>

#include "resources/Resource.h"
#include "resources/UiTables.h"

namespace {

// Command 0 is what marks a separator, so a real button needs a nonzero command.
constexpr VlToolButton kSep{0, 0};

constexpr VlToolButton kStandard[] = {
    {57600, IDP_TB_NEW},   {57601, IDP_TB_OPEN},  {57603, IDP_TB_SAVE},
    {32863, IDP_TB_SAVEALL}, kSep,
    {57635, IDP_TB_CUT},   {57634, IDP_TB_COPY},  {57637, IDP_TB_PASTE}, kSep,
    {57607, IDP_TB_PRINT}, kSep,
    {57643, IDP_TB_UNDO},  {57644, IDP_TB_REDO},  kSep,
    {32969, IDP_TB_ROOTSHEET},
};
// These five commands are the ID_VIEW_FILTER values of ViewIds.h written as numbers; change both
// places together.
constexpr VlToolButton kSelection[] = {
    {32939, IDP_TB_FILTER_SYMBOLS}, {32940, IDP_TB_FILTER_WIRES},
    {32941, IDP_TB_FILTER_BUSES},   {32942, IDP_TB_FILTER_LINES},
    {32943, IDP_TB_FILTER_ATTRIBUTES},
};
constexpr VlToolButton kView[] = {
    {32925, IDP_TB_ZOOMIN}, {32926, IDP_TB_ZOOMOUT}, kSep, {32945, IDP_TB_GRID},
};
constexpr VlToolButton kPlace[] = {
    {32949, IDP_TB_SELECT},       {32850, IDP_TB_PLACE_SYMBOL}, {32790, IDP_TB_PLACE_WIRE},
    {32792, IDP_TB_PLACE_BUS},    {32796, IDP_TB_PLACE_ATTRIBUTE}, kSep,
    {32986, IDP_TB_PLACE_NETNAME},
};

// Deduces the length from the array, so a button added above is counted without further edits. The
// view owns nothing and needs an array of static lifetime.
template <size_t N>
constexpr VlTableView<VlToolButton> View(const VlToolButton (&a)[N]) {
  return {a, N};
}

constexpr VlToolBarTable kBars[] = {
    {IDR_MAINFRAME, "Standard", View(kStandard)},
    {IDR_SELECTIONBAR, "Selection filter", View(kSelection)},
    {IDR_VIEWBAR, "View", View(kView)},
    {IDR_PLACEBAR, "Place", View(kPlace)},
};

}  // namespace

VlTableView<VlToolBarTable> VlToolBarTables() {
  return {kBars, std::size(kBars)};
}

// Returns a pointer into the static table, which the caller must not free, or null for an unknown
// id.
const VlToolBarTable* VlFindToolBarTable(UINT id) {
  for (const VlToolBarTable& bar : kBars)
    if (bar.id == id) return &bar;
  return nullptr;
}
