/*
 * Keeps a text's value, numbers its placeholder, and measures and paints it. For display the value
 * is expanded by the owner, its escapes are resolved into characters and overline marks, and the
 * resulting string is measured into a stored box that Draw uses for culling, outlines and bars.
 * Changes to the value call LabelMayChange first, while the old value is still in place. SetText
 * and SetNumber also mark the box stale, so that Draw does not cull by outdated extents.
 */
#include "model/VlText.h"

#include <cstdlib>
#include <new>

#include "app/settings/Preferences.h"
#include "app/settings/TraceLog.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "model/SchemaAttributePart.h"
#include "platform/gdi/DC.h"
#include "platform/gdi/GdiObject.h"
#include "platform/mfc/Archive.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL(CVlText, CTextProperties, VERSIONABLE_SCHEMA | CVlText::kSchema)

namespace {

constexpr int kSelectionColorId = 10;

// The first placeholder of a value: its index and whether it is the "?".
bool FindPlaceholder(const CString& text, int& index, bool& decimal) {
  // The earlier of the two placeholders decides: "U?$" is numbered in decimal at index 1, "U$?" in
  // letters at the same index.
  const int q = text.Find('?');
  const int d = text.Find('$');
  if (q < 0 && d < 0) return false;
  decimal = q >= 0 && (d < 0 || q < d);
  index = decimal ? q : d;
  return true;
}

// Skips leading blanks and stops at the first character that is no digit, so "12V" reads as 12.
// Without a digit, or above 4294967295, it fails and leaves number alone.
bool ReadDecimal(const CString& digits, DWORD& number) {
  int i = 0;
  while (i < digits.GetLength() && (digits[i] == ' ' || digits[i] == '\t')) ++i;
  ULONGLONG value = 0;
  int count = 0;
  for (; i < digits.GetLength() && digits[i] >= '0' && digits[i] <= '9'; ++i, ++count) {
    value = value * 10 + static_cast<ULONGLONG>(digits[i] - '0');
    if (value > 0xFFFFFFFFull) return false;
  }
  if (count == 0) return false;
  number = static_cast<DWORD>(value);
  return true;
}

// Least significant letter first, up to the first character that is no
// letter.
bool ReadLetters(const CString& letters, DWORD& number) {
  // Undoes LetterNumber: "AB" is 1 + 2 * 26 = 53. An eighth letter weighs 26 to the 7th, which is
  // already above the 32-bit limit, so the check in the loop stops long before the 64-bit weight
  // could overflow.
  ULONGLONG value = 0;
  ULONGLONG weight = 1;
  int count = 0;
  for (int i = 0; i < letters.GetLength(); ++i, ++count) {
    char c = letters[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z') break;
    value += static_cast<ULONGLONG>(c - 'A' + 1) * weight;
    if (value > 0xFFFFFFFFull) return false;
    weight *= 26;
  }
  if (count == 0) return false;
  number = static_cast<DWORD>(value);
  return true;
}

void OutlineBox(CDraw& draw, const CRect& r) {
  // The fifth point repeats the first to close the outline.
  const POINT corners[5] = {
      {r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}, {r.left, r.top}};
  draw.Polyline(corners, 5);
}

}  // namespace

CString LetterNumber(DWORD number) {
  CString letters;
  DWORD n = number;
  while (n != 0) {
    // The letters have no zero digit, hence the n - 1 in both steps: 26 gives "Z", 27 gives "AA"
    // and 28 gives "BA", lowest letter first. 0 gives an empty string.
    letters += static_cast<char>('A' + (n - 1) % 26);
    n = (n - 1) / 26;
  }
  return letters;
}

CVlText::CVlText() = default;

// The default constructor runs first because CopyFrom already works on an existing object.
CVlText::CVlText(const CVlText& other) : CVlText() {
  CopyFrom(other);
}

CVlText::~CVlText() {
  m_value.End(m_valueShared);
}

void CVlText::Serialize(CArchive& ar) {
  // The properties' read keeps labels quiet; the value alone tells no one.
  if (ar.IsStoring()) {
    // The value stands ahead of the properties' tag in the archive; the reading branch relies on
    // the same order.
    ar << Value();
  } else {
    CString& value = Value();
    value.Empty();
    ar >> value;
    // When the properties could be read in place, the read is complete; otherwise the tag and the
    // base's data follow below as in storing.
    if (ReadTaggedInPlace(ar)) return;
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CTextProperties));
  CTextProperties::Serialize(ar);
}

void CVlText::AttachValue(CString* value) {
  LabelMayChange();
  m_value.Attach(value, m_valueShared);
}

void CVlText::SetText(const CString& text) {
  LabelMayChange();
  Value() = text;
  m_bBoxStale = 1;
}

