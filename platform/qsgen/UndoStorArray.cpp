#include "platform/qsgen/UndoStorArray.h"

#include <algorithm>
#include <climits>
#include <utility>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

IMPLEMENT_DYNAMIC(CUndoStorArray, CObject)

namespace {

constexpr WORD kLayoutVersion = 1;
constexpr BYTE kHasObjects = 1;
constexpr BYTE kHasHistory = 2;

[[noreturn]] void Damaged(const char* what) {
  CString message("Damaged undo store: ");
  message += what;
  throw CArchiveException(CArchiveException::badIndex, message);
}

// The most objects a store's read makes room for ahead; a longer list
// grows as it is read.
constexpr DWORD_PTR kMaxReservedObjects = DWORD_PTR{1} << 20;

// Clears the replay flag however the replay ends.
class ReplayGuard {
 public:
  explicit ReplayGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~ReplayGuard() { m_flag = false; }
  ReplayGuard(const ReplayGuard&) = delete;
  ReplayGuard& operator=(const ReplayGuard&) = delete;

 private:
  bool& m_flag;
};

// Objects read until the store takes them over. The store owns what the
// archive lets it adopt: an object new here, or one read before only
// through a reference (a line a point named). What another holder owns
// already (a symbol part its symbol listed before the sheets) it only
// lists. Whatever it owns is disposed of here when a read fails.
class ReadObjects {
 public:
  struct Item {
    CUndoableObject* object;
    bool owned;
    bool placed;  // names the store as its own already (see Load)
  };
  explicit ReadObjects(bool history) : m_history(history) {}
  ~ReadObjects() {
    for (const Item& item : items) {
      if (!item.owned) continue;
      if (m_history)
        item.object->Destroy();
      else
        delete item.object;
    }
  }
  ReadObjects(const ReadObjects&) = delete;
  ReadObjects& operator=(const ReadObjects&) = delete;
  void Add(CUndoableObject* object, bool owned, bool placed = false) {
    items.push_back({object, owned, placed});
  }

  std::vector<Item> items;

 private:
  bool m_history;
};

// Runs its action when the scope ends, however it ends.
template <class Action>
class AtScopeEnd {
 public:
  explicit AtScopeEnd(Action action) : m_action(std::move(action)) {}
  ~AtScopeEnd() { m_action(); }
  AtScopeEnd(const AtScopeEnd&) = delete;
  AtScopeEnd& operator=(const AtScopeEnd&) = delete;

 private:
  Action m_action;
};

}  // namespace

CUndoStorArray::CUndoStorArray() = default;

CUndoStorArray::~CUndoStorArray() {
  // Taken out of the members first: an object's destructor may call back
  // into the store (a sub-sheet leaving its parent) and must find it empty.
  m_undo.clear();
  m_redo.clear();
  auto history = std::move(m_history);
  m_history.clear();
  auto objects = std::move(m_objects);
  m_objects.clear();
  m_live.clear();
  m_liveUnlisted = false;
  for (const auto& object : objects)
    if (object->m_liveIn == this) object->m_liveIn = nullptr;
  history.clear();
  while (!objects.empty()) objects.pop_back();
}

void CUndoStorArray::SetUndoBufSize(int steps) {
  m_bufSize = std::max(steps, 1);
  TrimUndo();
  Prune();
}

int CUndoStorArray::Find(const CUndoableObject* object) const {
  if (!Contains(object)) return -1;
  for (size_t i = 0; i < m_objects.size(); ++i) {
    if (m_objects[i].get() == object) return static_cast<int>(i);
  }
  return -1;
}

std::uint64_t CUndoStorArray::CurrentState() const {
  return m_undo.empty() ? m_baseState : m_undo.back().state;
}

CUndoStorArray::Step& CUndoStorArray::StepFor(int handle) {
  if (handle > 0 && handle == m_openStep && !m_undo.empty() && m_undo.back().id == handle) {
    m_undo.back().state = ++m_stateCounter;
    return m_undo.back();
  }
  CutRedo();
  Step step;
  step.id = m_nextStepId;
  m_nextStepId = m_nextStepId == INT_MAX ? 1 : m_nextStepId + 1;
  step.state = ++m_stateCounter;
  m_undo.push_back(std::move(step));
  m_openStep = m_undo.back().id;
  TrimUndo();
  return m_undo.back();
}

