#include "model/TextProperties.h"

#include <optional>

#include "app/services/ShellServices.h"
#include "app/settings/Preferences.h"
#include "document/PardoDoc.h"
#include "model/AttribFontList.h"
#include "model/ClassTag.h"
#include "model/CloningScope.h"
#include "model/Orientation.h"
#include "model/SchemaAttributePart.h"
#include "model/SubShape.h"
#include "model/SymbolPart.h"
#include "model/SymbolPartVariant.h"
#include "model/VlPrimitive.h"
#include "platform/gdi/DC.h"
#include "platform/mfc/Arrays.h"
#include "platform/qsgen/SerialFont.h"
#include "sheet/Connection.h"
#include "sheet/NetChangeLog.h"
#include "sheet/RouteGrid.h"

IMPLEMENT_SERIAL(CTextProperties, CSchemaPart, VERSIONABLE_SCHEMA | CTextProperties::kSchema)

namespace {

// Rows: the codes' alignment maps (0 and 1 keep it, 2 and 3 turn it half
// round, 4 and 7 mirror the columns, 5 and 6 the rows).
constexpr BYTE kIdentity[kTextAlignCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8};
constexpr BYTE kHalfTurn[kTextAlignCount] = {8, 7, 6, 5, 4, 3, 2, 1, 0};
constexpr BYTE kMirrorColumns[kTextAlignCount] = {2, 1, 0, 5, 4, 3, 8, 7, 6};
constexpr BYTE kMirrorRows[kTextAlignCount] = {6, 7, 8, 3, 4, 5, 0, 1, 2};
constexpr const BYTE* kTurnTable[kOrientationCount] = {kIdentity,   kIdentity,      kHalfTurn,
                                                       kHalfTurn,   kMirrorColumns, kMirrorRows,
                                                       kMirrorRows, kMirrorColumns};

constexpr LONG kVerticalEscapement = 2700;

// Every corner moved by before, turned, moved by after; normalised.
void PlaceBox(CVlRect& box, const CPoint& before, const CPoint& after, int code) {
  for (int i = 0; i < box.GetPointCount(); ++i) {
    CDrawPoint& p = box.GetPoint(i);
    const CPoint q = TransformPlacement(CPoint(p.x, p.y), before, after, code);
    p.x = q.x;
    p.y = q.y;
  }
  box.Normalize();
}

void UnplaceBox(CVlRect& box, const CPoint& before, const CPoint& after, int code) {
  for (int i = 0; i < box.GetPointCount(); ++i) {
    CDrawPoint& p = box.GetPoint(i);
    const CPoint q = InverseTransformPlacement(CPoint(p.x, p.y), before, after, code);
    p.x = q.x;
    p.y = q.y;
  }
  box.Normalize();
}

// Whether the box is what CVlRect(x1, y1, x2, y2) makes of its corners 0
// and 2: the other two corners where Set puts them, the default pen, no
// fill.
bool IsPlainBox(const CVlRect& box) {
  const CDrawPointList& points = box.GetPoints();
  if (points.size() != 4) return false;
  const CDrawPoint* c = points.data();
  // The box's own answers (a text's box is a CVlRect through and through).
  return c[1].x == c[2].x && c[1].y == c[0].y && c[3].x == c[0].x && c[3].y == c[2].y &&
         box.CVlRect::GetPenStyle() == 0 && box.CVlRect::GetLineWidth() == 1 &&
         box.CVlRect::GetLineColor() == 0 && !box.CVlRect::GetFillState() &&
         box.CVlRect::GetFillColor() == 0;
}

// A plain box as a memory archive holds it after the box's class tag:
// four corners, the pen and the fill. The bounds are those the drawing
// objects' read checks; a box they would refuse is left to that read.
constexpr UINT kPlainBoxBytes = 2 + 4 * 8 + 12 + 8;
// With the text's fields after it: position, kind and alignment, look.
constexpr UINT kPlainTextBytes = kPlainBoxBytes + 8 + 4 + 8;
// From the text's own class tag on: that tag and the box's, the plain box
// and the fields, the font's reference, the base's two tags.
constexpr UINT kTaggedTextBytes = 4 + kPlainTextBytes + 2 + CSchemaPart::kKnownTagBytes;
constexpr LONG kStoredCoordinateBound = CDrawObject::kMaxStoredCoordinate;
constexpr UINT kBoxSchemaBound = CDrawObject::kStoredSchema;

bool StoredCoordinate(LONG v) {
  return v >= -kStoredCoordinateBound && v <= kStoredCoordinateBound;
}

}  // namespace

