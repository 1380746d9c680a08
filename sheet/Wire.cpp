#include "sheet/Wire.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/settings/ColorTable.h"
#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "app/settings/TraceLog.h"
#include "document/PardoDoc.h"
#include "model/ClassTag.h"
#include "model/Orientation.h"
#include "model/VlAttribute.h"
#include "model/VlAttributeList.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "resources/Resource.h"
#include "sheet/AutoWire.h"
#include "sheet/Net.h"
#include "sheet/NetNumberList.h"
#include "sheet/RouteGrid.h"
#include "sheet/Sheet.h"
#include "sheet/SheetIndex.h"
#include "view/draw/SchemaDraw.h"

IMPLEMENT_SERIAL_FOR_READ(CWire, CSchemaAttributePart, VERSIONABLE_SCHEMA | CWire::kSchema,
                          CWire::CreateForRead)

namespace {

// Files a line's net labels, for the sheet of its first point.
void FileLabelInfos(const CWire& line, CPardoDoc* document) {
  std::vector<CLabelInfo> infos;
  if (!document || !line.GetLabelInfos(infos)) return;
  for (const CLabelInfo& info : infos) document->AddLabelInfo(info);
}

// A stored point list longer than this is damage, not a design.
constexpr DWORD_PTR kMaxStoredPoints = 1u << 20;
constexpr UINT kMinPointReferenceBytes = 2;

CConnection* NewPoint(const CPoint& at, CSheet* sheet) {
  auto* point = new CConnection;
  point->SetPosition(at.x, at.y);
  point->SetSheet(sheet);
  return point;
}

CWire* AsLine(CSchemaPart* object) {
  if (!object) return nullptr;
  const BYTE type = object->GetType();
  if (type != QS_TYPE_WIRE && type != QS_TYPE_BUS) return nullptr;
  return dynamic_cast<CWire*>(object);
}

// A line's box in plain numbers, for the tests that run for every point
// and line of a sheet (a CVlRect keeps its corners on the heap).
struct PlainBox {
  int minX, minY, maxX, maxY;
  explicit PlainBox(const CVlLine& line) : PlainBox(line.GetPoint(0), line.GetPoint(1)) {}
  PlainBox(const CDrawPoint& a, const CDrawPoint& b) {
    minX = std::min(a.x, b.x), maxX = std::max(a.x, b.x);
    minY = std::min(a.y, b.y), maxY = std::max(a.y, b.y);
  }
  bool Contains(int x, int y) const { return minX <= x && x <= maxX && minY <= y && y <= maxY; }
};

// Lends a thread's spare lists, with the capacity earlier calls left, to
// one caller at a time: the passes ask for candidates once per point and
// per wire. A caller nested inside another gets lists of its own.
template <typename Lists>
class Lease {
 public:
  Lease() {
    Spare& spare = Spares();
    if (!spare.lent) {
      spare.lent = true;
      m_spare = &spare;
      m_lists = &spare.lists;
    } else {
      m_own = std::make_unique<Lists>();
      m_lists = m_own.get();
    }
    Clear(*m_lists);
  }
  ~Lease() {
    if (m_spare != nullptr) m_spare->lent = false;
  }
  Lease(const Lease&) = delete;
  Lease& operator=(const Lease&) = delete;
  Lists& operator*() { return *m_lists; }

 private:
  struct Spare {
    Lists lists;
    bool lent = false;
  };
  static Spare& Spares() {
    // Of the initial-exec model: the library is loaded with the program,
    // so the variable is found without a call.
    __attribute__((tls_model("initial-exec"))) thread_local Spare spare;
    return spare;
  }
  template <typename T>
  static void Clear(std::vector<T>& list) {
    list.clear();
  }
  template <typename L>
  static void Clear(L& lists) {
    lists.Clear();
  }
  Spare* m_spare = nullptr;
  Lists* m_lists = nullptr;
  std::unique_ptr<Lists> m_own;
};

// The sheet's line index as the first look of repair run `run` (never 0)
// found it: the lines stay filed as they are throughout a run, and a run's
// number is never given twice, so the run alone names the sheet.
const CSheetIndex* LineIndexOfRun(const CSheet& sheet, std::uint64_t run) {
  struct Found {
    std::uint64_t run = 0;
    const CSheetIndex* index = nullptr;
  };
  __attribute__((tls_model("initial-exec"))) thread_local Found found;
  if (found.run != run) found = {run, sheet.GetLineIndex()};
  return found.index;
}

// What a wire's repair gathers, and the candidates of its line's box.
struct RepairLists {
  std::vector<CConnection*> found;
  std::vector<CNet*> nets;
  std::vector<CConnection*> inBox;
  void Clear() {
    found.clear();
    nets.clear();
  }
};

// CWire::HitsLine for a line whose first two points, read before, are a
// and b.
inline bool HitsBetween(const CVlLine& line, const CDrawPoint& a, const CDrawPoint& b,
                        const CPoint& at) {
  const int x = at.x, y = at.y;
  if (a.x == b.x) return x == a.x && (a.y < b.y ? a.y <= y && y <= b.y : b.y <= y && y <= a.y);
  if (a.y == b.y) return y == a.y && (a.x < b.x ? a.x <= x && x <= b.x : b.x <= x && x <= a.x);
  return line.HitTest(x, y, FALSE) != FALSE;
}

CVlRect LineBox(const CVlLine& line) {
  CVlRect box(line.GetPoint(0).x, line.GetPoint(0).y, line.GetPoint(1).x, line.GetPoint(1).y);
  box.Normalize();
  return box;
}

template <typename T>
bool Holds(const std::vector<T*>& list, const T* item) {
  for (const T* held : list)
    if (held == item) return true;
  return false;
}

// Asked for every point a repair meets: the test of the last net inline.
inline void AddUniqueNet(std::vector<CNet*>* nets, CNet* net) {
  if (nets == nullptr || net == nullptr || (!nets->empty() && nets->back() == net)) return;
  if (std::find(nets->begin(), nets->end(), net) == nets->end())
    nets->push_back(net);
}

CString LoadText(UINT id, const char* fallback) {
  CString text;
  if (!text.LoadString(id)) text = fallback;
  return text;
}

}  // namespace