void CUndoStorArray::TrimUndo() {
  while (static_cast<int>(m_undo.size()) > m_bufSize) {
    // With the oldest step gone, "nothing left to undo" means the state
    // after it.
    m_baseState = m_undo.front().state;
    m_undo.pop_front();
  }
}

void CUndoStorArray::CutRedo() {
  m_redo.clear();
}

void CUndoStorArray::Prune() {
  if (m_replaying) return;  // records are in use; the replay prunes at its end
  std::unordered_set<const CUndoableObject*> referenced;
  auto collect = [&referenced](const Step& step) {
    for (const Record& r : step.records) {
      referenced.insert(r.object);
      if (r.copy) referenced.insert(r.copy);
    }
  };
  for (const Step& s : m_undo) collect(s);
  for (const Step& s : m_redo) collect(s);
  std::vector<HistoryPtr> unused;
  for (auto it = m_history.begin(); it != m_history.end();) {
    if (referenced.count(it->first) == 0) {
      unused.push_back(std::move(it->second));
      it = m_history.erase(it);
    } else {
      ++it;
    }
  }
  // Destroyed only now, with the store consistent again: Destroy may call
  // back into it.
  unused.clear();
}

void CUndoStorArray::ForgetRecordsOf(const CUndoableObject* object) {
  // The step being replayed is held aside; it is purged when it is done.
  if (m_replaying) m_forgotten.insert(object);
  auto purge = [object](auto& steps) {
    for (Step& step : steps) {
      std::erase_if(step.records, [object](const Record& r) { return r.object == object; });
    }
    std::erase_if(steps, [](const Step& step) { return step.records.empty(); });
  };
  purge(m_undo);
  purge(m_redo);
  if (m_undo.empty() || m_undo.back().id != m_openStep) m_openStep = 0;
  Prune();  // the copies of its changes
}

void CUndoStorArray::ListLive() const {
  m_liveUnlisted = false;
  m_live.reserve(m_objects.size());
  for (const auto& object : m_objects) m_live.insert(object.get());
}

void CUndoStorArray::InsertLive(std::unique_ptr<CUndoableObject> object, int index) {
  Live();
  m_live.insert(object.get());
  PlaceLive(std::move(object), index);
}

void CUndoStorArray::PlaceLive(std::unique_ptr<CUndoableObject> object, int index) {
  index = std::clamp(index, 0, GetSize());
  if (object->m_liveIn != nullptr && object->m_liveIn != this) object->m_liveInSeveral = true;
  object->m_liveIn = this;
  m_objects.insert(m_objects.begin() + index, std::move(object));
}

std::unique_ptr<CUndoableObject> CUndoStorArray::TakeLive(int index) {
  auto it = m_objects.begin() + index;
  std::unique_ptr<CUndoableObject> object = std::move(*it);
  m_objects.erase(it);
  Live();
  m_live.erase(object.get());
  if (object->m_liveIn == this) object->m_liveIn = nullptr;
  return object;
}

std::unique_ptr<CUndoableObject> CUndoStorArray::AdoptFromHistory(CUndoableObject* object) {
  auto it = m_history.find(object);
  if (it != m_history.end()) {
    it->second.release();
    m_history.erase(it);
  }
  return std::unique_ptr<CUndoableObject>(object);
}

void CUndoStorArray::MoveToHistory(int index) {
  CUndoableObject* object = TakeLive(index).release();
  m_history[object] = HistoryPtr(object);
}

int CUndoStorArray::Add(CUndoableObject* object, int handle) {
  if (!object || Contains(object)) return handle;
  if (handle == noRecording || m_replaying) {
    InsertLive(AdoptFromHistory(object), GetSize());
    return handle;
  }
  Step& step = StepFor(handle);
  const int id = step.id;
  step.records.push_back({recordAdded, object, nullptr, GetSize()});
  InsertLive(AdoptFromHistory(object), GetSize());
  Prune();
  return id;
}

int CUndoStorArray::Remove(CUndoableObject* object, int handle) {
  if (!object || !Contains(object)) return handle;
  if (handle == noRecording) {
    TakeLive(Find(object)).release();  // the caller deletes it
    ForgetRecordsOf(object);
    return handle;
  }
  if (m_replaying) {
    // Nothing is recorded during a replay, but the caller does not delete
    // with a handle other than -1: the history takes it and, as no record
    // names it, destroys it when the replay ends.
    MoveToHistory(Find(object));
    return handle;
  }
  Step& step = StepFor(handle);
  const int id = step.id;
  const int index = Find(object);
  step.records.push_back({recordRemoved, object, nullptr, index});
  MoveToHistory(index);
  Prune();
  return id;
}