BYTE TurnTextAlignment(int k, BYTE align) {
  if (align >= kTextAlignCount) return align;
  return kTurnTable[k & 7][align];
}

namespace {
// CurrentFontList inline, for every text read.
inline CAttribFontList& ListOfActiveDocument() {
  CPardoDoc* document = Shell().GetActiveDocument();
  return document ? document->GetAttribFontList() : CAttribFontList::Fallback();
}
}  // namespace

CAttribFontList& CurrentFontList() {
  return ListOfActiveDocument();
}

void PrepareMeasuringDC(CDC& dc) {
  dc.SetMapMode(MM_ISOTROPIC);
  dc.SetWindowExt(500, 500);
  dc.SetViewportExt(dc.GetDeviceCaps(LOGPIXELSX), -dc.GetDeviceCaps(LOGPIXELSY));
}

CTextProperties::CTextProperties() {
  // Every text made or read comes here: the shell is asked once.
  CShellServices& shell = Shell();
  CPardoDoc* document = shell.GetActiveDocument();
  m_pFontList = document ? &document->GetAttribFontList() : &CAttribFontList::Fallback();
  m_pFont = m_pFontList->AcquireTextFont(shell.Preferences().DefaultFont);
}

CTextProperties::~CTextProperties() {
  ReleaseOwnFont();
  DropOtherBox();
}

void CTextProperties::ReleaseOwnFont() {
  if (m_pFontList) m_pFontList->ReleaseFont(m_pFont);
  m_pFont = nullptr;
}

void CTextProperties::Serialize(CArchive& ar) {
  // Read texts tell no point: their owners may be half read. Mostly the
  // owner's read keeps labels quiet already.
  std::optional<CNetChangeLog::QuietLabels> quiet;
  if (!ar.IsStoring() && !CNetChangeLog::AreLabelsQuiet()) quiet.emplace();
  if (ar.IsStoring()) {
    GetTextBox().Serialize(ar);
    ar << static_cast<LONG>(m_x) << static_cast<LONG>(m_y) << static_cast<SHORT>(m_kind);
    ar << m_alignment << m_display << static_cast<DWORD>(m_color) << static_cast<LONG>(m_vertical);
    ar.WriteObject(m_pFont);
  } else {
    // The box's class tag, with its own schema (what is pending is the
    // text's). A plain box and the fields after it (nearly every text) are
    // taken from the bytes in place; any other box is read beside the text
    // into one kept for the purpose: one made and ended per text costs more
    // than its read (an object ending during a read is looked up among
    // those read).
    ar.GetObjectSchema();
    const UINT boxSchema = SerializeClassTag(ar, RUNTIME_CLASS(CRectangle));
    // x, y; kind, alignment, display; colour, vertical flag: three
    // little-endian reads of the stream's fields instead of seven.
    ReadFields fields;
    if (!ReadPlainBox(ar, boxSchema, fields)) {
      ar.SetObjectSchema(boxSchema);
      static thread_local CVlRect box;
      box.CRectangle::Serialize(ar);
      KeepBox(box);
      ar >> fields.position >> fields.kindAndAlignment >> fields.look;
    }
    TakeReadFields(fields);
    TakeReadFont(ar);
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaPart));
  CSchemaPart::Serialize(ar);
}