// --- Life ---

// The line starts as (0,0)-(1,1) already.
CWire::CWire() = default;

CWire::CWire(ToBeRead) : m_line(CVlLine::Unset{}) {}

CObject* CWire::CreateForRead() {
  return new CWire(ToBeRead{});
}

CWire::~CWire() {
  CSheetIndex::LineEnded(this);
  RemoveAllConnections(nullptr);
}

void CWire::LineChanged() {
  // A line read in is filed by no index yet.
  if (m_pLineIndex != nullptr) CSheetIndex::LineMoved(this);
  // Which of its points lie at an end may have changed.
  for (CConnection* point : m_connections)
    if (point != nullptr) point->Changed();
}

void CWire::LabelsChanged() {
  if (CNetChangeLog::AreLabelsQuiet()) return;
  for (CConnection* point : m_connections)
    if (point != nullptr) point->Changed();
}

void CWire::SetLine(int x0, int y0, int x1, int y1) {
  m_line.Set(x0, y0, x1, y1, m_line.GetPenStyle(), m_line.GetLineWidth(), m_line.GetLineColor());
  LineChanged();
}

CPoint CWire::GetStart() const {
  return CPoint(m_line.GetPoint(0).x, m_line.GetPoint(0).y);
}

CPoint CWire::GetEnd() const {
  return CPoint(m_line.GetPoint(1).x, m_line.GetPoint(1).y);
}

BOOL CWire::IsLineEnd(int x, int y) const {
  const CPoint p(x, y);
  return p == GetStart() || p == GetEnd();
}

// --- Storage ---

void CWire::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    m_line.Serialize(ar);
    ar.WriteCount(m_connections.size());
    for (const CConnection* point : m_connections) ar << static_cast<const CObject*>(point);
    ar << static_cast<DWORD>(m_nEndsOnly);
  } else {
    // A wire read in place leaves what it held; a new one holds nothing.
    if (!m_connections.empty() || HoldsOwnAttributes()) RemoveAllConnections(nullptr);
    m_line.Serialize(ar);
    // Everything below reads both ends.
    if (m_line.GetPointCount() != 2)
      AfxThrowArchiveException(CArchiveException::badSchema, "a wire line without two points");
    const DWORD_PTR count = ar.ReadCount(kMaxStoredPoints, kMinPointReferenceBytes);
    const auto readPoint = [&ar]() {
      return static_cast<CConnection*>(ar.ReadReference(RUNTIME_CLASS(CConnection)));
    };
    // The points list this wire themselves; a damaged list may repeat
    // one or hold a gap.
    if (count == 2) {
      // Most wires: their two ends, into the room the list keeps in place.
      if (CConnection* first = readPoint(); first != nullptr && !m_connections.Holds(first))
        m_connections.push_back(first);
      if (CConnection* second = readPoint(); second != nullptr && !m_connections.Holds(second))
        m_connections.push_back(second);
    } else {
      for (DWORD_PTR i = 0; i < count; ++i) {
        CConnection* point = readPoint();
        if (point && !m_connections.Holds(point)) m_connections.push_back(point);
      }
    }
    DWORD endsOnly = 0;
    ar >> endsOnly;
    m_nEndsOnly = endsOnly;
    LineChanged();
  }
  SerializeClassTag(ar, RUNTIME_CLASS(CSchemaAttributePart));
  CSchemaAttributePart::Serialize(ar);
}

// --- Connection list ---

CConnection* CWire::GetConnection(int i) const {
  if (i < 0 || i >= GetConnectionCount()) return nullptr;
  return m_connections[static_cast<size_t>(i)];
}

void CWire::AddConnection(CConnection* point) {
  if (!point) return;
  if (std::find(m_connections.begin(), m_connections.end(), point) == m_connections.end())
    m_connections.push_back(point);
  point->AddObject(this);
}

void CWire::RemoveConnectionAt(int i) {
  if (i < 0 || i >= GetConnectionCount()) return;
  // The labels count for the sheet of the first point.
  if (i == 0 && GetAttributeCount() > 0) LabelsChanged();
  m_connections.erase(m_connections.begin() + i);
}

void CWire::RemoveConnection(CConnection* point) {
  for (int i = GetConnectionCount(); i-- > 0;) {
    if (m_connections[static_cast<size_t>(i)] == point) {
      RemoveConnectionAt(i);
      return;
    }
  }
}

void CWire::UnlinkConnectionAt(int i) {
  CConnection* point = GetConnection(i);
  RemoveConnectionAt(i);
  if (point) point->RemoveObject(this);
}