void CVlText::CopyFrom(const CVlText& other) {
  if (this != &other) LabelMayChange();
  CTextProperties::CopyFrom(other);
  if (this != &other) Value() = other.Value();
}

// The caller owns the new text; DrawTransformed puts it straight into a unique_ptr.
CSchemaPart* CVlText::Duplicate() const {
  return new CVlText(*this);
}

void CVlText::SwapContents(CSchemaPart* other, CSheet*) {
  auto* text = dynamic_cast<CVlText*>(other);
  if (text == nullptr || text == this) return;
  // The clone keeps the other text's contents, which the next line overwrites. An object that is
  // no text, or this text itself, has already been left alone.
  std::unique_ptr<CSchemaPart> clone(text->Clone());
  text->CopyFrom(*this);
  CopyFrom(*static_cast<CVlText*>(clone.get()));
}

BOOL CVlText::IsDifferent(const CSchemaPart* other) const {
  const auto* text = dynamic_cast<const CVlText*>(other);
  if (text == nullptr) return TRUE;
  // Case is ignored here, so "r1" and "R1" count as the same value, while CopyChangedText below
  // compares exactly. Null or an object of another class counts as different.
  if (Value().CompareNoCase(text->Value()) != 0) return TRUE;
  return CTextProperties::IsDifferent(other);
}

BOOL CVlText::IsEqual(const CVlText& other) const {
  return m_pFontList == other.m_pFontList && !IsDifferent(&other);
}

BOOL CVlText::IsValueValid() const {
  if (m_kind != QS_NETNAME && m_kind != QS_PKGTYPE && m_kind != QS_SHEETNETNAME) return TRUE;
  // Only the three kinds above are checked for blanks, tabs and newlines; an empty value passes.
  return Value().FindOneOf(" \t\n") < 0 ? TRUE : FALSE;
}

CString CVlText::GetDescription() const {
  const CPoint origin = GetTraceLog()->GetOrigin();
  CString line;
  line.Format("Text -> Pos : (%d, %d), Rot : %d, Align : %d, Value :", m_x - origin.x,
              m_y - origin.y, m_vertical, m_alignment);
  return line + Value();
}

void CVlText::CopyChangedText(const CVlText& oldText, const CVlText& newText, const CPoint& offset,
                              int code) {
  CopyChangedProperties(oldText, newText, offset, code);
  LabelMayChange();
  // The new value is taken only where this text still holds the old one, so a value that was
  // changed on this text alone survives.
  if (Value().Compare(oldText.Value()) == 0) Value() = newText.Value();
}

// --- Numbers ---

void CVlText::SetNumber(DWORD number, BOOL bang) {
  // Fills in the first placeholder only: "R?" with 12 becomes "R12", or "R!12!" with bang, and
  // "R$" with 28 becomes "RBA". As the placeholder is used up, a second call changes nothing
  // unless the value holds another one.
  LabelMayChange();
  CString& value = Value();
  int index = 0;
  bool decimal = false;
  if (!FindPlaceholder(value, index, decimal)) return;
  CString fill;
  if (decimal) {
    fill.Format("%lu", static_cast<unsigned long>(number));
    if (bang) fill = "!" + fill + "!";
  } else {
    // 0 has no letters: the placeholder stays for a later numbering.
    if (number == 0) return;
    fill = LetterNumber(number);
  }
  value = value.Left(index) + fill + value.Mid(index + 1);
  m_bBoxStale = 1;
}

BOOL CVlText::GetNumber(const CString& templ, DWORD& number) const {
  int index = 0;
  bool decimal = false;
  if (!FindPlaceholder(templ, index, decimal)) return FALSE;
  const CString& value = Value();
  // The number is found by position: with the template "U?A" and the value "U12A", one character
  // is cut off at each side and "12" is left. The surrounding characters are not compared, so
  // "X12B" reads as 12 too.
  const int suffix = templ.GetLength() - index - 1;
  const int end = value.GetLength() - suffix;
  // A value shorter than the template carries no number.
  if (index > value.GetLength() || end <= index) return FALSE;
  const CString field = value.Mid(index, end - index);
  const bool read = decimal ? ReadDecimal(field, number) : ReadLetters(field, number);
  return read ? TRUE : FALSE;
}

// --- Shown string ---

CString CVlText::ResolveEscapes(const CString& value, std::vector<int>* marks) {
  // A value without a backslash is returned as it is, and marks is not touched.
  if (value.Find('\\') < 0) return value;
  CString shown;
  const int length = value.GetLength();
  for (int i = 0; i < length; ++i) {
    const char c = value[i];
    if (c != '\\') {
      shown += c;
      continue;
    }
    if (i + 1 >= length) break;  // a closing backslash escapes nothing
    const char next = value[++i];
    if (next == '^') {
      // A mark is a position in the resolved string, not in the value: "\^RD\^/WR" gives "RD/WR"
      // with marks 0 and 2. A backslash before any other character keeps just that character.
      if (marks) marks->push_back(shown.GetLength());
    } else {
      shown += next;
    }
  }
  return shown;
}

