// A connection point: a place on a sheet where wires, buses and part pins
// meet. Points are derived from the drawing by the wiring edits and the
// document's net passes; each belongs to one sheet and one net and knows the
// objects that end at it or pass through it.
//
// Lifetime. The document owns every point; the sheet's point list, the
// net's point list and each object's connection list hold plain pointers.
// Auto-wire route requests hold a point too, through CConnectionHold, for as
// long as they may still look at it. The one way to end a point is
// CConnection::Destroy (the document's RemoveConnection calls it after it
// has unlinked the point): a point nobody holds is deleted at once; a held
// point is emptied (exactly as deletion would: its objects are told) and is
// freed when the last hold lets go. So an emptied point leaves the sheet,
// the files and the junction marks at once, and no holder is left with a
// dangling pointer. The destructor is protected to keep every deletion on
// that path.
#pragma once

#include <cstdint>

#include <memory>
#include <vector>

#include "platform/mfc/Arrays.h"
#include "platform/mfc/Geometry.h"
#include "platform/mfc/Object.h"
#include "platform/qsgen/InlineList.h"

class CArchive;
class CConnectionList;
class CNet;
class CNetChangeLog;
class CPardoDoc;
class CSchemaAttributePart;
class CSheet;
class CSheetIndex;
class CWire;

// What the classification needs of a wire or bus on a point: whether the
// point is one of the two ends of its line. Wires and buses implement it.
class CConnectionLine {
 public:
  virtual BOOL IsLineEnd(int x, int y) const = 0;

 protected:
  ~CConnectionLine() = default;
};

// Connection-point classes: what meets at a point. 3 is never produced and
// counts as 4; 3 to 5 are junctions.
enum ConnectionClass : BYTE {
  QS_CONN_NONE = 0,
  QS_CONN_WIRE = 1,      // corner, continuation or pin end
  QS_CONN_BUS = 2,       // two bus ends, bus end and bus pin
  QS_CONN_TEE = 4,       // a tee on a wire
  QS_CONN_BUS_TEE = 5,   // anything where a bus meets something else
  QS_CONN_OPEN_END = 6,  // one object
};

class CConnection : public CObject {
  DECLARE_SERIAL(CConnection)

 public:
  static constexpr UINT kSchema = 530;

  // Deletes through Destroy; for owners that keep a point in a smart pointer.
  struct Deleter {
    void operator()(CConnection* point) const { Destroy(point); }
  };

  CConnection();
  // Takes the other point's object list (the objects are not told),
  // position, store number and active flag; no sheet, no net, no holds.
  CConnection(const CConnection& other);
  CConnection& operator=(const CConnection&) = delete;

  // Ends a point that is no longer listed anywhere (see the file comment).
  // Null does nothing; a point that already ended is not ended twice.
  static void Destroy(CConnection* point);

  // --- Objects ---
  int GetObjectCount() const { return static_cast<int>(m_objects.size()); }
  // Null when i is out of range.
  CSchemaAttributePart* GetObject(int i) const {
    return i >= 0 && i < GetObjectCount() ? m_objects[static_cast<size_t>(i)] : nullptr;
  }
  // Appends the object unless listed; the object is not told.
  void AddObject(CSchemaAttributePart* object);
  // Removes the entry and tells the object (Disconnect, no dirty nets); an
  // index out of range is ignored.
  void RemoveObjectAt(int i);
  void RemoveObject(CSchemaAttributePart* object);
  // The same without telling the object.
  void DropObjectAt(int i);
  void DropObject(CSchemaAttributePart* object);
  void RemoveAllObjects();
  // Takes out, telling no one, every object `drop` names (it may be shown
  // addresses of objects that ended); for mending what a damaged stream
  // linked on one side only. The number taken out.
  template <class Drop>
  int ForgetObjectsIf(Drop drop) {
    const size_t dropped = m_objects.EraseIf(drop);
    ++m_objectsVersion;
    return static_cast<int>(dropped);
  }
  BOOL HasObject(const CSchemaAttributePart* object) const {
    return m_objects.Holds(object) ? TRUE : FALSE;
  }
  // Drops the net, or names the sheet that lists the point, telling no one
  // (see ForgetObjectsIf).
  void ForgetNet() { m_pNet = nullptr; }
  void TakeSheetQuietly(CSheet* sheet) { m_pSheet = sheet; }
  // TRUE for the point itself; else the same count and every object of this
  // point on the other.
  BOOL HasSameObjects(const CConnection* other) const;
  BOOL HasBusObject() const;
  // TRUE for an empty point.
  BOOL HasOnlyBusObjects() const;
  // Some object is a logical symbol pin.
  BOOL HasSymbolPin() const;
  // Whether a wire or bus line may be attached here: a point never joins a
  // plain wire to a point where a bus already meets plain objects.
  BOOL AcceptsLine(const CSchemaAttributePart* line) const;
  // The same answer within a repair run (`run`, not 0), in which no
  // object changes its kind: what the objects are is counted once and kept
  // with the lines-attached note while they stay as they are. The line is
  // told by what its IsBus answers, `lineIsBus`. Inline: asked for every
  // point of every line a repair meets.
  BOOL AcceptsLineInRun(bool lineIsBus, std::uint64_t run) {
    const int count = GetObjectCount();
    if (count < 2) return TRUE;
    const LinesAttached& note = m_linesAttached;
    if (run == 0 || note.run != run || note.version != m_objectsVersion || !note.plainKnown)
      return NoteAndAccept(lineIsBus, run);
    return AcceptsGiven(note.plainObjects, count, lineIsBus);
  }