void CWire::Disconnect(CConnection* point, CNetNumberList* dirtyNets) {
  // A gap met on the way is dropped and the search goes on, so the point
  // asked for never stays listed.
  for (int i = GetConnectionCount(); i-- > 0;) {
    CConnection* entry = m_connections[static_cast<size_t>(i)];
    if (!entry) {
      RemoveConnectionAt(i);
      continue;
    }
    if (entry == point) {
      DisconnectAt(i, dirtyNets);
      return;
    }
  }
}

CPardoDoc* CWire::DocumentOf(const CConnection* point, CSheet* sheet) {
  CSheet* own = point ? point->GetSheet() : nullptr;
  if (!own) own = sheet;
  if (own && own->GetDocument()) return own->GetDocument();
  // Points of a sheet symbol's pins, and private points, have no sheet
  // that knows the design.
  return Shell().GetActiveDocument();
}

void CWire::EndPoint(CConnection* point) {
  if (!point) return;
  if (CPardoDoc* document = DocumentOf(point)) {
    document->RemoveConnection(point, TRUE);
    return;
  }
  if (point->GetSheet()) point->GetSheet()->RemoveConnection(point);
  if (point->GetNet()) point->GetNet()->RemoveConnection(point);
  CConnection::Destroy(point);
}

void CWire::DisconnectAt(int i, CNetNumberList* dirtyNets) {
  if (i < 0 || i >= GetConnectionCount()) return;
  CConnection* point = m_connections[static_cast<size_t>(i)];
  RemoveConnectionAt(i);
  if (!point) return;
  if (dirtyNets) dirtyNets->AddUnique(point->GetNet());
  point->RemoveObject(this);
  if (point->GetObjectCount() == 0) {
    if (!point->IsBeingDestroyed()) EndPoint(point);
    return;
  }
  if (point->GetObjectCount() != 1 || point->GetRouteUseCount() > 0) return;
  // A point left in the middle of a single line does not survive.
  CWire* line = AsLine(point->GetObject(0));
  if (line && !line->IsLineEnd(point->GetX(), point->GetY())) line->Disconnect(point, dirtyNets);
}

void CWire::RemoveAllConnections(CNetNumberList* dirtyNets) {
  while (!m_connections.empty()) DisconnectAt(0, dirtyNets);
  DeleteAllAttributes();
}

void CWire::CollectConnections(CConnectionList* list, BOOL, BOOL) {
  if (!list) return;
  for (CConnection* point : m_connections)
    if (point && !point->IsMarked()) list->Add(point);
}

BOOL CWire::GetNets(CObArray& nets) const {
  nets.RemoveAll();
  CConnection* first = GetConnection(0);
  if (first && first->GetNet()) nets.Add(first->GetNet());
  return nets.GetSize() > 0;
}

BOOL CWire::HasPointAt(const CPoint& at) const {
  return std::any_of(m_connections.begin(), m_connections.end(),
                     [&](const CConnection* point) { return point && point->GetPosition() == at; });
}

BOOL CWire::GetLabelInfos(std::vector<CLabelInfo>& infos) const {
  infos.clear();
  CConnection* first = GetConnection(0);
  CSheet* sheet = first ? first->GetSheet() : nullptr;
  for (int i = 0; i < GetAttributeCount(); ++i) {
    auto* label = dynamic_cast<CVlAttribute*>(GetAttribute(i));
    if (label && label->GetTextType() == QS_NETNAME) infos.emplace_back(label, sheet);
  }
  return !infos.empty();
}

BOOL CWire::IsBusEntry() const {
  const CPoint a = GetStart(), b = GetEnd();
  if (std::abs(b.x - a.x) != std::abs(b.y - a.y)) return FALSE;
  for (const CConnection* point : m_connections) {
    if (!point || !IsLineEnd(point->GetX(), point->GetY())) continue;
    for (int k = 0; k < point->GetObjectCount(); ++k) {
      const CSchemaAttributePart* object = point->GetObject(k);
      if (object && object->GetType() == QS_TYPE_BUS) return TRUE;
    }
  }
  return FALSE;
}

// --- Copying ---

void CWire::CopyGeometry(const CWire& other) {
  m_line = other.m_line;
  m_nEndsOnly = other.m_nEndsOnly;
  LineChanged();
}

void CWire::CopyFrom(const CWire& other) {
  if (&other == this) return;
  RemoveAllConnections(nullptr);
  CopyAttributesFrom(other);
  CopyGeometry(other);
  for (CConnection* point : other.m_connections) AddConnection(point);
}

CWire* CWire::Assign(const CWire& other) {
  CopyFrom(other);
  return this;
}

CSchemaPart* CWire::CreateUndoCopy() const {
  // The copy must refer to points nobody else knows: for the clone the
  // wire carries empty stand-ins at the same places.
  auto* self = const_cast<CWire*>(this);
  const std::vector<CConnection*> own(self->m_connections.begin(), self->m_connections.end());
  self->m_connections.clear();
  std::vector<CConnectionPtr> standIns;
  for (const CConnection* point : own) {
    if (!point) continue;
    standIns.emplace_back(NewPoint(point->GetPosition(), nullptr));
    self->m_connections.push_back(standIns.back().get());
  }
  CSchemaPart* copy = nullptr;
  try {
    copy = Clone();
  } catch (...) {
    self->m_connections.assign(own.begin(), own.end());
    throw;
  }
  self->m_connections.assign(own.begin(), own.end());
  return copy;
}