[[gnu::always_inline]] inline void CTextProperties::TakeReadFields(const ReadFields& fields) {
  const auto x = static_cast<LONG>(static_cast<DWORD>(fields.position));
  const auto y = static_cast<LONG>(static_cast<DWORD>(fields.position >> 32));
  const auto kind = static_cast<SHORT>(static_cast<WORD>(fields.kindAndAlignment));
  const auto alignment = static_cast<BYTE>(fields.kindAndAlignment >> 16);
  const auto display = static_cast<BYTE>(fields.kindAndAlignment >> 24);
  const auto color = static_cast<DWORD>(fields.look);
  const auto vertical = static_cast<LONG>(static_cast<DWORD>(fields.look >> 32));
  // The alignment indexes the turning tables.
  if (alignment >= kTextAlignCount)
    AfxThrowArchiveException(CArchiveException::badSchema, "a text alignment outside 0 to 8");
  m_x = x;
  m_y = y;
  m_kind = kind;
  m_alignment = alignment;
  m_display = display;
  m_color = color;
  m_vertical = vertical;
}

[[gnu::always_inline]] inline void CTextProperties::TakeReadFont(CArchive& ar) {
  CObject* read = ar.ReadReference(RUNTIME_CLASS(CSerialFont));
  if (read == nullptr)
    AfxThrowArchiveException(CArchiveException::badClass, "a text without its font");
  auto* font = static_cast<CSerialFont*>(read);
  CAttribFontList* list = &ListOfActiveDocument();
  if (font == m_pFont && list == m_pFontList && !CCloningScope::GetCloning() &&
      list->FindEntryByFont(font)) {
    // The entry the text already uses (a text made takes the list's
    // default font, the one most texts have): it counts this text as it
    // is. Let go and taken again, it would come to the same.
    m_bBoxStale = 1;
    return;
  }
  TakeOtherReadFont(ar, font, list);
}

void CTextProperties::TakeOtherReadFont(CArchive& ar, CSerialFont* font, CAttribFontList* list) {
  if (CCloningScope::GetCloning()) {
    ReleaseOwnFont();
    m_pFontList = list;
    // A copy within the program: the original's font is already an entry
    // of the list; the object read is only a carrier of its LOGFONT.
    LOGFONT logFont{};
    font->GetLogFont(&logFont);
    if (ar.AdoptObject(font)) CCloningScope::AddTempObject(font);
    m_pFont = m_pFontList->AcquireFont(logFont);
  } else if (CAttribFontInfo* entry = list->FindEntryByFont(font)) {
    // The list was read before the texts: its entry counts this text again.
    ReleaseOwnFont();
    m_pFontList = list;
    m_pFont = font;
    entry->SetUseCount(entry->GetUseCount() + 1);
  } else {
    // A font first read here is the list's; one another owner took is not.
    ReleaseOwnFont();
    m_pFontList = list;
    LOGFONT logFont{};
    font->GetLogFont(&logFont);
    if (!ar.AdoptObject(font) && !m_pFontList->HoldsLoadedFont(font))
      AfxThrowArchiveException(CArchiveException::badIndex, "a text font owned elsewhere");
    m_pFontList->AdoptLoadedFont(font);
    m_pFont = m_pFontList->AcquireFont(logFont);
  }
  m_bBoxStale = 1;
}

bool CTextProperties::ReadTaggedInPlace(CArchive& ar) {
  // Its own class tag, the box's, a plain box and the fields, a font read
  // before, the base's tags: what the reads one by one take, in that order,
  // where they would take it. The font is the one reference read as such.
  const BYTE* at = ar.PeekInPlace(kTaggedTextBytes);
  if (at == nullptr) return false;
  UINT textSchema = NO_SCHEMA, boxSchema = NO_SCHEMA;
  PlainText text;
  if (!ar.IsKnownClassTagAt(at, RUNTIME_CLASS(CTextProperties), textSchema) ||
      !ar.IsKnownClassTagAt(at + 2, RUNTIME_CLASS(CRectangle), boxSchema) ||
      !PlainTextAt(at + 4, boxSchema, text) ||
      !CArchive::IsShortObjectTagAt(at + 4 + kPlainTextBytes) ||
      !AreKnownTagsAt(ar, at + 4 + kPlainTextBytes + 2))
    return false;
  ar.GetObjectSchema();
  ar.SkipInPlace(4 + kPlainTextBytes);
  KeepPlainBox(text.left, text.top, text.right, text.bottom);
  TakeReadFields(text.fields);
  TakeReadFont(ar);
  ReadAfterKnownTags(ar);
  return true;
}

