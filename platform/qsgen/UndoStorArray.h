// A sheet's object store: the live objects of the sheet, in drawing order,
// and the undo history of the edits made to them.
//
// Transaction handles. Every Add, Remove and Change takes the handle the
// sheet got back from its previous call and returns the one for its next:
//  - -1 records nothing and comes back as -1. A removed object then goes
//    back to the caller, who deletes it; a Change copy is destroyed.
//  - a handle naming the step being recorded joins that step;
//  - -2, or any other value (0, a step undone or dropped since), opens a
//    new step and returns its handle. Opening a step cuts the redo history.
// A step stays open for joining until the next Undo, Redo, clear or load.
//
// Replay. Undo replays the records of the last step from the last record to
// the first, Redo from the first to the last, so that a step undone and
// redone comes back exactly. A record of an added object undoes as
// undoTakeOut and redoes as undoPutBack; a removed object the other way
// round; a change swaps the object with its stored copy both ways. The store
// moves the object out of or into its live list (back at its old index)
// before it calls UndoAction, and takes nothing from the sheet meanwhile:
// while IsReplaying() an Add of a live object, which the sheet's add
// operation makes when an object is put back, lists and records nothing.
//
// Ownership. The store owns its live objects (deleted with the store) and
// everything its history keeps: objects removed while recording and the
// copies given to Change. An object belongs to the history while a record
// refers to it and it is not live; once no record does (steps dropped beyond
// the buffer size, redo history cut by a new step, a discarded step, a
// clear) it is destroyed through Destroy().
//
// Archive layout (Serialize):
//   WORD  layout version, 1
//   BYTE  flags: 1 objects follow, 2 the history follows (only with 1)
//   [1]   count, then each live object with WriteObject
//   [2]   count, then each object only the history holds, WriteObject;
//         undo steps (count, oldest first) and redo steps (count, the next
//         to redo last); a step is a count of records, a record is
//         BYTE kind (1 added, 2 removed, 3 changed), LONG index in the live
//         list, DWORD object number, and for kind 3 the DWORD number of
//         the copy. Object numbers count the live objects from 0, then
//         the history's objects.
// With object archiving off (while the sheet copies itself for undo) only
// the version and flags 0 are written, so the copy comes back empty.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/qsgen/PointerSet.h"
#include "platform/qsgen/UndoableObject.h"

class CDocument;
class CPtrArray;

class CUndoStorArray : public CObject {
  DECLARE_DYNAMIC(CUndoStorArray)

 public:
  static constexpr int noRecording = -1;  // record nothing
  static constexpr int newStep = -2;      // the next record opens a step

  CUndoStorArray();
  ~CUndoStorArray() override;
  CUndoStorArray(const CUndoStorArray&) = delete;
  CUndoStorArray& operator=(const CUndoStorArray&) = delete;

  // Steps kept; values below 1 count as 1 (the step being recorded is
  // always kept). Older steps are dropped at once when it shrinks.
  void SetUndoBufSize(int steps);
  int GetUndoBufSize() const { return m_bufSize; }

  void SetDocument(CDocument* document) { m_document = document; }
  CDocument* GetDocument() const { return m_document; }
  // The sheet handed to UndoAction.
  void SetSheet(CObject* sheet) { m_sheet = sheet; }
  CObject* GetSheet() const { return m_sheet; }

  // Whether Serialize writes the history as well as the objects.
  void SetSaveUndo(BOOL save) { m_saveUndo = save != FALSE; }
  BOOL GetSaveUndo() const { return m_saveUndo; }
  // Switched off while the sheet copies itself for undo: Serialize then
  // writes no objects. Objects' own Serialize may ask too.
  void SetArchiveObjects(BOOL on) { m_archiveObjects = on != FALSE; }
  BOOL IsArchivingObjects() const { return m_archiveObjects; }

  // Appends a live object (the store owns it from now on). An object that is
  // already live is left where it is and recorded nothing.
  int Add(CUndoableObject* object, int handle);
  // Takes a live object out; later objects move down by one. Recording, the
  // history keeps it. With -1 it goes back to the caller, who deletes it, so
  // the history forgets every record of it (a step left empty goes too).
  // An object the store does not hold is left alone.
  int Remove(CUndoableObject* object, int handle);
  // Records that a live object is about to change; `copyBefore` (made with
  // the object's undo copy) is kept by the history, or destroyed when
  // nothing is recorded.
  int Change(CUndoableObject* object, CUndoableObject* copyBefore, int handle);