// --- Geometry ---

void CWire::TransformObject(const CPoint& before, const CPoint& after, int code) {
  m_line.TransformObject(before, after, code);
  LineChanged();
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (CVlText* text = GetAttribute(i)) text->TransformObject(before, after, code);
}

void CWire::InverseTransformObject(const CPoint& before, const CPoint& after, int code) {
  for (int i = 0; i < m_line.GetPointCount(); ++i) {
    CDrawPoint& p = m_line.GetPoint(i);
    const CPoint back = InverseTransformPlacement(CPoint(p.x, p.y), before, after, code);
    p = CDrawPoint(back.x, back.y);
  }
  LineChanged();
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (CVlText* text = GetAttribute(i)) text->InverseTransformObject(before, after, code);
}

void CWire::GetPosition(CPoint& point, int& direction) const {
  const CPoint a = GetStart(), b = GetEnd();
  point = a;
  if (b.x > a.x)
    direction = 0;
  else if (b.x < a.x)
    direction = 2;
  else
    direction = b.y > a.y ? 1 : 3;
}

CVlRect CWire::GetBoundingRect() const {
  CVlRect box = LineBox(m_line);
  int x0 = box.MinX(), y0 = box.MinY(), x1 = box.MaxX(), y1 = box.MaxY();
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (!text) continue;
    const CVlRect r = text->GetBoundingRect();
    x0 = std::min(x0, r.MinX()), y0 = std::min(y0, r.MinY());
    x1 = std::max(x1, r.MaxX()), y1 = std::max(y1, r.MaxY());
  }
  if (y0 == y1) y0 -= kFlatBoxHalf, y1 += kFlatBoxHalf;
  if (x0 == x1) x0 -= kFlatBoxHalf, x1 += kFlatBoxHalf;
  return CVlRect(x0, y0, x1, y1);
}

BOOL CWire::HitTest(int x, int y) const {
  if (m_line.HitTest(x, y, FALSE)) return TRUE;
  const LONGLONG squared = m_line.GetSquaredDistance(x, y);
  if (squared == CVlLine::kFarAway) return FALSE;
  return std::sqrt(static_cast<double>(squared)) < kHitDistance;
}

BOOL CWire::ObjectInRect(CRect rect) const {
  const CVlRect box(rect.left, rect.top, rect.right, rect.bottom);
  const CPoint a = GetStart(), b = GetEnd();
  return box.IntersectsSegment(a.x, a.y, b.x, b.y);
}

BOOL CWire::IsDifferent(const CSchemaPart* other) const {
  const auto* peer = dynamic_cast<const CWire*>(other);
  if (!peer) return TRUE;
  const BOOL same =
      AttributesEqual(*peer) && m_line.IsEqual(peer->m_line) && m_nEndsOnly == peer->m_nEndsOnly;
  return same ? FALSE : TRUE;
}

// --- Trace and properties ---

CString CWire::GetDescription() const {
  const CPoint origin = GetTraceLog()->GetOrigin();
  const CPoint a = GetStart(), b = GetEnd();
  CString text;
  text.Format("%s -> Coor : (%d, %d) (%d, %d)", IsBus() ? "Bus" : "Wire", a.x - origin.x,
              a.y - origin.y, b.x - origin.x, b.y - origin.y);
  return text;
}

CString CWire::GetPropertiesCaption() const {
  return LoadText(IDS_WIRE_PROPERTIES, "Wire properties");
}

namespace {

CString UpperKeyword(const CVlText* text) {
  const auto* attribute = dynamic_cast<const CVlAttribute*>(text);
  if (!attribute) return CString();
  CString keyword = attribute->GetKeyword();
  keyword.MakeUpper();
  return keyword;
}

CString UpperText(const CVlText* text) {
  CString value = text->GetText();
  value.MakeUpper();
  return value;
}

}  // namespace

BOOL CWire::ApplyPropertyPages() {
  CVlAttributeList* page = GetAttributePage();
  if (page) {
    // The labels as edited, compared by text regardless of case.
    std::vector<std::unique_ptr<CVlText>> edited;
    page->GetAttributes(edited);
    std::vector<const CVlText*> labels;
    for (const auto& text : edited)
      if (text && !text->GetText().IsEmpty() && UpperKeyword(text.get()) == "QS_NETNAME")
        labels.push_back(text.get());
    BOOL changed = FALSE;
    for (int i = 0; i < GetAttributeCount() && !changed; ++i) {
      const CVlText* own = GetAttribute(i);
      if (!own || UpperKeyword(own) != "QS_NETNAME") continue;
      const CString ownText = UpperText(own);
      const auto before = labels.size();
      std::erase_if(labels, [&](const CVlText* text) { return UpperText(text) == ownText; });
      if (before - labels.size() != 1) changed = TRUE;
    }
    if (changed || !labels.empty()) {
      const CString text =
          LoadText(IDS_NETLIST_LABELS_CHANGED,
                   "You have added or removed a label, this may change the netlist "
                   "structure.\n\nDo you want to continue ?");
      const CString caption = LoadText(IDS_NETLIST_WARNING, "Netlist warning");
      if (Shell().MessageBoxCaption(text, caption.GetString(), MB_YESNO) != IDYES) return FALSE;
    }
  }
  if (!CSchemaAttributePart::ApplyPropertyPages()) return FALSE;
  if (IsBus()) return TRUE;  // a bus updates the nets it carries itself
  CConnection* first = GetConnection(0);
  if (CPardoDoc* document = first ? DocumentOf(first) : nullptr) {
    document->RebuildLabelIndex();
    document->m_pDirtyNets->RemoveAll();
    document->m_pDirtyNets->AddUnique(first->GetNet());
    document->UpdateNets(TRUE);
  }
  return TRUE;
}

