// A wire: one straight two-point segment of an electrical connection on a
// sheet, carrying net labels and other attributes. It lists the connection
// points that lie on it (its ends and every place along it where another
// line or a pin meets it) without owning them: the document does.
//
// A wire that leaves a sheet (undo history, clipboard, a move) keeps
// private points at the same places, known to nobody else, from which it
// reconnects when it comes back.
#pragma once

#include <vector>

#include "model/SchemaAttributePart.h"
#include "model/VlLine.h"
#include "sheet/Connection.h"
#include "platform/qsgen/InlineList.h"
#include "sheet/LabelInfo.h"
#include "sheet/SheetIndex.h"

class CNet;
class CPreferences;
class CSheetIndex;

class CWire : public CSchemaAttributePart, public CConnectionLine {
  DECLARE_SERIAL(CWire)

 public:
  static constexpr UINT kSchema = 530;
  // Half the height (or width) given to the box of a flat line.
  static constexpr int kFlatBoxHalf = 15;
  // Pick distance of HitTest, in design units.
  static constexpr double kHitDistance = 11.0;

  // The line (0, 0)-(1, 1).
  CWire();
  // What a read makes: the first thing it reads is the line, and a wire
  // whose line fails to read is deleted, so its line starts empty.
  static CObject* CreateForRead();
  // Lets go of every point (an emptied point is ended) and the attributes.
  ~CWire() override;
  CWire(const CWire&) = delete;
  CWire& operator=(const CWire&) = delete;

  // The line (its drawing-module tag and data), the points as references,
  // the ends-only flag, then the attributed object's tag and data.
  void Serialize(CArchive& ar) override;