CString CVlText::GetExpandedValue() const {
  return m_pOwner ? m_pOwner->ExpandText(Value()) : Value();
}

BOOL CVlText::GetShownParts(BOOL hiddenShown, CString& prefix) const {
  prefix.Empty();
  return m_display == 1 || hiddenShown;
}

void CVlText::BuildOverline(CDC* dc, CString& shown, std::vector<TextBar>* bars,
                            BOOL hiddenShown) const {
  if (bars) bars->clear();
  CString prefix;
  if (!GetShownParts(hiddenShown, prefix)) {
    shown.Empty();
    return;
  }
  std::vector<int> marks;
  shown = prefix + ResolveEscapes(GetExpandedValue(), &marks);
  // MeasureOn needs the string alone and passes null for both; bars can only be measured with a DC
  // that already has the text's font selected.
  if (bars == nullptr || dc == nullptr) return;
  const int full = std::abs(dc->GetTextExtent(shown).cx);
  auto widthUpTo = [&](int mark) {
    return std::abs(dc->GetTextExtent(shown.Left(prefix.GetLength() + mark)).cx);
  };
  // Marks work in pairs that start and end a bar. An odd last mark has no partner, so its bar runs
  // to the end of the string.
  for (size_t i = 0; i < marks.size(); i += 2) {
    TextBar bar;
    bar.from = widthUpTo(marks[i]);
    bar.to = i + 1 < marks.size() ? widthUpTo(marks[i + 1]) : full;
    bars->push_back(bar);
  }
}

// --- Measuring and painting ---

CVlRect CVlText::GetTextExtent(CDC* dc, BOOL selectFont) const {
  return MeasureOn(dc, selectFont, HiddenItemsShown());
}

CVlRect CVlText::MeasureOn(CDC* dc, BOOL selectFont, BOOL hiddenShown) const {
  if (m_display == 0 && !hiddenShown) {
    // A hidden text takes up no room: its box is emptied. With no DC to measure on, the next test
    // returns the box as last stored.
    KeepBox(CVlRect(0, 0, 0, 0));
    return GetTextBox();
  }
  if (dc == nullptr) return GetTextBox();
  CString shown;
  BuildOverline(nullptr, shown, nullptr, hiddenShown);

  CFont font;
  CFont* previous = nullptr;
  LOGFONT logFont{};
  // Draw passes FALSE for selectFont because it has selected the font itself; other callers have
  // it created and selected here.
  const bool select = selectFont && GetLogFont(logFont) && font.CreateFontIndirect(&logFont);
  if (select) previous = dc->SelectObject(&font);
  const CSize extent = dc->GetTextExtent(shown);
  // The old font goes back before the local one is destroyed, since GDI does not delete an object
  // that is still selected.
  if (select) dc->SelectObject(previous);

  const int w = std::abs(extent.cx);
  const int h = std::abs(extent.cy);
  // The alignment packs a column of 0 to 2 and a row: 5 is column 2, row 1. With w = 40, h = 10
  // and the position (100,100), the box becomes (60,95)-(100,105), right-aligned and centred in
  // height.
  const int column = m_alignment % 3;
  const int row = m_alignment / 3;
  const int dx = column == 1 ? -w / 2 : column == 2 ? -w : 0;
  const int dy = row == 0 ? -h : row == 1 ? -h / 2 : 0;
  CVlRect box(m_x + dx, m_y + dy, m_x + dx + w, m_y + dy + h);
  if (m_vertical) {
    const CPoint anchor = GetAnchor();
    for (int i = 0; i < box.GetPointCount(); ++i) {
      CDrawPoint& p = box.GetPoint(i);
      // The turn works about the origin, so the anchor is subtracted before and added back after;
      // this keeps the anchor in place.
      const CPoint q = TransformPoint(p.x - anchor.x, p.y - anchor.y, 1);
      p.x = q.x + anchor.x;
      p.y = q.y + anchor.y;
    }
  }
  StoreBox(box);
  return GetTextBox();
}