// --- Drawing ---

CWire::Look CWire::GetLook(const CPreferences& preferences) const {
  return Look{preferences.WireWidth, VL_COLOR_WIRE, true, false, false};
}

void CWire::DrawLine(CSchemaDraw* draw, const CVlLine& line, int selectionPass,
                     bool transformed) const {
  const Look look = GetLook(draw->GetPreferences());
  const bool selected = m_nState != stateNone;
  const bool highlighted = GetNetColor() != 0;
  if (draw->m_bFloatingSelection && selected && !draw->IsXorMode() &&
      (look.hideFloatingAlways || !highlighted))
    return;
  int colorId = look.colorId;
  if (highlighted && !draw->m_bPrinting && (!transformed || look.highlightOnMove))
    colorId = VL_COLOR_HIGHLIGHT;
  CDrawSetting* setting = draw->GetDrawSetting();
  auto colorOf = [&](int id) { return setting ? setting->GetColorByID(id) : COLORREF(0); };
  CVlLine pen(line);
  const CPoint a(line.GetPoint(0).x, line.GetPoint(0).y);
  const CPoint b(line.GetPoint(1).x, line.GetPoint(1).y);
  if (!selectionPass || draw->m_bPrinting) {
    pen.Set(a.x, a.y, b.x, b.y, 0, look.width, colorOf(colorId));
    pen.Draw(*draw, 0);
  }
  if (selected && !draw->m_bPrinting && setting) {
    const int ownId = look.overlayOwnColor ? look.colorId : colorId;
    const COLORREF background = setting->SetColorByID(VL_COLOR_BACKGROUND, colorOf(ownId));
    const BOOL wasXor = draw->SetXorMode(TRUE);
    pen.Set(a.x, a.y, b.x, b.y, 0, look.width, colorOf(VL_COLOR_SELECTION));
    pen.Draw(*draw, 0);
    draw->SetXorMode(wasXor);
    setting->SetColorByID(VL_COLOR_BACKGROUND, background);
  }
}

void CWire::Draw(CSchemaDraw* draw, int selectionPass) const {
  if (!draw) return;
  const bool selected = m_nState != stateNone;
  if (draw->m_bFloatingSelection && selected && !draw->IsXorMode() &&
      (GetLook(draw->GetPreferences()).hideFloatingAlways || GetNetColor() == 0))
    return;
  DrawLine(draw, m_line, selectionPass, false);
  if (draw->m_bOverview || !draw->GetPreferences().Attributes || draw->IsXorMode()) return;
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (const CVlText* text = GetAttribute(i)) text->Draw(draw, 0);
}

void CWire::DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                            int selectionPass) const {
  if (!draw) return;
  const bool selected = m_nState != stateNone;
  if (draw->m_bFloatingSelection && selected && !draw->IsXorMode() &&
      (GetLook(draw->GetPreferences()).hideFloatingAlways || GetNetColor() == 0))
    return;
  CVlLine moved(m_line);
  moved.TransformObject(before, after, code);
  DrawLine(draw, moved, selectionPass, true);
  if (draw->m_bOverview || !draw->GetPreferences().Attributes || draw->IsXorMode()) return;
  for (int i = 0; i < GetAttributeCount(); ++i)
    if (const CVlText* text = GetAttribute(i)) text->DrawTransformed(draw, before, after, code, 0);
}

CRect CWire::GetWidenedRect(int width) const {
  const CVlRect box = LineBox(m_line);
  const int grow = (width + 1) / 2;
  return CRect(box.MinX() - grow, box.MinY() - grow, box.MaxX() + grow, box.MaxY() + grow);
}

void CWire::InvalidateScreenArea(CWnd* view) const {
  const CRect area = GetWidenedRect(GetLook(Shell().Preferences()).width);
  Shell().InvalidateObjectRect(view, area);
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (!text) continue;
    const CRect box = text->GetTextBox().GetRect();
    const bool inside = box.left >= area.left && box.right <= area.right && box.top >= area.top &&
                        box.bottom <= area.bottom;
    if (!inside && box.Width() != 0 && box.Height() != 0) Shell().InvalidateObjectRect(view, box);
  }
}

void CWire::CollectScreenAreas(CPtrArray* areas) const {
  if (!areas) return;
  const CRect area = GetWidenedRect(GetLook(Shell().Preferences()).width);
  areas->Add(new CVlRect(area.left, area.top, area.right, area.bottom));
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (!text) continue;
    const CRect box = text->GetTextBox().GetRect();
    const bool inside = box.left >= area.left && box.right <= area.right && box.top >= area.top &&
                        box.bottom <= area.bottom;
    if (!inside && box.Width() != 0 && box.Height() != 0)
      areas->Add(new CVlRect(text->GetTextBox()));
  }
}

// --- Routing grid ---

