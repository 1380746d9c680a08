// The accelerator tables: 424 is the program's own (the design windows have
// none of their own); 5, 4 and 6 serve embedding.
#include <iterator>

#include "resources/Resource.h"
#include "resources/UiTables.h"

namespace {

// These masks combine with | in an entry's first field, and 0 there stands for the key alone: {C |
// A, 'W', 32790} is Ctrl+Alt+W.
constexpr BYTE S = kVlAccelShift;
constexpr BYTE C = kVlAccelControl;
constexpr BYTE A = kVlAccelAlt;

// Virtual key codes.
constexpr WORD kBack = 0x08, kReturn = 0x0D, kEscape = 0x1B, kSpace = 0x20, kPrior = 0x21,
               kNext = 0x22, kEnd = 0x23, kHome = 0x24, kLeft = 0x25, kUp = 0x26,
               kRight = 0x27, kDown = 0x28, kInsert = 0x2D, kDelete = 0x2E;
// Function key codes run on from 0x70, so F(1) gives 0x70 and F(10) gives 0x79. The number is not
// checked.
constexpr WORD F(int n) { return static_cast<WORD>(0x70 + n - 1); }

// clang-format off
#define VL_COMMON_KEYS                                                             \
  {C, 'A', 32950}, {C | A, 'A', 32796}, {C | A, 'B', 32792}, {C, 'C', 57634},      \
  {C, 'G', 32982}, {C | A, 'N', 32986}, {C | A, 'P', 32983}, {C | A, 'S', 32850},  \
  {C, 'V', 57637}, {A, kBack, 57643}, {0, kDelete, 32773}, {S, kDelete, 57635},    \
  {0, kDown, 32903}, {0, kEnd, 32775}, {0, F(1), 57670}, {S, F(1), 57669},         \
  {0, F(10), 32826}, {0, F(2), 32860}, {0, F(5), 32861}, {0, F(7), 32778},         \
  {0, F(8), 32779}, {0, F(9), 32780}, {0, kHome, 32781}, {C, kInsert, 57634},      \
  {S, kInsert, 57637}, {0, kLeft, 32782}, {0, kNext, 32783}, {0, kPrior, 32785},   \
  {0, kReturn, 32968}, {0, kRight, 32787}, {0, kSpace, 32789}, {0, kUp, 32791},    \
  {C | A, 'W', 32790}, {C, 'X', 57635}, {C, 'Y', 57644}, {C, 'Z', 57643}

// VL_COMMON_KEYS ends without a comma, so the one after its name is needed. Keys whose command
// depends on the table stay out of the macro: Ctrl+S sends 57603 here, 57610 in kKeys5 and 32905
// in kKeys6. Letters must be capitals, because the virtual key code of a letter is its uppercase
// ASCII value.
constexpr VlAccelEntry kKeys424[] = {
  VL_COMMON_KEYS,
  {C | A, 'C', 32977}, {C | A, 'E', 32992}, {C | S, 'H', 32989}, {C | A, 'L', 32976},
  {C, 'N', 57600}, {C, 'O', 57601}, {C, 'P', 57607}, {C | A, 'R', 32877},
  {C, 'S', 57603}, {0, kEscape, 32668}, {0, F(6), 57680}, {S, F(6), 57681},
};
// Embedded: Ctrl+S updates the container.
constexpr VlAccelEntry kKeys5[] = {
  VL_COMMON_KEYS,
  {C, 'N', 57600}, {C, 'O', 57601}, {C, 'P', 57607}, {C, 'S', 57610},
  {0, kEscape, 32668}, {0, F(6), 57680}, {S, F(6), 57681},
};
// In place: Esc ends the in-place session.
constexpr VlAccelEntry kKeys4[] = {
  VL_COMMON_KEYS,
  {0, kEscape, 32769},
};
// The container side.
constexpr VlAccelEntry kKeys6[] = {
  VL_COMMON_KEYS,
  {C, 'N', 57600}, {C, 'O', 57601}, {C, 'P', 32908}, {C, 'S', 32905},
  {0, kEscape, 32668}, {0, F(6), 57680}, {S, F(6), 57681},
};
// clang-format on

template <size_t N>
constexpr VlTableView<VlAccelEntry> View(const VlAccelEntry (&a)[N]) {
  // N is deduced from the array's type, so an added entry needs no count changed elsewhere.
  return {a, N};
}

constexpr VlAccelTable kTables[] = {
    {IDR_MAINFRAME, View(kKeys424)},
    {IDR_SRVR_EMBEDDED, View(kKeys5)},
    {IDR_SRVR_INPLACE, View(kKeys4)},
    {IDR_CNTR_INPLACE, View(kKeys6)},
};

}  // namespace

VlTableView<VlAccelTable> VlAccelTables() {
  return {kTables, std::size(kTables)};
}

// Answers null for an id without a table, so the result needs a check before use.
const VlAccelTable* VlFindAccelTable(UINT id) {
  // The loop variable must stay a reference: the address returned is that of the static row, and a
  // copy would be gone on return.
  for (const VlAccelTable& table : kTables)
    if (table.id == id) return &table;
  return nullptr;
}