int CUndoStorArray::Change(CUndoableObject* object, CUndoableObject* copyBefore, int handle) {
  if (!copyBefore) return handle;
  const bool copyKnown =
      copyBefore == object || Contains(copyBefore) || m_history.count(copyBefore) != 0;
  if (copyKnown) return handle;  // not a copy the store could take
  HistoryPtr copy(copyBefore);
  if (!object || !Contains(object) || handle == noRecording || m_replaying) {
    return handle;  // not recorded: the copy is destroyed here
  }
  Step& step = StepFor(handle);
  const int id = step.id;
  step.records.push_back({recordChanged, object, copyBefore, Find(object)});
  m_history[copyBefore] = std::move(copy);
  Prune();
  return id;
}

void CUndoStorArray::TakeOut(CUndoableObject* object, CPtrArray* areas) {
  const int index = Find(object);
  if (index < 0) return;  // not in the sheet: nothing to take out
  MoveToHistory(index);
  object->UndoAction(CUndoableObject::undoTakeOut, areas, m_sheet, nullptr);
}

void CUndoStorArray::PutBack(CUndoableObject* object, int index, CPtrArray* areas) {
  if (Contains(object) || m_history.count(object) == 0) return;
  InsertLive(AdoptFromHistory(object), index);
  object->UndoAction(CUndoableObject::undoPutBack, areas, m_sheet, nullptr);
}

void CUndoStorArray::Replay(Step& step, BOOL forward, CPtrArray* areas) {
  struct Finish {
    CUndoStorArray& store;
    Step& step;
    ~Finish() {
      // Objects removed unrecorded during the replay went to their callers
      // to be deleted: the step must not name them any more.
      if (store.m_forgotten.empty()) return;
      std::erase_if(step.records,
                    [this](const Record& r) { return store.m_forgotten.count(r.object) != 0; });
      store.m_forgotten.clear();
    }
  } finish{*this, step};
  ReplayGuard guard(m_replaying);
  const size_t n = step.records.size();
  for (size_t k = 0; k < n; ++k) {
    const Record& r = step.records[forward ? k : n - 1 - k];
    if (m_forgotten.count(r.object)) continue;  // deleted by its caller meanwhile
    switch (r.kind) {
      case recordAdded:
        if (forward)
          PutBack(r.object, r.index, areas);
        else
          TakeOut(r.object, areas);
        break;
      case recordRemoved:
        if (forward)
          TakeOut(r.object, areas);
        else
          PutBack(r.object, r.index, areas);
        break;
      case recordChanged:
        if (Contains(r.object))
          r.object->UndoAction(CUndoableObject::undoSwap, areas, m_sheet, r.copy);
        break;
    }
  }
}

BOOL CUndoStorArray::Undo(CPtrArray* areas, BOOL redoable) {
  if (m_undo.empty() || m_replaying) return FALSE;
  Step step = std::move(m_undo.back());
  m_undo.pop_back();
  m_openStep = 0;
  try {
    Replay(step, FALSE, areas);
  } catch (...) {
    // Kept redoable whatever was asked: its objects must not be destroyed
    // while callers up the stack may still hold them.
    m_redo.push_back(std::move(step));
    throw;
  }
  if (redoable)
    m_redo.push_back(std::move(step));
  else
    step.records.clear();
  Prune();
  return TRUE;
}

BOOL CUndoStorArray::Redo(CPtrArray* areas) {
  if (m_redo.empty() || m_replaying) return FALSE;
  Step step = std::move(m_redo.back());
  m_redo.pop_back();
  m_openStep = 0;
  try {
    Replay(step, TRUE, areas);
  } catch (...) {
    m_undo.push_back(std::move(step));
    TrimUndo();
    throw;
  }
  if (!step.records.empty()) m_undo.push_back(std::move(step));
  TrimUndo();
  Prune();
  return TRUE;
}

void CUndoStorArray::ClearUndoRedoBuffer() {
  if (m_replaying) return;
  m_baseState = CurrentState();
  m_undo.clear();
  m_redo.clear();
  m_openStep = 0;
  Prune();
}