void CWire::MarkOnRouteGrid(CRouteGrid* grid) const {
  if (!grid) return;
  if (m_line.IsVertical())
    grid->MarkSegment(m_line, CellWireV);
  else if (m_line.IsHorizontal())
    grid->MarkSegment(m_line, CellWireH);
  else
    grid->MarkWire(m_line);
  if (!grid->GetPreferences().Attributes) return;
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (text && text->GetDisplayMode() != CVlAttribute::displayHidden)
      grid->MarkRectangle(text->GetBoundingRect(), CellOutline, FALSE);
  }
}

void CWire::ClearFromRouteGrid(CRouteGrid* grid) const {
  if (!grid) return;
  if (m_line.IsVertical() || m_line.IsHorizontal())
    grid->ClearSegment(m_line);
  else
    grid->ClearWire(m_line);
  if (!grid->GetPreferences().Attributes) return;
  for (int i = 0; i < GetAttributeCount(); ++i) {
    const CVlText* text = GetAttribute(i);
    if (text && text->GetDisplayMode() != CVlAttribute::displayHidden)
      grid->ClearRectangle(text->GetBoundingRect(), FALSE);
  }
}

// --- Points on the line ---

void CWire::AttachLinesAt(CConnection* point, CSheet* sheet) {
  if (!point || !sheet) return;
  // In one repair run the lines through the point stay the same, and a
  // second attaching with the point's objects as the first one left them
  // only meets lines that are linked already or that the point refuses
  // (it only ever refuses more as objects come). The line that asked
  // first was left out then: it must be linked both ways.
  const std::uint64_t run = sheet->GetRepairRun();
  if (AttachedInRun(point, run)) return;
  AttachLinesThrough(point, sheet, run);
}

void CWire::AttachLinesThrough(CConnection* point, CSheet* sheet, std::uint64_t run) {
  CConnection::LinesAttached& attached = point->GetLinesAttached();
  const CPoint at = point->GetPosition();
  bool plainLines = true;
  const auto attach = [&](CWire* line) {
    if (line == this) return;
    const CVlLine& geometry = line->m_line;
    plainLines = plainLines && !line->IsEndsOnly() && geometry.GetPointCount() >= 2 &&
                 IsStraight(geometry);
    // Linked both ways already: taking the point again changes nothing.
    if (point->HasObject(line) && line->ListsPoint(point)) return;
    if (!PlainBox(geometry).Contains(at.x, at.y)) return;
    if (!CSheet::IsPointOnLine(geometry, at, line->IsEndsOnly())) return;
    if (point->AcceptsLine(line)) line->AddConnection(point);
  };
  // In a repair run no line is filed or unfiled: the cell's list is read
  // where it is, in the index the run's first look found.
  std::span<CWire* const> cell;
  const CSheetIndex* index = run != 0 ? LineIndexOfRun(*sheet, run) : nullptr;
  if (index != nullptr && index->LinesAtInPlace(at.x, at.y, cell)) {
    for (CWire* line : cell) attach(line);
  } else {
    Lease<std::vector<CWire*>> scratch;
    std::vector<CWire*>& lines = *scratch;
    sheet->CollectLinesAt(at, lines);
    for (CWire* line : lines) attach(line);
  }
  if (run != 0) {
    // What the objects are stays known while they stay the same.
    const std::uint32_t version = point->GetObjectsVersion();
    const bool plainKnown = attached.run == run && attached.version == version && attached.plainKnown;
    attached = {run, version, plainLines, plainKnown, attached.plainObjects, this};
  }
}

bool CWire::AttachedInRun(const CConnection* point, std::uint64_t run) const {
  const CConnection::LinesAttached& attached = point->GetLinesAttached();
  if (run == 0 || attached.run != run || attached.version != point->GetObjectsVersion())
    return false;
  const CWire* by = attached.by;
  // A note AcceptsLineInRun started names no line.
  return by == this || (by != nullptr && point->HasObject(by) && by->ListsPoint(point));
}

bool CWire::ListsPoint(const CConnection* point) const {
  // Mostly two points: a plain look costs less than an unrolled search.
  for (const CConnection* listed : m_connections)
    if (listed == point) return true;
  return false;
}

bool CWire::LinesThroughAttached(CConnection* point, const CSheet& sheet) {
  const CConnection::LinesAttached& attached = point->GetLinesAttached();
  const CWire* by = attached.by;
  return attached.run != 0 && attached.run == sheet.GetLastRepairRun() &&
         attached.version == point->GetObjectsVersion() && attached.plainLines &&
         by != nullptr && point->HasObject(by) && by->ListsPoint(point);
}

void CWire::CreateEndPoint(const CPoint& at, std::vector<CConnection*>& found, CSheet* sheet,
                           std::vector<CNet*>* nets) {
  // The wire lies on the point only while the other lines are attached,
  // and without telling either side, so nothing can end the point early.
  CConnectionPtr point(NewPoint(at, nullptr));
  point->AddObject(this);
  AttachLinesAt(point.get(), sheet);
  point->DropObject(this);
  BOOL kept = FALSE;
  for (int k = 0; k < point->GetObjectCount(); ++k) {
    CSchemaAttributePart* object = point->GetObject(k);
    if (!object || object == this) continue;
    if (!kept) {
      sheet->AddConnection(point.get());
      found.push_back(point.get());
      kept = TRUE;
    }
    if (object->GetType() == QS_TYPE_BUS) break;
    CConnection* first = object->GetConnection(0);
    if (CNet* net = first ? first->GetNet() : nullptr) {
      net->AddConnection(point.get(), TRUE);
      AddUniqueNet(nets, net);
      break;
    }
  }
  if (kept) point.release();
}