void CVlText::Draw(CSchemaDraw* draw, int) const {
  if (draw == nullptr || draw->GetDC() == nullptr) return;
  if (draw->m_bOverview) return;
  CDC* dc = draw->GetDC();
  const BOOL hiddenShown = draw->GetPreferences().InvisibleAttributes != 0;
  // A stale box may be smaller than the new text, so culling waits until the text has been
  // measured again below.
  if (!m_bBoxStale) {
    const CRect r = GetTextBox().GetRect();
    if (!draw->RectInnerVisible(r.left, r.top, r.right, r.bottom)) return;
  }
  // While a selection floats, selected texts are left out of the normal picture and appear in the
  // XOR pass alone.
  if (draw->m_bFloatingSelection && m_nState != stateNone && !draw->IsXorMode()) return;
  if (m_display == 0 && !hiddenShown) return;

  LOGFONT logFont{};
  GetLogFont(logFont);
  CFont font;
  font.CreateFontIndirect(&logFont);
  CFont* previousFont = dc->SelectObject(&font);
  const UINT previousAlign = dc->SetTextAlign(TA_LEFT | TA_TOP);
  const int previousMode = dc->SetBkMode(TRANSPARENT);

  // Measuring and the bars both rely on the font selected above, so they must stay behind
  // SelectObject.
  const CRect r = MeasureOn(dc, FALSE, hiddenShown).GetRect();
  CString shown;
  std::vector<TextBar> bars;
  BuildOverline(dc, shown, &bars, hiddenShown);

  if (draw->IsTooSmall(r) || (draw->IsXorMode() && !draw->m_bNoMarks)) {
    // Too small to read, or the XOR ghost of a move: the box says enough.
    draw->SelectPen(PS_SOLID, 1, m_color);
    OutlineBox(*draw, r);
  } else {
    const int column = m_alignment % 3;
    const int row = m_alignment / 3;
    UINT align = column == 1 ? TA_CENTER : column == 2 ? TA_RIGHT : TA_LEFT;
    align |= row == 0 ? TA_TOP : TA_BOTTOM;
    dc->SetTextAlign(align);
    CPoint at = GetAnchor();
    // GDI has no vertical centring, so the middle row is drawn with bottom alignment from the edge
    // of the measured box instead of from the anchor.
    if (row == 1) {
      if (m_vertical)
        at.x = r.right;
      else
        at.y = r.top;  // the bottom edge: y grows upwards
    }

    if (m_nState != stateNone && !draw->m_bNoMarks) {
      // The outline is drawn in XOR and the former mode is put back before the bars and the text,
      // which need normal drawing.
      const BOOL wasXor = draw->SetXorMode(TRUE);
      const CDrawSetting* setting = draw->GetDrawSetting();
      draw->SelectPen(PS_SOLID, 1, setting ? setting->GetColorByID(kSelectionColorId) : m_color);
      OutlineBox(*draw, r);
      draw->SetXorMode(wasXor);
    }

    if (!bars.empty()) {
      draw->SelectPen(PS_SOLID, 1, m_color);
      const int extent = m_vertical ? r.Height() : r.Width();
      const int width = std::abs(dc->GetTextExtent(shown).cx);
      // Bars are measured from the start of the string, which must first be placed within the box:
      // with extent 60 and width 40 it starts at 0, 10 or 20 for left, centre or right.
      const int offset = column == 0 ? 0 : column == 1 ? (extent - width) / 2 : extent - width;
      for (const TextBar& bar : bars) {
        if (m_vertical)
          draw->Line(r.left, r.top + offset + bar.from, r.left, r.top + offset + bar.to);
        else
          draw->Line(r.left + offset + bar.from, r.bottom, r.left + offset + bar.to, r.bottom);
      }
    }

    const COLORREF color = dc->IsPrinting() && draw->IsNoColor() ? RGB(0, 0, 0) : m_color;
    draw->SetTextColor(color);
    // A hidden text gets this far only when hidden items are to be shown; it is dimmed to tell it
    // apart.
    if (m_display == 0)
      draw->TextOutDimmed(at.x, at.y, shown);
    else
      draw->TextOut(at.x, at.y, shown);
  }

  // The DC belongs to the caller, so its settings are restored, and the font is deselected before
  // its destructor runs.
  dc->SetBkMode(previousMode);
  dc->SetTextAlign(previousAlign);
  dc->SelectObject(previousFont);
}

void CVlText::DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after,
                              int code, int) const {
  if (draw == nullptr || draw->GetDC() == nullptr) return;
  const BOOL hiddenShown = draw->GetPreferences().InvisibleAttributes != 0;
  if (m_display == 0 && !hiddenShown) return;
  MeasureOn(draw->GetDC(), TRUE, hiddenShown);
  std::unique_ptr<CVlText> ghost(static_cast<CVlText*>(Duplicate()));
  // State and owner are handed on explicitly: Draw reads the state for the selection outline, and
  // the owner expands the value.
  ghost->SetState(m_nState, nullptr, FALSE);
  ghost->SetOwner(m_pOwner);
  // The ghost is measured in its original place first, so that it has a current box when
  // TransformObject runs.
  ghost->MeasureOn(draw->GetDC(), TRUE, hiddenShown);
  ghost->TransformObject(before, after, code);
  ghost->Draw(draw, 0);
}