  // Joins another point at the same place into this one. TRUE when the
  // other was absorbed: the document (when given) then removed and ended
  // it; a caller without a document ends it itself. FALSE, nothing done,
  // for this point itself or an inactive point; FALSE also for a partial
  // merge, where the buses come to lie on both points.
  BOOL MergeWith(CConnection* other, CPardoDoc* document);

  // The connection-point class of what meets here (ConnectionClass). Null
  // and inactive points are 0.
  static BYTE Classify(const CConnection* point);
  BYTE Classify() const { return Classify(this); }

  // Adds every point electrically joined to `start` to the list, `start`
  // included: through the objects on each point, like-named net labels and
  // the label names carried along buses. Without a start it only continues
  // the walk over the points already listed.
  static void TraceNet(CConnection* start, CConnectionList& list, CPardoDoc* document);
  void TraceNet(CConnectionList& list, CPardoDoc* document) { TraceNet(this, list, document); }
  // The texts of the wire labels reachable from the point over wires (not
  // through pins or buses), each once; the points walked go to `points`.
  // TRUE when any name was found.
  static BOOL CollectWireLabelNames(CConnection* point, CStringArray& names,
                                    std::vector<CConnection*>& points, CPardoDoc* document);

  // --- Route holds (see CConnectionHold) ---
  void AddRouteUse();
  // The last release of a point that was ended meanwhile frees it.
  void ReleaseRouteUse();
  int GetRouteUseCount() const { return m_nRouteUse; }

  // --- Fields ---
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  CPoint GetPosition() const { return CPoint(m_x, m_y); }
  // A point filed in a sheet's index is filed anew.
  void SetPosition(int x, int y);
  BOOL IsAt(int x, int y) const { return m_x == x && m_y == y; }
  BOOL IsActive() const { return m_active; }
  void SetActive(BOOL active);
  BOOL IsMarked() const { return m_mark; }
  void SetMark(BOOL mark) { m_mark = mark ? 1 : 0; }
  BOOL IsBeingDestroyed() const { return m_beingDestroyed; }
  CSheet* GetSheet() const { return m_pSheet; }
  void SetSheet(CSheet* sheet);
  CNet* GetNet() const { return m_pNet; }
  void SetNet(CNet* net);
  DWORD GetStoreNumber() const { return m_storeNumber; }
  void SetStoreNumber(DWORD number) { m_storeNumber = number; }

  void Serialize(CArchive& ar) override;

  // Grows whenever an object comes or goes.
  std::uint32_t GetObjectsVersion() const { return m_objectsVersion; }
  // The last time a repair run attached the lines through the point: the
  // run, the objects' version right after, and the line that asked (it
  // left itself out); plainLines when every other line the index offered
  // was straight across or down and not ends-only, where every test of
  // whether a line passes through the point agrees.
  // plainKnown: plainObjects counts the objects that are not bus-like, as
  // AcceptsLineInRun found them in that run at that version.
  struct LinesAttached {
    std::uint64_t run = 0;
    std::uint32_t version = 0;
    bool plainLines = false;
    bool plainKnown = false;
    std::uint8_t plainObjects = 0;
    const CWire* by = nullptr;
  };
  LinesAttached& GetLinesAttached() { return m_linesAttached; }
  const LinesAttached& GetLinesAttached() const { return m_linesAttached; }
  // The serial of the list of new points that lists the point, 0 for none
  // (or a serial that list no longer gives); kept by that list, whose
  // serials are never given twice.
  std::uint64_t GetNewListSerial() const { return m_newListSerial; }
  void SetNewListSerial(std::uint64_t serial) { m_newListSerial = serial; }

  // Tells the net update that what meets here may have changed (`leaving`:
  // an object that is just leaving); for changes made through the objects,
  // such as a line taking a new shape.
  void Changed(CSchemaAttributePart* leaving = nullptr) {
    // A point on no sheet and in no log has no one to tell: most points a
    // line read meets are still being read themselves.
    if (leaving == nullptr && m_pSheet == nullptr && m_pLog == nullptr) return;
    TellChange(leaving);
  }

 protected:
  // Tells the objects, as Destroy does. Protected: see the file comment.
  ~CConnection() override;