BOOL CUndoStorArray::IsModified() const {
  return CurrentState() != m_savedState;
}

void CUndoStorArray::SetSaved() {
  m_savedState = CurrentState();
}

void CUndoStorArray::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    Store(ar);
  else
    Load(ar);
}

void CUndoStorArray::Store(CArchive& ar) {
  BYTE flags = 0;
  if (m_archiveObjects) flags |= kHasObjects;
  if (m_archiveObjects && m_saveUndo) flags |= kHasHistory;
  ar << kLayoutVersion << flags;
  if (!(flags & kHasObjects)) return;

  std::unordered_map<const CUndoableObject*, DWORD> number;
  ar.WriteCount(m_objects.size());
  for (const auto& object : m_objects) {
    number.emplace(object.get(), static_cast<DWORD>(number.size()));
    ar.WriteObject(object.get());
  }
  if (!(flags & kHasHistory)) return;

  // The history's own objects, in the order the records name them.
  std::vector<const CUndoableObject*> historyOnly;
  auto enter = [&](const CUndoableObject* object) {
    if (number.emplace(object, static_cast<DWORD>(number.size())).second)
      historyOnly.push_back(object);
  };
  auto enterStep = [&](const Step& step) {
    for (const Record& r : step.records) {
      enter(r.object);
      if (r.copy) enter(r.copy);
    }
  };
  for (const Step& s : m_undo) enterStep(s);
  for (const Step& s : m_redo) enterStep(s);
  ar.WriteCount(historyOnly.size());
  for (const CUndoableObject* object : historyOnly) ar.WriteObject(object);

  auto writeSteps = [&](const auto& steps) {
    ar.WriteCount(steps.size());
    for (const Step& step : steps) {
      ar.WriteCount(step.records.size());
      for (const Record& r : step.records) {
        ar << static_cast<BYTE>(r.kind) << static_cast<LONG>(r.index) << number.at(r.object);
        if (r.kind == recordChanged) ar << number.at(r.copy);
      }
    }
  };
  writeSteps(m_undo);
  writeSteps(m_redo);
}

