/*
 * Turns a bar layout into lines of text and back, and keeps that text in the settings store.
 * Reading is strict: header, field count, number ranges and the closing line must all fit, or the
 * whole text is refused. Writer and reader share one field order, so a change to either needs the
 * other changed and kVersion raised.
 */
#include "platform/ui/DockState.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "platform/registry/Profile.h"

namespace {

constexpr const char* kMagic = "VorlantBarState";
constexpr UINT kFirstSide = 0xE81B;  // top, left, right, bottom
constexpr UINT kLastSide = 0xE81E;
constexpr int kMaxRows = 64;
// Limits both positions and sizes on reading; ToText does not check them, so a larger value is
// written but refused later.
constexpr int kMaxCoord = 100000;

CString Section(const char* name) { return CString(name) + "-Summary"; }

// The whole word must be a number: "12x" stops at the x and fails. On overflow strtol returns the
// largest or smallest long, which the range test refuses for the limits used here. out is
// untouched on failure.
bool ParseInt(const std::string& s, long lo, long hi, long& out) {
  if (s.empty())
    return false;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  if (*end || v < lo || v > hi)
    return false;
  out = v;
  return true;
}

}  // namespace

// A visible docked bar with id 59419 on side 0xE81B (59419) and zeros elsewhere gives "bar 59419 1
// 0 59419 0 0 0 0 0 0".
CString CDockState::ToText() const {
  CString text;
  text.Format("%s %d\n", kMagic, kVersion);
  for (const CControlBarInfo& b : m_arrBarInfo)
    text.AppendFormat("bar %u %d %d %u %d %d %d %d %d %d\n", b.m_nBarID, b.m_bVisible ? 1 : 0,
                      b.m_bFloating ? 1 : 0, b.m_nDockSide, b.m_nRow, b.m_nColumn,
                      static_cast<int>(b.m_pointPos.x), static_cast<int>(b.m_pointPos.y),
                      static_cast<int>(b.m_size.cx), static_cast<int>(b.m_size.cy));
  text += "end\n";
  return text;
}

BOOL CDockState::FromText(const CString& text) {
  // Emptied first, and filled only at the very end from a local list, so a refusal midway leaves
  // no partial layout.
  m_arrBarInfo.clear();
  std::istringstream in(std::string(static_cast<const char*>(text), text.GetLength()));
  std::string line;
  if (!std::getline(in, line) || line != std::string(kMagic) + " " + std::to_string(kVersion))
    return FALSE;
  std::vector<CControlBarInfo> bars;
  std::set<UINT> ids;
  bool ended = false;
  while (std::getline(in, line)) {
    if (ended)
      return FALSE;  // nothing may follow the end
    if (line == "end") {
      ended = true;
      continue;
    }
    std::istringstream fields(line);
    std::string word;
    std::vector<std::string> f;
    while (fields >> word)
      f.push_back(word);
    long v[10];
    // The limits stand in the order ToText writes the fields: id, visible, floating, side, row,
    // column, x, y, width, height.
    static const long lo[10] = {1, 0, 0, 0, 0, 0, -kMaxCoord, -kMaxCoord, 0, 0};
    static const long hi[10] = {0xFFFF, 1, 1, kLastSide, kMaxRows - 1, 255, kMaxCoord, kMaxCoord, kMaxCoord, kMaxCoord};
    if (f.size() != 11 || f[0] != "bar")
      return FALSE;
    for (int i = 0; i < 10; ++i)
      if (!ParseInt(f[i + 1], lo[i], hi[i], v[i]))
        return FALSE;
    CControlBarInfo b;
    b.m_nBarID = static_cast<UINT>(v[0]);
    b.m_bVisible = static_cast<BOOL>(v[1]);
    b.m_bFloating = static_cast<BOOL>(v[2]);
    b.m_nDockSide = static_cast<UINT>(v[3]);
    // The table lets through 0 to kLastSide; this closes the gap between 0 and the first real
    // side, so a side of 5 fails here.
    if (b.m_nDockSide != 0 && b.m_nDockSide < kFirstSide)
      return FALSE;
    // A bar that is not floating must name the side it is docked to.
    if (!b.m_bFloating && b.m_nDockSide == 0)
      return FALSE;
    b.m_nRow = static_cast<int>(v[4]);
    b.m_nColumn = static_cast<int>(v[5]);
    b.m_pointPos = CPoint(static_cast<int>(v[6]), static_cast<int>(v[7]));
    b.m_size = CSize(static_cast<int>(v[8]), static_cast<int>(v[9]));
    if (!ids.insert(b.m_nBarID).second)
      return FALSE;
    bars.push_back(b);
  }
  // Text cut off before its "end" line is refused even if each bar in it was good.
  if (!ended)
    return FALSE;
  m_arrBarInfo = bars;
  return TRUE;
}

void CDockState::SaveState(const char* lpszProfileName) const {
  VlWriteProfileString(Section(lpszProfileName), "Layout", ToText());
}

BOOL CDockState::LoadState(const char* lpszProfileName) {
  return FromText(VlGetProfileString(Section(lpszProfileName), "Layout", ""));
}

// The pointer leads into m_arrBarInfo and holds only until that list changes.
const CControlBarInfo* CDockState::Find(UINT nBarID) const {
  for (const CControlBarInfo& b : m_arrBarInfo)
    if (b.m_nBarID == nBarID)
      return &b;
  return nullptr;
}