 private:
  // Empties the point as deletion would, for a point that still has holds.
  void Retire();
  // Changed past its quick answer.
  void TellChange(CSchemaAttributePart* leaving);
  // AcceptsLineInRun past its quick answer.
  BOOL NoteAndAccept(bool lineIsBus, std::uint64_t run);
  // The answer of AcceptsLine for `count` objects (two or more), `plain`
  // of them not bus-like: at least one plain object takes only plain lines
  // when all are plain, else only a bus, and that only beside one plain.
  static BOOL AcceptsGiven(int plain, int count, bool lineIsBus) {
    if (plain == 0) return TRUE;
    return lineIsBus ? plain < 2 : plain == count;
  }

  // A design has many points, and each pass over them meets most of them
  // cold: what the passes read comes first (objects, position, sheet and
  // net, which the mending after a read reads too; then the order in the
  // index, flags and the repair's note, which the net passes add), then
  // what only edits, the label step and the file use, so that a pass reads
  // few cache lines of a point. No padding lies between them.
  // Most points hold two objects: kept in the point.
  InlineList<CSchemaAttributePart*, 2> m_objects;
  LONG m_x = 0;
  LONG m_y = 0;
  CSheet* m_pSheet = nullptr;
  CNet* m_pNet = nullptr;
  // The point's order in the sheet index that files it (the index keeps
  // it, its cell and m_pIndex up to date): read with every hit of a query.
  std::uint64_t m_indexOrder = 0;
  BYTE m_beingDestroyed = 0;
  BYTE m_active = 1;
  BYTE m_mark = 0;
  // Ended by Destroy while held: freed by the last ReleaseRouteUse.
  BYTE m_retired = 0;
  std::uint32_t m_objectsVersion = 0;
  LinesAttached m_linesAttached;
  std::uint64_t m_newListSerial = 0;
  // The change log the point is pending in and the point's slot in the
  // log's list (the log keeps these up to date, and the channels pending);
  // the log whose label step keeps offers of the point, and its slot there.
  // A slot fits 32 bits: no sheet holds that many points.
  CNetChangeLog* m_pLog = nullptr;
  std::uint32_t m_logSlot = 0;
  std::uint32_t m_labelKeptAt = 0;
  CSheetIndex* m_pIndex = nullptr;
  CNetChangeLog* m_pLabelLog = nullptr;
  std::uint64_t m_indexCell = 0;
  DWORD m_storeNumber = 0;
  LONG m_nRouteUse = 0;

  friend class CSheetIndex;
  friend class CNetChangeLog;
};

using CConnectionPtr = std::unique_ptr<CConnection, CConnection::Deleter>;

// One route-use hold on a point (what an auto-wire request keeps on its
// from- and to-point): the held point stays valid memory while the hold
// lives, even if the document ends it meanwhile.
class CConnectionHold {
 public:
  CConnectionHold() = default;
  explicit CConnectionHold(CConnection* point) { Reset(point); }
  CConnectionHold(const CConnectionHold& other) { Reset(other.m_point); }
  CConnectionHold& operator=(const CConnectionHold& other) {
    if (this != &other) Reset(other.m_point);
    return *this;
  }
  ~CConnectionHold() { Reset(nullptr); }

  // Takes the new point first, then lets the old one go.
  void Reset(CConnection* point);
  CConnection* Get() const { return m_point; }

 private:
  CConnection* m_point = nullptr;
};

// The points a net trace collects, each once: a listed point carries its
// mark, which the list clears again when it lets the point go.
class CConnectionList {
 public:
  CConnectionList() = default;
  ~CConnectionList() { RemoveAll(); }
  CConnectionList(const CConnectionList&) = delete;
  CConnectionList& operator=(const CConnectionList&) = delete;

  // Appends the point unless its mark is already set; sets the mark. TRUE
  // when it was appended. Inline: a trace adds every point of a net.
  BOOL Add(CConnection* point) {
    if (!point || point->IsMarked()) return FALSE;
    point->SetMark(TRUE);
    // A trace of a net collects a dozen points or more: room for them at once.
    if (m_points.capacity() == 0) m_points.reserve(kFirstRoom);
    m_points.push_back(point);
    return TRUE;
  }
  int GetSize() const { return static_cast<int>(m_points.size()); }
  CConnection* GetAt(int i) const { return m_points[static_cast<size_t>(i)]; }
  BOOL Contains(const CConnection* point) const;
  // Clears every listed point's mark and empties the list.
  void RemoveAll();
  // Copies the points into the array, clears their marks, empties the list.
  void MoveTo(std::vector<CConnection*>& points);
  // Takes the array's points (marking them) and empties the array.
  void TakeFrom(std::vector<CConnection*>& points);
  // Trades the room of an empty list with an empty array's, so that a
  // caller can keep room from one list to the next; nothing otherwise.
  void TradeRoom(std::vector<CConnection*>& room) {
    if (m_points.empty() && room.empty()) m_points.swap(room);
  }

 private:
  static constexpr size_t kFirstRoom = 16;
  std::vector<CConnection*> m_points;
};