// --- Placement ---

void CTextProperties::TransformObject(const CPoint& before, const CPoint& after, int code) {
  const CPoint anchor = TransformPlacement(GetAnchor(), before, after, code);
  m_x = anchor.x;
  m_y = anchor.y;
  CVlRect box = GetTextBox();
  PlaceBox(box, before, after, code);
  KeepBox(box);
  TurnProperties(code);
}

void CTextProperties::InverseTransformObject(const CPoint& before, const CPoint& after, int code) {
  const CPoint anchor = InverseTransformPlacement(GetAnchor(), before, after, code);
  m_x = anchor.x;
  m_y = anchor.y;
  CVlRect box = GetTextBox();
  UnplaceBox(box, before, after, code);
  KeepBox(box);
  TurnProperties(InverseOrientation(code & 7));
}

void CTextProperties::ApplyOrientation(int code) {
  if ((code & 7) == 0) return;
  TransformObject(CPoint(0, 0), CPoint(0, 0), code);
}

void CTextProperties::ApplyInverseOrientation(int code) {
  ApplyOrientation(InverseOrientation(code & 7));
}

void CTextProperties::TurnProperties(int code) {
  int k = code & 7;
  if (k == 0) return;
  if (m_vertical) k = (k & 4) | ((k + 1) & 3);
  m_alignment = TurnTextAlignment(k, m_alignment);
  m_vertical = k & 1;

  LOGFONT font{};
  if (!GetLogFont(font)) return;
  if (m_vertical && font.lfEscapement != kVerticalEscapement) {
    font.lfEscapement = font.lfOrientation = kVerticalEscapement;
    SetFont(font);
  } else if (!m_vertical && (font.lfEscapement != 0 || font.lfOrientation != 0)) {
    font.lfEscapement = font.lfOrientation = 0;
    SetFont(font);
  }
}

void CTextProperties::GetPosition(CPoint& point, int& orientation) const {
  point = GetAnchor();
  orientation = m_vertical ? 1 : 0;
}

// --- Areas ---

void CTextProperties::MarkOnRouteGrid(CRouteGrid* grid) const {
  if (grid == nullptr || m_display == 0) return;
  grid->MarkRectangle(GetBoundingRect(), CellOutline, TRUE);
}

void CTextProperties::ClearFromRouteGrid(CRouteGrid* grid) const {
  if (grid == nullptr || m_display == 0) return;
  grid->ClearRectangle(GetBoundingRect(), TRUE);
}

void CTextProperties::InvalidateScreenArea(CWnd* view) const {
  if (view == nullptr) return;
  Shell().InvalidateObjectRect(view, GetBoundingRect().GetRect());
}

void CTextProperties::CollectScreenAreas(CPtrArray* areas) const {
  if (areas == nullptr) return;
  areas->Add(new CVlRect(GetBoundingRect()));
}

CVlRect CTextProperties::GetBoundingRect() const {
  if (m_bBoxStale) {
    if (m_display == 0) {
      // Stays stale: drawing with hidden items shown measures it.
      KeepBox(CVlRect(0, 0, 0, 0));
    } else {
      CMeasureDC dc;
      PrepareMeasuringDC(dc);
      GetTextExtent(&dc, TRUE);
    }
  }
  return GetTextBox();
}

void CTextProperties::StoreBox(const CVlRect& box) const {
  CVlRect normal(box);
  normal.Normalize();
  KeepBox(normal);
  m_bBoxStale = 0;
}

CVlRect CTextProperties::GetTextBox() const {
  if (m_otherBox) return *m_box.other;
  return CVlRect(m_box.plain.left, m_box.plain.top, m_box.plain.right, m_box.plain.bottom);
}