// Inline into the repair: it runs once for every wire of a design, and the
// repair's own checks of the listed points carry over.
__attribute__((always_inline)) inline void CWire::CollectPointsOnLine(
    std::vector<CConnection*>& found, std::vector<CNet*>* nets, CSheet* sheet, bool listedHit,
    std::vector<CConnection*>& inBox) {
  found.clear();
  if (!sheet) return;
  // The two ends, read once (zeros for a line without them, as GetPoint
  // answers).
  const bool twoPoints = m_line.GetPointCount() >= 2;
  const CDrawPoint a = m_line.GetPoint(0), b = m_line.GetPoint(1);
  const PlainBox box(a, b);
  const CPoint e0(a.x, a.y), e1(b.x, b.y);
  const bool endsOnly = IsEndsOnly();
  BOOL matched0 = FALSE, matched1 = FALSE;
  const bool bus = IsBus() != FALSE;
  const std::uint64_t run = sheet->GetRepairRun();
  // A listed point is known to hit the line (see the header) when the
  // line has its two points.
  listedHit = listedHit && twoPoints;
  sheet->CollectPointsIn(box.minX, box.minY, box.maxX, box.maxY, inBox);
  for (size_t i = inBox.size(); i-- > 0;) {
    CConnection* point = inBox[i];
    if (!point || !point->IsActive()) continue;
    const CPoint at = point->GetPosition();
    if (!box.Contains(at.x, at.y)) continue;
    // The lists hold a point or two: looked through plainly.
    if (Holds(found, point)) continue;
    // On the line: a point known to hit it unless only the ends count, else
    // as CSheet::IsPointOnLine tells.
    const bool atEnd = at == e0 || at == e1;
    const bool onLine = listedHit && ListsPoint(point)
                            ? !endsOnly || atEnd
                            : twoPoints && (!endsOnly || atEnd) && HitsBetween(m_line, a, b, at);
    if (!onLine || !point->AcceptsLineInRun(bus, run)) continue;
    // Mostly the line before this one attached there already.
    if (!AttachedInRun(point, run)) AttachLinesThrough(point, sheet, run);
    found.push_back(point);
    if (at == e0) matched0 = TRUE;
    if (at == e1) matched1 = TRUE;
    AddUniqueNet(nets, point->GetNet());
  }
  if (!matched0) CreateEndPoint(e0, found, sheet, nets);
  if (!matched1 && e1 != e0) CreateEndPoint(e1, found, sheet, nets);
}

void CWire::CollectPointsOnLine(std::vector<CConnection*>& found, std::vector<CNet*>* nets,
                                CSheet* sheet) {
  found.reserve(5);
  Lease<std::vector<CConnection*>> scratch;
  CollectPointsOnLine(found, nets, sheet, false, *scratch);
}

void CWire::MakePointAt(const CPoint& at, CSheet* sheet) {
  CConnection* point = NewPoint(at, sheet);
  AddConnection(point);
  if (sheet) {
    sheet->AddConnection(point);
    sheet->AttachLinesAtConnection(point);
  }
  if (CPardoDoc* document = DocumentOf(point, sheet)) document->AddConnection(point);
}

// --- Sheet membership ---

void CWire::AddToSheet(CSheet* sheet, BOOL restoring) {
  if (!sheet) return;
  CPardoDoc* document = DocumentOf(nullptr, sheet);
  std::vector<CConnection*> found;
  CollectPointsOnLine(found, nullptr, sheet);
  const std::vector<CConnection*> own(m_connections.begin(), m_connections.end());
  for (CConnection* point : own) {
    if (!point) continue;
    sheet->AddConnection(point);
    sheet->AttachLinesAtConnection(point);
    if (document) document->AddConnection(point);
  }
  if (!restoring) {
    sheet->MergeCollinearWire(this, nullptr);
    CollectPointsOnLine(found, nullptr, sheet);
  }
  for (CConnection* point : found) {
    if (document) document->AddConnection(point);
    if (!point->HasSymbolPin()) AddConnection(point);
  }
  for (const CPoint& end : {GetStart(), GetEnd()})
    if (!HasPointAt(end)) MakePointAt(end, sheet);
  if (!restoring) sheet->AddObject(this);
  // Put back by undo or redo: its labels count again (its leaving took
  // them off the index).
  if (restoring) FileLabelInfos(*this, document);
}

int CWire::DetachAll(CAutoWire* autoWire, CNetNumberList* dirtyNets) {
  std::vector<CConnection*> privates;
  int detached = 0;
  while (!m_connections.empty()) {
    CConnection* point = m_connections[0];
    if (point) {
      auto same = std::find_if(privates.begin(), privates.end(), [&](const CConnection* p) {
        return p->GetPosition() == point->GetPosition();
      });
      CConnection* copy = nullptr;
      if (same == privates.end()) {
        copy = NewPoint(point->GetPosition(), point->GetSheet());
        copy->AddObject(this);
        privates.push_back(copy);
      } else {
        copy = *same;
      }
      if (autoWire) autoWire->ReplaceFrom(point, copy);
      ++detached;
    }
    DisconnectAt(0, dirtyNets);
  }
  m_connections.assign(privates.begin(), privates.end());
  return detached;
}

