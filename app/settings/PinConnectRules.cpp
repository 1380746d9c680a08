/*
 * Keeps the pin rules as one string of digits, which is also the form written to the profile.
 * RowOf folds a pin type to a row, and the cell of two rows lies at row * 8 + column. Cells are
 * reached by index with no length test, so the string must hold 64 characters at all times.
 */
#include "app/settings/PinConnectRules.h"

#include "app/settings/ProfileStore.h"

namespace {
const char kSection[] = "ElectricalRuleCheck";
const char kEntry[] = "PinConnectRules";
// The matrix is symmetric, as SetRule keeps it: types 2 and 5 find '1' at 2 * 8 + 5 = 21 and at 5
// * 8 + 2 = 42.
const char kBuiltIn[] =
    "00000000"
    "02222202"
    "02022102"
    "02202102"
    "02220002"
    "02110002"
    "00000000"
    "02222200";
static_assert(sizeof kBuiltIn - 1 == CPinConnectRules::kCells);
}  // namespace

void CPinConnectRules::SetDefaults() {
  m_rules = kBuiltIn;
}

void CPinConnectRules::Load(CProfileStore& profile) {
  // This comes first so that the early return below leaves the built-in matrix in place.
  SetDefaults();
  CString stored = profile.GetProfileString(kSection, kEntry, "");
  if (stored.IsEmpty()) return;
  if (stored.GetLength() > kCells) stored = stored.Left(kCells);
  while (stored.GetLength() < kCells) stored += '0';
  m_rules = stored;
}

void CPinConnectRules::Save(CProfileStore& profile) const {
  profile.WriteProfileString(kSection, kEntry, m_rules);
}

int CPinConnectRules::RowOf(int pinType) {
  switch (pinType) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 7:
      return pinType;
    default:
      return 6;  // passive, not connected and anything unknown
  }
}

int CPinConnectRules::RuleOf(char cell) {
  return cell >= '1' && cell <= '4' ? cell - '0' : 0;
}

void CPinConnectRules::SetRule(int typeA, int typeB, int rule) {
  const char cell = rule >= 1 && rule <= 4 ? static_cast<char>('0' + rule) : '0';
  const int a = RowOf(typeA);
  const int b = RowOf(typeB);
  m_rules.SetAt(a * kRows + b, cell);
  m_rules.SetAt(b * kRows + a, cell);
}

int CPinConnectRules::GetRule(int typeA, int typeB) const {
  return RuleOf(m_rules.GetAt(RowOf(typeA) * kRows + RowOf(typeB)));
}

BOOL PinConnectRowIsEmpty(const CPinConnectRules& rules, int pinType) {
  const int row = CPinConnectRules::RowOf(pinType);
  for (int column = 0; column < CPinConnectRules::kRows; ++column)
    if (CPinConnectRules::RuleOf(rules.m_rules.GetAt(row * CPinConnectRules::kRows + column)) != 0)
      return FALSE;
  return TRUE;
}