void CUndoStorArray::Load(CArchive& ar) {
  WORD version = 0;
  BYTE flags = 0;
  ar >> version >> flags;
  if (version != kLayoutVersion) {
    CString message;
    message.Format("Unknown undo store layout %u", static_cast<unsigned>(version));
    throw CArchiveException(CArchiveException::badSchema, message);
  }
  if ((flags & ~(kHasObjects | kHasHistory)) != 0 ||
      ((flags & kHasHistory) && !(flags & kHasObjects)))
    Damaged("unknown flags");

  // Built aside and taken over only once the whole store has been read.
  ReadObjects objects(false);
  ReadObjects historyObjects(true);
  PointerSet<CUndoableObject> seen;
  std::deque<Step> undo;
  std::vector<Step> redo;

  // Without a history, a live object this load made names the store as it
  // is read, while it is at hand: the placing after the read then need not
  // visit it again, and it stays out of `seen` (listed again, it is found
  // naming the store that does not list it yet). Undone should the read
  // fail, before the objects are disposed of.
  const bool placeAsRead = !(flags & kHasHistory);
  const AtScopeEnd unplace([&objects, this] {
    for (const auto& item : objects.items)
      if (item.placed && item.object->m_liveIn == this) item.object->m_liveIn = nullptr;
  });
  // Inline in each loop: it runs once for every object a sheet lists.
  auto readObject = [&ar, &seen, placeAsRead, this](ReadObjects& into, bool live)
                        __attribute__((always_inline)) {
    auto* object = static_cast<CUndoableObject*>(ar.ReadReference(RUNTIME_CLASS(CUndoableObject)));
    if (!object) Damaged("missing object");
    if (object->m_liveIn == this && Live().count(object) == 0) Damaged("object listed twice");
    const bool owned = ar.AdoptObject(object) != FALSE;
    if (live && placeAsRead && owned && object->m_liveIn == nullptr) {
      object->m_liveIn = this;
      into.Add(object, true, true);
      return;
    }
    if (!seen.insert(object)) Damaged("object listed twice");
    if (!owned && !object->MayBeHeldElsewhere()) Damaged("object owned elsewhere");
    into.Add(object, owned);
  };

  if (flags & kHasObjects) {
    const DWORD_PTR count = ar.ReadCount(0x7FFFFFFF, 2);
    // Sized once for what a sound store lists (the count may be damage).
    if (!placeAsRead)
      seen.reserve(static_cast<size_t>(std::min<DWORD_PTR>(count, kMaxReservedObjects)));
    objects.items.reserve(static_cast<size_t>(std::min<DWORD_PTR>(count, kMaxReservedObjects)));
    for (DWORD_PTR i = 0; i < count; ++i) readObject(objects, true);
  }
  if (flags & kHasHistory) {
    const DWORD_PTR count = ar.ReadCount(0x7FFFFFFF, 2);
    for (DWORD_PTR i = 0; i < count; ++i) readObject(historyObjects, false);

    const size_t liveCount = objects.items.size();
    const size_t total = liveCount + historyObjects.items.size();
    std::unordered_set<DWORD> copiesUsed;
    std::unordered_set<DWORD> objectsUsed;
    auto objectAt = [&](DWORD n) -> CUndoableObject* {
      if (n < liveCount) return objects.items[n].object;
      return historyObjects.items[n - liveCount].object;
    };
    auto readSteps = [&](auto& steps) {
      const DWORD_PTR stepCount = ar.ReadCount(0x7FFFFFFF, 2);
      for (DWORD_PTR s = 0; s < stepCount; ++s) {
        Step step;
        step.id = m_nextStepId;
        m_nextStepId = m_nextStepId == INT_MAX ? 1 : m_nextStepId + 1;
        step.state = ++m_stateCounter;
        const DWORD_PTR recordCount = ar.ReadCount(0x7FFFFFFF, 9);
        for (DWORD_PTR k = 0; k < recordCount; ++k) {
          BYTE kind = 0;
          LONG index = 0;
          DWORD objectNo = 0;
          DWORD copyNo = 0;
          ar >> kind >> index >> objectNo;
          if (kind < recordAdded || kind > recordChanged) Damaged("unknown record");
          if (objectNo >= total) Damaged("record names no object");
          if (copiesUsed.count(objectNo)) Damaged("copy used as an object");
          objectsUsed.insert(objectNo);
          Record r{static_cast<RecordKind>(kind), objectAt(objectNo), nullptr, index};
          if (kind == recordChanged) {
            ar >> copyNo;
            // A copy belongs to its one record and is never live.
            if (copyNo >= total || copyNo < liveCount || copyNo == objectNo ||
                objectsUsed.count(copyNo) || !copiesUsed.insert(copyNo).second)
              Damaged("bad stored copy");
            r.copy = objectAt(copyNo);
          }
          step.records.push_back(r);
        }
        steps.push_back(std::move(step));
      }
    };
    readSteps(undo);
    readSteps(redo);
  }

  // Take over; the old contents are disposed of afterwards, with the store
  // already consistent.
  CUndoStorArray old;
  old.m_objects.swap(m_objects);
  old.m_live.swap(m_live);
  old.m_liveUnlisted = std::exchange(m_liveUnlisted, false);
  for (const auto& object : old.m_objects)
    if (object->m_liveIn == this) object->m_liveIn = &old;
  old.m_history.swap(m_history);
  m_undo.swap(old.m_undo);
  m_redo.swap(old.m_redo);

  m_objects.reserve(objects.items.size());
  if (historyObjects.items.empty()) {
    // Then the objects seen are the live ones not placed as read: their
    // set serves the lookups, the placed ones entered at the first lookup.
    m_live.swap(seen);
    for (const auto& item : objects.items) {
      if (!item.placed) {
        PlaceLive(std::unique_ptr<CUndoableObject>(item.object), GetSize());
        continue;
      }
      m_objects.emplace_back(item.object);
      m_liveUnlisted = true;
    }
  } else {
    m_live.reserve(objects.items.size());
    for (const auto& item : objects.items)
      InsertLive(std::unique_ptr<CUndoableObject>(item.object), GetSize());
  }
  for (const auto& item : historyObjects.items) m_history[item.object] = HistoryPtr(item.object);
  objects.items.clear();
  historyObjects.items.clear();
  m_undo = std::move(undo);
  m_redo = std::move(redo);
  m_openStep = 0;
  m_baseState = ++m_stateCounter;
  TrimUndo();
  Prune();
  m_savedState = CurrentState();
}