int CWire::DetachConnections(CNetNumberList* dirtyNets, BOOL) {
  return DetachAll(nullptr, dirtyNets);
}

void CWire::DetachConnectionsForRoute(CAutoWire* autoWire, CNetNumberList* dirtyNets) {
  DetachAll(autoWire, dirtyNets);
}

int CWire::RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) {
  // Its labels leave the index with it: no trace may reach a line that is
  // off the sheet, held only by the history, or deleted.
  if (CPardoDoc* document = DocumentOf(GetConnection(0), sheet)) document->RemoveLabelInfosOf(this);
  return DetachConnections(dirtyNets, FALSE);
}

void CWire::RepairConnections(CSheet* sheet) {
  CPardoDoc* document = DocumentOf(nullptr, sheet);
  CNetNumberList* dirty = document ? document->m_pDirtyNets : nullptr;
  // Once per wire of every sheet: the lists keep their capacity, and are
  // taken in one look.
  Lease<RepairLists> scratch;
  RepairLists& lists = *scratch;
  std::vector<CConnection*>& found = lists.found;
  std::vector<CNet*>& nets = lists.nets;
  // The line keeps its shape throughout: its ends are read once.
  const CDrawPoint a = m_line.GetPoint(0), b = m_line.GetPoint(1);
  for (size_t i = m_connections.size(); i-- > 0;) {
    if (i >= m_connections.size()) continue;
    CConnection* point = m_connections[i];
    if (!point) {
      RemoveConnectionAt(static_cast<int>(i));
      continue;
    }
    if (!HitsBetween(m_line, a, b, point->GetPosition())) {
      Disconnect(point, dirty);
      continue;
    }
    if (!point->HasObject(this)) point->AddObject(this);
  }
  // Every point still listed now hits the line and holds the wire (letting
  // go of one may end others, which then leave the list too); the search
  // below only adds lines to other points and makes new ones.
  CollectPointsOnLine(found, &nets, sheet, true, lists.inBox);
  for (CConnection* point : found) {
    // Listed, it is linked both ways already: taking it again changes
    // nothing.
    if (!ListsPoint(point) && !point->HasSymbolPin()) AddConnection(point);
    if (document) document->AddConnection(point);
  }
  if (dirty)
    for (CNet* net : nets) dirty->AddUnique(net);
}

void CWire::SwapContents(CSchemaPart* other, CSheet* sheet) {
  auto* stored = dynamic_cast<CWire*>(other);
  if (!stored || stored == this || stored->GetRuntimeClass() != GetRuntimeClass()) return;
  CPardoDoc* document = DocumentOf(nullptr, sheet);
  CNetNumberList* dirty = document ? document->m_pDirtyNets : nullptr;

  std::unique_ptr<CWire> clone(static_cast<CWire*>(stored->Clone()));
  if (!clone) return;
  const BOOL moved = !m_line.IsEqual(stored->m_line) || m_nEndsOnly != stored->m_nEndsOnly;
  // The labels about to be swapped out must not stay filed.
  if (document) document->RemoveLabelInfosOf(this);

  // The stored copy takes this wire's state, with private points.
  stored->RemoveAllConnections(dirty);
  stored->CopyGeometry(*this);
  stored->CopyAttributesFrom(*this);
  DeleteAllAttributes();
  std::vector<CConnection*> kept;
  while (!m_connections.empty()) {
    CConnection* point = m_connections[0];
    if (!point) {
      RemoveConnectionAt(0);
      continue;
    }
    CConnection* copy = NewPoint(point->GetPosition(), nullptr);
    if (moved) {
      DisconnectAt(0, dirty);
    } else {
      kept.push_back(point);
      RemoveConnectionAt(0);
    }
    stored->AddConnection(copy);
  }

  // This wire takes the clone's state.
  CopyAttributesFrom(*clone);
  CopyGeometry(*clone);
  if (moved) {
    CWire holder;
    for (int i = clone->GetConnectionCount(); i-- > 0;) {
      CConnection* point = clone->GetConnection(i);
      if (!point) continue;
      AddConnection(point);
      if (sheet) sheet->AddConnection(point);
      // Held meanwhile, so that the clone's leaving prunes nothing.
      point->AddObject(&holder);
      clone->Disconnect(point, dirty);
      point->DropObject(&holder);
      if (document) document->AddConnection(point);
    }
  } else {
    while (clone->GetConnectionCount() > 0) clone->DisconnectAt(0, dirty);
    for (CConnection* point : kept) {
      m_connections.push_back(point);
      if (sheet) sheet->AddConnection(point);
      if (document) document->AddConnection(point);
    }
  }

  if (FindAttributeByType(QS_NETNAME) && dirty)
    if (CConnection* first = GetConnection(0)) dirty->AddUnique(first->GetNet());

  std::vector<CConnection*> found;
  CollectPointsOnLine(found, nullptr, sheet);
  for (CConnection* point : found)
    if (!point->HasSymbolPin()) AddConnection(point);
  if (sheet) {
    const std::vector<CConnection*> own(m_connections.begin(), m_connections.end());
    for (CConnection* point : own)
      if (point) sheet->AttachLinesAtConnection(point);
  }
  for (const CPoint& end : {GetStart(), GetEnd()})
    if (!HasPointAt(end)) MakePointAt(end, sheet);
  if (sheet) FileLabelInfos(*this, document);
}