  int GetSize() const { return static_cast<int>(m_objects.size()); }
  int GetCount() const { return GetSize(); }
  // Null outside 0 .. GetSize() - 1.
  CUndoableObject* GetObject(int index) const {
    if (index < 0 || index >= GetSize()) return nullptr;
    return m_objects[static_cast<size_t>(index)].get();
  }
  // The index of a live object, or -1.
  int Find(const CUndoableObject* object) const;
  BOOL Contains(const CUndoableObject* object) const { return Live().count(object) != 0; }
  // Contains for an object known to exist: read from the object itself.
  bool HoldsLive(const CUndoableObject& object) const {
    return object.m_liveInSeveral ? Contains(&object) != FALSE : object.m_liveIn == this;
  }

  // Replays the last step backwards. With redoable 0 (rolling back a
  // cancelled or empty edit) the step is discarded instead of becoming
  // redoable, and what only it kept (objects it had added, copies) is
  // destroyed. It always acts on the last step: the store cannot tell
  // whether the edit being cancelled recorded anything. FALSE when there
  // was nothing to undo, or when called from within a replay.
  BOOL Undo(CPtrArray* areas, BOOL redoable = TRUE);
  BOOL Redo(CPtrArray* areas);
  BOOL CanUndo() const { return !m_undo.empty(); }
  BOOL CanRedo() const { return !m_redo.empty(); }
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  BOOL IsReplaying() const { return m_replaying; }

  // Drops the whole history (destroying what only it held); the live
  // objects stay.
  void ClearUndoRedoBuffer();

  // Changed since SetSaved: the objects are not in the state they were in
  // then (undoing back to it counts as unchanged). Only recorded edits
  // count; the sheet keeps its own flag for the rest.
  BOOL IsModified() const;
  void SetSaved();

  // Storing writes the live objects and, with SaveUndo, the history.
  // Loading replaces the whole contents; on a damaged stream it throws
  // CArchiveException and leaves the store as it was.
  void Serialize(CArchive& ar) override;

 private:
  enum RecordKind : BYTE { recordAdded = 1, recordRemoved = 2, recordChanged = 3 };
  struct Record {
    RecordKind kind;
    CUndoableObject* object;
    CUndoableObject* copy;  // recordChanged only
    int index;              // in the live list when recorded
  };
  struct Step {
    int id = 0;
    std::uint64_t state = 0;  // the objects' state once this step is done
    std::vector<Record> records;
  };
  // Objects the history owns, disposed of through Destroy.
  struct DestroyObject {
    void operator()(CUndoableObject* object) const { object->Destroy(); }
  };
  using HistoryPtr = std::unique_ptr<CUndoableObject, DestroyObject>;

  Step& StepFor(int handle);
  void TrimUndo();
  void CutRedo();
  void Prune();
  void ForgetRecordsOf(const CUndoableObject* object);
  std::uint64_t CurrentState() const;
  void InsertLive(std::unique_ptr<CUndoableObject> object, int index);
  // The same for an object the lookup set holds already.
  void PlaceLive(std::unique_ptr<CUndoableObject> object, int index);
  std::unique_ptr<CUndoableObject> TakeLive(int index);
  std::unique_ptr<CUndoableObject> AdoptFromHistory(CUndoableObject* object);
  void MoveToHistory(int index);
  void Replay(Step& step, BOOL forward, CPtrArray* areas);
  void TakeOut(CUndoableObject* object, CPtrArray* areas);
  void PutBack(CUndoableObject* object, int index, CPtrArray* areas);
  void Store(CArchive& ar);
  void Load(CArchive& ar);

  std::vector<std::unique_ptr<CUndoableObject>> m_objects;  // live, owned
  // The same, for lookups. After a load it may lack the objects the load
  // placed as it read them (m_liveUnlisted): filled in at the first lookup.
  mutable PointerSet<CUndoableObject> m_live;
  mutable bool m_liveUnlisted = false;
  const PointerSet<CUndoableObject>& Live() const {
    if (m_liveUnlisted) ListLive();
    return m_live;
  }
  void ListLive() const;
  std::unordered_map<CUndoableObject*, HistoryPtr> m_history;
  std::unordered_set<const CUndoableObject*> m_forgotten;  // during a replay
  std::deque<Step> m_undo;                                 // oldest first
  std::vector<Step> m_redo;                                // next to redo last
  int m_bufSize = 10;
  int m_nextStepId = 1;
  int m_openStep = 0;  // the step that handles may join, 0 for none
  std::uint64_t m_stateCounter = 0;
  std::uint64_t m_baseState = 0;  // the state with no undo step left
  std::uint64_t m_savedState = 0;
  CDocument* m_document = nullptr;
  CObject* m_sheet = nullptr;
  bool m_saveUndo = false;
  bool m_archiveObjects = true;
  bool m_replaying = false;
};