void CTextProperties::DropOtherBox() const {
  if (!m_otherBox) return;
  delete m_box.other;
  m_otherBox = false;
}

void CTextProperties::KeepPlainBox(int left, int top, int right, int bottom) const {
  DropOtherBox();
  m_box.plain = PlainBox{left, top, right, bottom};
}

void CTextProperties::KeepBox(const CVlRect& box) const {
  if (IsPlainBox(box)) {
    const CDrawPoint* c = box.GetPoints().data();
    KeepPlainBox(c[0].x, c[0].y, c[2].x, c[2].y);
  } else if (m_otherBox) {
    *m_box.other = box;
  } else {
    CVlRect* other = new CVlRect(box);
    m_box.other = other;
    m_otherBox = true;
  }
}

// Inline in the reads: its results stay in registers.
[[gnu::always_inline]] inline bool CTextProperties::PlainTextAt(const BYTE* at, UINT boxSchema,
                                                                PlainText& text) {
  if (at[0] != 4 || at[1] != 0) return false;
  if (boxSchema != NO_SCHEMA && (boxSchema & ~VERSIONABLE_SCHEMA) > kBoxSchemaBound) return false;
  // Corners 0 to 3 as pairs (x in the low half), then pen style, width
  // and colour, fill state and colour.
  const BYTE* box = at + 2;
  const auto c0 = CArchive::FromLE<ULONGLONG>(box);
  const auto c1 = CArchive::FromLE<ULONGLONG>(box + 8);
  const auto c2 = CArchive::FromLE<ULONGLONG>(box + 16);
  const auto c3 = CArchive::FromLE<ULONGLONG>(box + 24);
  const auto styleAndWidth = CArchive::FromLE<ULONGLONG>(box + 32);
  const auto penColorAndFill = CArchive::FromLE<ULONGLONG>(box + 40);
  const auto fillColor = CArchive::FromLE<DWORD>(box + 48);
  constexpr ULONGLONG kLow = 0xFFFFFFFFull;
  constexpr ULONGLONG kHigh = kLow << 32;
  // Corner 1 is (x2, y1), corner 3 (x1, y2); the plain pen is style 0,
  // width 1, colour 0; no fill.
  const bool plain = c1 == ((c2 & kLow) | (c0 & kHigh)) && c3 == ((c0 & kLow) | (c2 & kHigh)) &&
                     styleAndWidth == (ULONGLONG{1} << 32) && penColorAndFill == 0 &&
                     fillColor == 0;
  if (!plain) return false;
  text.left = static_cast<LONG>(static_cast<DWORD>(c0));
  text.top = static_cast<LONG>(static_cast<DWORD>(c0 >> 32));
  text.right = static_cast<LONG>(static_cast<DWORD>(c2));
  text.bottom = static_cast<LONG>(static_cast<DWORD>(c2 >> 32));
  if (!StoredCoordinate(text.left) || !StoredCoordinate(text.top) ||
      !StoredCoordinate(text.right) || !StoredCoordinate(text.bottom))
    return false;
  const BYTE* fields = at + kPlainBoxBytes;
  text.fields.position = CArchive::FromLE<ULONGLONG>(fields);
  text.fields.kindAndAlignment = CArchive::FromLE<DWORD>(fields + 8);
  text.fields.look = CArchive::FromLE<ULONGLONG>(fields + 12);
  return true;
}

[[gnu::always_inline]] inline bool CTextProperties::ReadPlainBox(CArchive& ar, UINT boxSchema,
                                                                 ReadFields& fields) {
  const BYTE* at = ar.PeekInPlace(kPlainTextBytes);
  PlainText text;
  if (at == nullptr || !PlainTextAt(at, boxSchema, text)) return false;
  ar.SkipInPlace(kPlainTextBytes);
  KeepPlainBox(text.left, text.top, text.right, text.bottom);
  fields = text.fields;
  return true;
}

BOOL CTextProperties::HiddenItemsShown() {
  return Shell().Preferences().InvisibleAttributes != 0;
}