  // --- Protocol overrides ---
  BYTE GetType() const override { return QS_TYPE_WIRE; }
  BYTE GetPopupMenu() const override { return QS_MENU_WIRE; }
  void TransformObject(const CPoint& before, const CPoint& after, int code) override;
  void InverseTransformObject(const CPoint& before, const CPoint& after, int code) override;
  // The first line point; 0 when x1 > x0, 2 when x1 < x0, else 1 when
  // y1 > y0, else 3.
  void GetPosition(CPoint& point, int& direction) const override;
  void DrawTransformed(CSchemaDraw* draw, const CPoint& before, const CPoint& after, int code,
                       int selectionPass) const override;
  void Draw(CSchemaDraw* draw, int selectionPass) const override;
  void MarkOnRouteGrid(CRouteGrid* grid) const override;
  void ClearFromRouteGrid(CRouteGrid* grid) const override;
  void InvalidateScreenArea(CWnd* view) const override;
  void CollectScreenAreas(CPtrArray* areas) const override;
  BOOL ApplyPropertyPages() override;
  BOOL PropertiesChanged() override { return FALSE; }
  CString GetPropertiesCaption() const override;
  CVlRect GetBoundingRect() const override;
  int RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) override;
  void SwapContents(CSchemaPart* other, CSheet* sheet) override;
  void AddToSheet(CSheet* sheet, BOOL restoring) override;
  CSchemaPart* CreateUndoCopy() const override;
  BOOL HitTest(int x, int y) const override;
  BOOL ObjectInRect(CRect rect) const override;
  void DetachConnectionsForRoute(CAutoWire* autoWire, CNetNumberList* dirtyNets) override;
  int DetachConnections(CNetNumberList* dirtyNets, BOOL flag) override;
  int GetConnectionCount() const override { return static_cast<int>(m_connections.size()); }
  CConnection* GetConnection(int i) const override;
  BOOL IsDifferent(const CSchemaPart* other) const override;
  void RepairConnections(CSheet* sheet) override;
  CString GetDescription() const override;
  void AddConnection(CConnection* point) override;
  void Disconnect(CConnection* point, CNetNumberList* dirtyNets) override;
  void DisconnectAt(int i, CNetNumberList* dirtyNets) override;
  void RemoveConnection(CConnection* point) override;
  void RemoveConnectionAt(int i) override;
  void CollectConnections(CConnectionList* list, BOOL first, BOOL second) override;
  BOOL IsBus() const override { return FALSE; }
  BOOL IsPartPin() const override { return FALSE; }
  BOOL GetNets(CObArray& nets) const override;
  // Every point of the line hears of it.
  void LabelsChanged() override;

  // CConnectionLine: the point is one of the two ends.
  BOOL IsLineEnd(int x, int y) const override;

  // --- Wire operations ---
  // Drops entry i and takes the wire off the point; an emptied point stays.
  virtual void UnlinkConnectionAt(int i);
  virtual CWire* Assign(const CWire& other);
  // Other's attributes, geometry and points (the wire is put on each).
  virtual void CopyFrom(const CWire& other);
  // Line and ends-only flag.
  virtual void CopyGeometry(const CWire& other);

  void RemoveAllConnections(CNetNumberList* dirtyNets);
  // Takes out, telling no one, every point `drop` names (see
  // CConnection::ForgetObjectsIf). The number taken out.
  template <class Drop>
  int ForgetConnectionsIf(Drop drop) {
    return static_cast<int>(m_connections.EraseIf(drop));
  }
  // The points in order, read in place: for passes over every line of a
  // load, where a call for each point would cost more than the look.
  const CConnection* const* ConnectionsBegin() const { return m_connections.begin(); }
  const CConnection* const* ConnectionsEnd() const { return m_connections.end(); }
  // The sheet's active points on the line (made where another line passes
  // an end without a point); their nets go to `nets` when given, each once.
  void CollectPointsOnLine(std::vector<CConnection*>& found, std::vector<CNet*>* nets,
                           CSheet* sheet);
  // Every other line of the sheet through the point takes it.
  void AttachLinesAt(CConnection* point, CSheet* sheet);
  bool ListsPoint(const CConnection* point) const;
  // Whether the sheet's last repair attached the lines through the point
  // with its objects as they are now, among lines where every through-test
  // agrees: then every line through it that it accepts holds it both ways.
  static bool LinesThroughAttached(CConnection* point, const CSheet& sheet);
  // The line's hit test without its width (CVlLine::HitTest(x, y, FALSE)),
  // a straight line's inline: the repair asks it for every point it meets.
  static bool HitsLine(const CVlLine& line, int x, int y) {
    const CDrawPoint& a = line.GetPoint(0);
    const CDrawPoint& b = line.GetPoint(1);
    if (a.x == b.x) return x == a.x && (a.y < b.y ? a.y <= y && y <= b.y : b.y <= y && y <= a.y);
    if (a.y == b.y) return y == a.y && (a.x < b.x ? a.x <= x && x <= b.x : b.x <= x && x <= a.x);
    return line.HitTest(x, y, FALSE) != FALSE;
  }
  // Whether the line runs straight across or down.
  static bool IsStraight(const CVlLine& line) {
    return line.GetPoint(0).x == line.GetPoint(1).x || line.GetPoint(0).y == line.GetPoint(1).y;
  }
  // One entry per QS_NETNAME label, with the sheet of the first point.
  BOOL GetLabelInfos(std::vector<CLabelInfo>& infos) const;
  // A 45-degree line with a bus on one of its ends.
  BOOL IsBusEntry() const;

  // --- Fields ---
  const CVlLine& GetLine() const { return m_line; }
  CVlLine& GetLine() { return m_line; }
  void SetLine(int x0, int y0, int x1, int y1);
  CPoint GetStart() const;
  CPoint GetEnd() const;
  BOOL IsEndsOnly() const { return m_nEndsOnly != 0; }
  void SetEndsOnly(BOOL endsOnly) { m_nEndsOnly = endsOnly ? 1 : 0; }

 protected:
  // What a bus draws differently.
  struct Look {
    int width;
    int colorId;
    bool highlightOnMove;  // DrawTransformed shows the highlight too
    bool overlayOwnColor;  // the selection overlay XORs against the own colour
    bool hideFloatingAlways;
  };
  virtual Look GetLook(const CPreferences& preferences) const;
  // The normalised line box, widened by (width + 1) / 2.
  CRect GetWidenedRect(int width) const;
  void DrawLine(CSchemaDraw* draw, const CVlLine& line, int selectionPass, bool transformed) const;
  // The point's document (through its sheet), else the current one.
  static CPardoDoc* DocumentOf(const CConnection* point, CSheet* sheet = nullptr);
  // Ends a point nothing uses any more, through the document it belongs to.
  static void EndPoint(CConnection* point);
  // A new point at the position, given to the wire and entered in the
  // sheet, tied to its lines and queued in the document.
  void MakePointAt(const CPoint& at, CSheet* sheet);
  int DetachAll(CAutoWire* autoWire, CNetNumberList* dirtyNets);
  BOOL HasPointAt(const CPoint& at) const;

  // Not owned; mostly the two ends, kept in the wire.
  InlineList<CConnection*, 2> m_connections;
  CVlLine m_line;

 private:
  struct ToBeRead {};
  explicit CWire(ToBeRead);
  // The line took a new shape: its index entry and its points follow.
  void LineChanged();
  void CreateEndPoint(const CPoint& at, std::vector<CConnection*>& found, CSheet* sheet,
                      std::vector<CNet*>* nets);
  // The same search, the box's candidates gathered in `inBox`; with
  // `listedHit` every point the wire lists is known to pass the line's hit
  // test where it lies now.
  void CollectPointsOnLine(std::vector<CConnection*>& found, std::vector<CNet*>* nets,
                           CSheet* sheet, bool listedHit, std::vector<CConnection*>& inBox);
  // AttachLinesAt past its check of the run (`run`) that attached there.
  void AttachLinesThrough(CConnection* point, CSheet* sheet, std::uint64_t run);
  // Whether repair run `run` (0: none) attached the lines through the
  // point already, with its objects as they are now (see AttachLinesAt).
  bool AttachedInRun(const CConnection* point, std::uint64_t run) const;

  // The sheet index that files the line (it keeps this up to date), and
  // the line's order and cells there: right after the line's ends, which
  // filing the line reads with them.
  CSheetIndex* m_pLineIndex = nullptr;
  CSheetIndex::LineEntry m_lineEntry;

 protected:
  DWORD m_nEndsOnly = 0;

 private:
  friend class CSheetIndex;
};