BOOL CTextProperties::IsDifferent(const CSchemaPart* other) const {
  const auto* text = dynamic_cast<const CTextProperties*>(other);
  if (text == nullptr) return TRUE;
  const bool same = m_x == text->m_x && m_y == text->m_y && m_alignment == text->m_alignment &&
                    m_display == text->m_display && m_color == text->m_color &&
                    m_kind == text->m_kind && m_vertical == text->m_vertical &&
                    m_pFont == text->m_pFont;
  return same ? FALSE : TRUE;
}

// --- Text operations: nothing to show here ---

CVlRect CTextProperties::GetTextExtent(CDC*, BOOL) const {
  return CVlRect(0, 0, 0, 0);
}

BOOL CTextProperties::GetNumber(const CString&, DWORD&) const {
  return FALSE;
}

void CTextProperties::SetText(const CString&) {}

void CTextProperties::SetOwner(CSchemaAttributePart* owner) {
  if (owner == m_pOwner) return;
  LabelMayChange();
  m_pOwner = owner;
  LabelMayChange();
}

void CTextProperties::LabelMayChange() const {
  if (m_pOwner != nullptr) m_pOwner->LabelsChanged();
}

void CTextProperties::SetNumber(DWORD, BOOL) {}

// --- Fonts ---

BOOL CTextProperties::GetLogFont(LOGFONT& font) const {
  return m_pFont != nullptr && m_pFont->GetLogFont(&font) != 0;
}

void CTextProperties::SetFont(const LOGFONT& font) {
  ReleaseOwnFont();
  m_pFont = m_pFontList->AcquireFont(font);
  m_bBoxStale = 1;
}

void CTextProperties::SetFontById(int id) {
  CSerialFont* font = m_pFontList->GetFontById(id);
  if (font == nullptr) return;  // no such entry: the text keeps its font
  ReleaseOwnFont();
  m_pFont = font;
  m_pFontList->AddRefById(id);
  m_bBoxStale = 1;
}

void CTextProperties::SetFontObject(CSerialFont* font) {
  if (font == nullptr) return;
  if (m_pFontList->FindEntryByFont(font) == nullptr) {
    // Not an entry of this list: holding the object without a use would
    // leave the text pointing at it after its owner let it go.
    LOGFONT logFont{};
    if (font->GetLogFont(&logFont) == 0) return;
    SetFont(logFont);
    return;
  }
  // One use more before the old one goes, in case both are the same entry.
  m_pFontList->AddRefByFont(font);
  ReleaseOwnFont();
  m_pFont = font;
  m_bBoxStale = 1;
}

void CTextProperties::CopyFrom(const CTextProperties& other) {
  if (this == &other) return;
  LabelMayChange();
  CAttribFontList* target = &CurrentFontList();
  if (target != m_pFontList) {
    // The old font goes back to the list it came from.
    ReleaseOwnFont();
    m_pFontList = target;
  }
  if (other.m_pFont != m_pFont) {
    if (other.m_pFontList == m_pFontList) {
      SetFontObject(other.m_pFont);
    } else {
      // Another document's font: the same description in this list.
      LOGFONT font{};
      if (other.GetLogFont(font))
        SetFont(font);
      else if (m_pFont == nullptr)
        m_pFont = m_pFontList->AcquireTextFont(Shell().Preferences().DefaultFont);
    }
  }
  m_x = other.m_x;
  m_y = other.m_y;
  m_alignment = other.m_alignment;
  m_display = other.m_display;
  m_color = other.m_color;
  m_vertical = other.m_vertical;
  KeepBox(other.GetTextBox());
  m_bBoxStale = other.m_bBoxStale;
  m_kind = other.m_kind;
}

void CTextProperties::CopyChangedProperties(const CTextProperties& oldText,
                                            const CTextProperties& newText, const CPoint& offset,
                                            int code) {
  CTextProperties oldPlaced;
  oldPlaced.CopyFrom(oldText);
  oldPlaced.TransformObject(CPoint(0, 0), offset, code);
  CTextProperties newPlaced;
  newPlaced.CopyFrom(newText);
  newPlaced.TransformObject(CPoint(0, 0), offset, code);

  if (m_pFont == oldPlaced.m_pFont && newPlaced.m_pFont != oldPlaced.m_pFont)
    SetFontObject(newPlaced.m_pFont);
  if (m_x == oldPlaced.m_x && m_y == oldPlaced.m_y) {
    m_x = newPlaced.m_x;
    m_y = newPlaced.m_y;
  }
  if (m_alignment == oldPlaced.m_alignment) m_alignment = newPlaced.m_alignment;
  if (m_vertical == oldPlaced.m_vertical) m_vertical = newPlaced.m_vertical;
  if (m_display == oldPlaced.m_display) m_display = newPlaced.m_display;
  if (m_color == oldPlaced.m_color) m_color = newPlaced.m_color;
  if (m_kind == oldPlaced.m_kind && m_kind != newPlaced.m_kind) {
    LabelMayChange();
    m_kind = newPlaced.m_kind;
  }
  m_bBoxStale = 1;
}

// --- Owner ---

CSchemaPart* CTextProperties::GetOwnerObject() const {
  if (m_pOwner == nullptr) return nullptr;
  switch (m_pOwner->GetType()) {
    case QS_TYPE_SYMBOLPARTPIN:
    case QS_TYPE_SYMBOLPARTVARIANT:
    case QS_TYPE_SHEET:
      // A pin and a part variant answer their part, a sheet its first part
      // (null without one).
      return m_pOwner->GetOwnerPart();
    default:
      return m_pOwner;
  }
}

void CTextProperties::GetAnchorPoint(CPoint& point, const CPoint& near) const {
  point = CPoint(0, 0);
  const CSchemaPart* owner = m_pOwner;
  if (owner != nullptr && owner->GetType() == QS_TYPE_SYMBOLPARTVARIANT)
    owner = static_cast<const CSymbolPartVariant*>(owner)->GetPart();
  if (owner == nullptr) return;

  if (owner->GetType() == QS_TYPE_SYMBOLPART) {
    // The centre of the placed sub-shape outline.
    const auto* part = static_cast<const CSymbolPart*>(owner);
    if (part->GetSubShape() == nullptr) return;
    CVlRect outline = part->GetSubShape()->GetOutline();
    PlaceBox(outline, CPoint(0, 0), part->GetPartPosition(), part->GetOrientation());
    LONGLONG sumX = 0, sumY = 0;
    for (int i = 0; i < 4; ++i) {
      sumX += outline.GetPoint(i).x;
      sumY += outline.GetPoint(i).y;
    }
    point = CPoint(static_cast<int>(sumX / 4), static_cast<int>(sumY / 4));
    return;
  }

  // The owner's active connection point nearest the near point; the first
  // one on equal distances.
  bool found = false;
  LONGLONG best = 0;
  for (int i = 0; i < owner->GetConnectionCount(); ++i) {
    const CConnection* connection = owner->GetConnection(i);
    if (connection == nullptr || !connection->IsActive()) continue;
    const LONGLONG dx = static_cast<LONGLONG>(connection->GetX()) - near.x;
    const LONGLONG dy = static_cast<LONGLONG>(connection->GetY()) - near.y;
    const LONGLONG distance = dx * dx + dy * dy;
    if (!found || distance < best) {
      found = true;
      best = distance;
      point = connection->GetPosition();
    }
  }
}

// --- Fields ---

void CTextProperties::SetPosition(int x, int y) {
  m_x = x;
  m_y = y;
  m_bBoxStale = 1;
}

BOOL CTextProperties::SetAlignment(BYTE alignment) {
  if (alignment >= kTextAlignCount) return FALSE;
  m_alignment = alignment;
  m_bBoxStale = 1;
  return TRUE;
}

void CTextProperties::SetDisplayMode(BYTE mode) {
  m_display = mode;
  m_bBoxStale = 1;
}

void CTextProperties::SetVertical(BOOL vertical) {
  m_vertical = vertical ? 1 : 0;
  m_bBoxStale = 1;
}
