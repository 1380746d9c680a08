#include <gtest/gtest.h>

#include <memory>

#include "UndoFixture.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"

namespace {

class UndoStore : public ::testing::Test {
 protected:
  void SetUp() override {
    CUndoProbe::log.Clear();
    CUndoProbe::alive = 0;
    sheet = std::make_unique<CProbeSheet>();
  }
  void TearDown() override {
    sheet.reset();
    EXPECT_EQ(CUndoProbe::alive, 0) << "the store leaked or lost an object";
  }
  // One user edit that places new objects.
  std::vector<CUndoProbe*> Place(std::initializer_list<const char*> names) {
    sheet->BeginEdit();
    std::vector<CUndoProbe*> made;
    for (const char* name : names) {
      made.push_back(new CUndoProbe(name, 0));
      sheet->AddObject(made.back());
    }
    return made;
  }
  CUndoStorArray& Store() { return sheet->store; }

  std::unique_ptr<CProbeSheet> sheet;
  CPtrArray areas;
};

TEST_F(UndoStore, NewStepHandleJoinsLaterCallsIntoOneStep) {
  sheet->BeginEdit();
  auto* a = new CUndoProbe("A", 1);
  sheet->AddObject(a);
  const int first = sheet->handle;
  EXPECT_GT(first, 0);
  auto* b = new CUndoProbe("B", 2);
  sheet->AddObject(b);
  EXPECT_EQ(sheet->handle, first);
  sheet->ChangeValue(a, 5);
  sheet->RemoveObject(b);
  EXPECT_EQ(sheet->handle, first);
  EXPECT_EQ(Store().GetUndoCount(), 1);
  EXPECT_EQ(sheet->Names(), "A");

  CUndoProbe::log.Clear();
  ASSERT_TRUE(Store().Undo(&areas, TRUE));
  // Last record first: B comes back, A's change is swapped, then both go.
  const std::vector<std::string> expected{"back B", "swap A", "out B", "out A"};
  EXPECT_EQ(CUndoProbe::log.lines, expected);
  EXPECT_EQ(Store().GetSize(), 0);
  EXPECT_EQ(a->m_value, 1);
  EXPECT_EQ(areas.GetSize(), 4);

  CUndoProbe::log.Clear();
  ASSERT_TRUE(Store().Redo(&areas));
  const std::vector<std::string> forward{"back A", "back B", "swap A", "out B"};
  EXPECT_EQ(CUndoProbe::log.lines, forward);
  EXPECT_EQ(sheet->Names(), "A");
  EXPECT_EQ(a->m_value, 5);
}

TEST_F(UndoStore, HandleMinusOneRecordsNothing) {
  auto placed = Place({"A", "B"});
  Store().ClearUndoRedoBuffer();
  CUndoProbe::log.Clear();

  sheet->handle = CUndoStorArray::noRecording;
  sheet->AddObject(new CUndoProbe("C", 0));
  EXPECT_EQ(sheet->handle, -1);
  sheet->ChangeValue(placed[0], 9);
  EXPECT_EQ(sheet->handle, -1);
  EXPECT_TRUE(CUndoProbe::log.Has("destroy A'")) << "an unrecorded change copy is disposed of";
  sheet->RemoveObject(placed[1]);  // the sheet deletes it itself
  EXPECT_EQ(sheet->handle, -1);
  EXPECT_TRUE(CUndoProbe::log.Has("delete B"));
  EXPECT_FALSE(CUndoProbe::log.Has("destroy B"));

  EXPECT_FALSE(Store().CanUndo());
  EXPECT_EQ(sheet->Names(), "A C");
}

TEST_F(UndoStore, AnObjectRemovedUnrecordedLeavesTheHistoryToo) {
  // The sheet deletes what comes back with -1, so no record may still
  // name it: undo must not reach a deleted object.
  auto placed = Place({"A", "B"});
  sheet->BeginEdit();
  sheet->ChangeValue(placed[1], 4);
  Place({"C"});
  CUndoProbe::log.Clear();

  sheet->handle = CUndoStorArray::noRecording;
  sheet->RemoveObject(placed[1]);
  EXPECT_TRUE(CUndoProbe::log.Has("destroy B'")) << "the copy of its change goes with it";
  EXPECT_EQ(Store().GetUndoCount(), 2) << "the step that only changed B is gone";
  while (Store().CanUndo()) Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "");
  EXPECT_EQ(CUndoProbe::log.Count("out A"), 1);
  EXPECT_EQ(CUndoProbe::log.Count("out C"), 1);
  EXPECT_FALSE(CUndoProbe::log.Has("out B"));
  EXPECT_FALSE(CUndoProbe::log.Has("swap B"));
}

TEST_F(UndoStore, HandlesThatNameNoOpenStepOpenANewOne) {
  Place({"A"});
  const int firstStep = sheet->handle;
  struct Case {
    const char* what;
    int handle;
  };
  const Case cases[] = {
      {"fresh sheet value", 0},
      {"unknown value", 12345},
      {"new step", CUndoStorArray::newStep},
  };
  int steps = Store().GetUndoCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sheet->handle = c.handle;
    sheet->AddObject(new CUndoProbe(c.what, 0));
    EXPECT_GT(sheet->handle, 0);
    EXPECT_NE(sheet->handle, firstStep);
    EXPECT_EQ(Store().GetUndoCount(), ++steps);
  }

  // After an undo the handle of the undone step opens a fresh step too.
  const int undone = sheet->handle;
  Store().Undo(&areas);
  sheet->AddObject(new CUndoProbe("after undo", 0));
  EXPECT_NE(sheet->handle, undone);
  EXPECT_EQ(Store().GetUndoCount(), steps);
  EXPECT_FALSE(Store().CanRedo());
}

TEST_F(UndoStore, ElevenStepsWithBufferTenDropTheOldestAndDestroyItsObjects) {
  auto placed = Place({"o0", "o1", "o2", "o3", "o4", "o5", "o6", "o7", "o8", "o9", "o10"});
  Store().ClearUndoRedoBuffer();
  for (int i = 0; i <= 9; ++i) {
    sheet->BeginEdit();
    sheet->RemoveObject(placed[static_cast<size_t>(i)]);
  }
  EXPECT_EQ(Store().GetUndoCount(), 10);
  EXPECT_FALSE(CUndoProbe::log.Has("destroy o0"));

  sheet->BeginEdit();
  sheet->RemoveObject(placed[10]);
  EXPECT_EQ(Store().GetUndoCount(), 10);
  EXPECT_EQ(CUndoProbe::log.Count("destroy o0"), 1);
  EXPECT_EQ(CUndoProbe::log.Count("delete o0"), 1);
  EXPECT_FALSE(CUndoProbe::log.Has("destroy o1"));

  // Everything still kept can come back, the dropped one cannot.
  while (Store().CanUndo()) Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "o1 o2 o3 o4 o5 o6 o7 o8 o9 o10");
}

TEST_F(UndoStore, ShrinkingTheBufferDropsOldStepsAtOnce) {
  auto placed = Place({"A", "B", "C"});
  Store().ClearUndoRedoBuffer();
  for (CUndoProbe* p : placed) {
    sheet->BeginEdit();
    sheet->RemoveObject(p);
  }
  Store().SetUndoBufSize(1);
  EXPECT_EQ(Store().GetUndoCount(), 1);
  EXPECT_TRUE(CUndoProbe::log.Has("destroy A"));
  EXPECT_TRUE(CUndoProbe::log.Has("destroy B"));
  EXPECT_FALSE(CUndoProbe::log.Has("destroy C"));
  Store().SetUndoBufSize(0);  // the latest step is always kept
  EXPECT_EQ(Store().GetUndoCount(), 1);
}

TEST_F(UndoStore, NewEditAfterUndoCutsRedoAndDestroysWhatOnlyRedoHeld) {
  auto placed = Place({"A"});
  sheet->BeginEdit();
  sheet->ChangeValue(placed[0], 7);
  Store().Undo(&areas);  // the change
  Store().Undo(&areas);  // the placement: A leaves the sheet
  EXPECT_EQ(Store().GetRedoCount(), 2);
  EXPECT_FALSE(CUndoProbe::log.Has("destroy A"));

  Place({"B"});
  EXPECT_FALSE(Store().CanRedo());
  EXPECT_EQ(CUndoProbe::log.Count("destroy A"), 1);
  EXPECT_EQ(CUndoProbe::log.Count("destroy A'"), 1);
  EXPECT_EQ(sheet->Names(), "B");
}

TEST_F(UndoStore, UndoWithoutRedoDiscardsTheStep) {
  auto kept = Place({"K"});
  sheet->BeginEdit();
  sheet->AddObject(new CUndoProbe("N", 0));
  sheet->ChangeValue(kept[0], 3);
  CUndoProbe::log.Clear();

  ASSERT_TRUE(Store().Undo(&areas, FALSE));
  EXPECT_FALSE(Store().CanRedo());
  EXPECT_EQ(sheet->Names(), "K");
  EXPECT_EQ(kept[0]->m_value, 0);
  EXPECT_TRUE(CUndoProbe::log.Has("destroy N"));
  EXPECT_TRUE(CUndoProbe::log.Has("destroy K'"));
  EXPECT_EQ(Store().GetUndoCount(), 1) << "the earlier step stays";
}

TEST_F(UndoStore, ChangesSwapWithTheirCopiesInReplayOrder) {
  auto placed = Place({"A"});
  CUndoProbe* a = placed[0];
  sheet->BeginEdit();
  sheet->ChangeValue(a, 2);
  sheet->ChangeValue(a, 3);  // two records of the same object in one step
  Store().Undo(&areas);
  EXPECT_EQ(a->m_value, 0);
  Store().Redo(&areas);
  EXPECT_EQ(a->m_value, 3);
  Store().Undo(&areas);
  Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "");
  Store().Redo(&areas);
  Store().Redo(&areas);
  EXPECT_EQ(a->m_value, 3);
}

TEST_F(UndoStore, ObjectPutBackIsListedOnceAtItsOldPlace) {
  auto placed = Place({"A", "X", "B"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[1]);
  EXPECT_EQ(sheet->Names(), "A B");
  const int addsBefore = sheet->addCalls;
  const int handleBefore = sheet->handle;

  Store().Undo(&areas);
  EXPECT_EQ(sheet->addCalls, addsBefore + 1) << "the probe called the sheet's add";
  EXPECT_EQ(sheet->Names(), "A X B");
  EXPECT_EQ(sheet->handle, handleBefore) << "the replayed add recorded nothing";
  EXPECT_EQ(Store().GetUndoCount(), 1);
  EXPECT_TRUE(Store().CanRedo());
  EXPECT_FALSE(Store().IsReplaying());

  // Adding a live object again outside a replay lists nothing either.
  sheet->BeginEdit();
  sheet->AddObject(placed[0]);
  EXPECT_EQ(sheet->Names(), "A X B");
  EXPECT_EQ(sheet->handle, CUndoStorArray::newStep);
}

TEST_F(UndoStore, RemovalsMadeByAReplayAreNotRecorded) {
  auto placed = Place({"A", "N"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[0]);
  placed[0]->m_removeOnPutBack = placed[1];
  const int steps = Store().GetUndoCount();

  // A's put-back takes N off the sheet: not recorded, and N, which no
  // record keeps, is disposed of once the replay is over.
  sheet->BeginEdit();
  Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "A");
  EXPECT_EQ(Store().GetUndoCount(), steps - 1);
  EXPECT_EQ(CUndoProbe::log.Count("destroy N"), 0) << "N is still named by the first step";
  EXPECT_EQ(sheet->handle, CUndoStorArray::newStep);
  placed[0]->m_removeOnPutBack = nullptr;

  Store().Undo(&areas);  // the first step: A goes, N is no longer there to take out
  EXPECT_EQ(sheet->Names(), "");
  Store().ClearUndoRedoBuffer();
  EXPECT_EQ(CUndoProbe::log.Count("destroy N"), 1);
  EXPECT_EQ(CUndoProbe::log.Count("destroy A"), 1);
}

TEST_F(UndoStore, AnObjectDeletedDuringAReplayIsForgottenByEveryStep) {
  auto placed = Place({"A", "N"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[0]);
  sheet->ChangeValue(placed[1], 2);
  placed[0]->m_removeOnPutBack = placed[1];

  sheet->handle = CUndoStorArray::noRecording;  // so the sheet deletes N
  Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "A");
  EXPECT_TRUE(CUndoProbe::log.Has("delete N"));
  placed[0]->m_removeOnPutBack = nullptr;

  // No replay may reach N again (ASan would see it).
  CUndoProbe::log.Clear();
  Store().Redo(&areas);
  Store().Undo(&areas);
  Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "");
  const std::vector<std::string> expected{"out A", "back A", "out A"};
  EXPECT_EQ(CUndoProbe::log.lines, expected);
}

TEST_F(UndoStore, RemoveShiftsLaterObjectsDown) {
  auto placed = Place({"A", "B", "C"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[0]);
  EXPECT_EQ(Store().GetObject(0), placed[1]);
  EXPECT_EQ(Store().GetObject(1), placed[2]);
  EXPECT_EQ(Store().GetObject(2), nullptr);
  EXPECT_EQ(Store().GetObject(-1), nullptr);
  EXPECT_EQ(Store().Find(placed[0]), -1);
  EXPECT_EQ(Store().Find(placed[2]), 1);

  // An object the store does not hold is left alone.
  CUndoProbe stranger("S", 0);
  const int steps = Store().GetUndoCount();
  for (int h : {CUndoStorArray::newStep, CUndoStorArray::noRecording, sheet->handle}) {
    EXPECT_EQ(Store().Remove(&stranger, h), h);
    EXPECT_EQ(Store().GetUndoCount(), steps);
  }
}

// The answer read from the object itself agrees with the store's own set
// through every way in and out of the store.
TEST_F(UndoStore, HoldsLiveAgreesWithContainsThroughEditsReplaysAndCopies) {
  auto placed = Place({"A", "B"});
  CUndoProbe* a = placed[0];
  CUndoProbe* b = placed[1];
  CUndoStorArray other;
  const auto agree = [&](const char* when) {
    SCOPED_TRACE(when);
    for (CUndoProbe* probe : {a, b}) {
      EXPECT_EQ(Store().HoldsLive(*probe), Store().Contains(probe) != FALSE);
      EXPECT_EQ(other.HoldsLive(*probe), other.Contains(probe) != FALSE);
    }
  };
  agree("placed");
  EXPECT_TRUE(Store().HoldsLive(*a));

  sheet->BeginEdit();
  sheet->RemoveObject(a);
  agree("removed, kept by the history");
  EXPECT_FALSE(Store().HoldsLive(*a));
  Store().Undo(&areas);
  agree("put back by undo");
  EXPECT_TRUE(Store().HoldsLive(*a));
  Store().Redo(&areas);
  agree("taken out by redo");
  Store().Undo(&areas);

  // A copy is held by no store.
  const CUndoProbe copy(*a);
  ++CUndoProbe::alive;  // the copy does not count itself
  EXPECT_FALSE(Store().HoldsLive(copy));
  CUndoProbe assigned("C", 0);
  assigned = *b;
  EXPECT_FALSE(Store().HoldsLive(assigned));

  // Listed by two stores at a time (as a shared part may be), then by one.
  other.Add(b, CUndoStorArray::noRecording);
  agree("in both stores");
  EXPECT_TRUE(Store().HoldsLive(*b));
  EXPECT_TRUE(other.HoldsLive(*b));
  ASSERT_EQ(other.Remove(b, CUndoStorArray::noRecording), CUndoStorArray::noRecording);
  agree("back in one store");
  EXPECT_TRUE(Store().HoldsLive(*b));
  EXPECT_FALSE(other.HoldsLive(*b));
}

TEST_F(UndoStore, ModifiedFollowsTheSavedState) {
  EXPECT_FALSE(Store().IsModified());
  auto placed = Place({"A"});
  EXPECT_TRUE(Store().IsModified());
  Store().SetSaved();
  EXPECT_FALSE(Store().IsModified());

  // Joining the open step after saving is a change too, and redoing that
  // step does not come back to the saved state.
  sheet->ChangeValue(placed[0], 4);
  EXPECT_EQ(Store().GetUndoCount(), 1);
  EXPECT_TRUE(Store().IsModified());
  Store().Undo(&areas);
  EXPECT_TRUE(Store().IsModified());
  Store().Redo(&areas);
  EXPECT_TRUE(Store().IsModified());

  Store().SetSaved();
  Store().Undo(&areas);
  EXPECT_TRUE(Store().IsModified());
  Store().Redo(&areas);
  EXPECT_FALSE(Store().IsModified()) << "back in the saved state";

  // A new edit after an undo makes the saved state unreachable.
  Store().Undo(&areas);
  Place({"B"});
  EXPECT_TRUE(Store().IsModified());
  Store().Undo(&areas);
  EXPECT_TRUE(Store().IsModified());
}

TEST_F(UndoStore, ModifiedSurvivesTrimmingTheOldestStep) {
  Store().SetUndoBufSize(2);
  Store().SetSaved();  // saved with nothing to undo
  Place({"A"});
  Place({"B"});
  Place({"C"});  // drops the step of A
  while (Store().CanUndo()) Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "A");
  EXPECT_TRUE(Store().IsModified()) << "A is still there: not the saved state";

  Store().Redo(&areas);
  Store().SetSaved();
  Place({"D"});
  Place({"E"});  // drops the step of B; the saved state is now the base
  Store().Undo(&areas);
  Store().Undo(&areas);
  EXPECT_EQ(sheet->Names(), "A B");
  EXPECT_FALSE(Store().IsModified());
}

TEST_F(UndoStore, ClearDropsHistoryAndKeepsObjects) {
  auto placed = Place({"A", "B"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[1]);
  sheet->ChangeValue(placed[0], 8);
  Store().Undo(&areas);
  Store().Redo(&areas);
  CUndoProbe::log.Clear();

  Store().ClearUndoRedoBuffer();
  EXPECT_FALSE(Store().CanUndo());
  EXPECT_FALSE(Store().CanRedo());
  EXPECT_EQ(sheet->Names(), "A");
  EXPECT_EQ(placed[0]->m_value, 8);
  EXPECT_TRUE(CUndoProbe::log.Has("destroy B"));
  EXPECT_TRUE(CUndoProbe::log.Has("destroy A'"));
  EXPECT_FALSE(CUndoProbe::log.Has("destroy A"));
  EXPECT_TRUE(Store().IsModified()) << "clearing does not make the objects saved";
  EXPECT_FALSE(Store().Undo(&areas));
}

TEST_F(UndoStore, DestroyingTheStoreDisposesOfTheHistory) {
  auto placed = Place({"A"});
  sheet->BeginEdit();
  sheet->RemoveObject(placed[0]);
  {
    auto* loose = new CUndoProbe("L", 0);
    CUndoStorArray store;
    store.Add(loose, CUndoStorArray::noRecording);  // live: deleted with the store
  }
  EXPECT_TRUE(CUndoProbe::log.Has("delete L"));
  EXPECT_FALSE(CUndoProbe::log.Has("destroy L"));
  sheet.reset();
  EXPECT_EQ(CUndoProbe::log.Count("destroy A"), 1);
  sheet = std::make_unique<CProbeSheet>();
}

// Storing and loading the store through a memory file.
std::vector<BYTE> Save(CUndoStorArray& store) {
  CMemFile file;
  CArchive ar(&file, CArchive::store);
  store.Serialize(ar);
  ar.Close();
  return file.Data();
}

void Load(CUndoStorArray& store, const std::vector<BYTE>& bytes) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  store.Serialize(ar);
  ar.Close();
}

class UndoStoreArchive : public UndoStore {
 protected:
  // Three objects, one removed, one changed, one more step undone.
  void MakeHistory() {
    auto placed = Place({"A", "B", "C"});
    sheet->BeginEdit();
    sheet->RemoveObject(placed[1]);
    sheet->ChangeValue(placed[0], 5);
    Place({"D"});
    Store().Undo(&areas);
  }
  static std::string ValueOf(CUndoStorArray& store, int index) {
    auto* p = static_cast<CUndoProbe*>(store.GetObject(index));
    return p ? std::string(p->m_name.GetString()) + "=" + std::to_string(p->m_value) : "-";
  }
};

TEST_F(UndoStoreArchive, WithoutSaveUndoOnlyTheObjectsComeBack) {
  MakeHistory();
  Store().SetSaveUndo(FALSE);
  const auto bytes = Save(Store());

  CProbeSheet copy;
  Load(copy.store, bytes);
  EXPECT_EQ(copy.Names(), "A C");
  EXPECT_EQ(ValueOf(copy.store, 0), "A=5");
  EXPECT_FALSE(copy.store.CanUndo());
  EXPECT_FALSE(copy.store.CanRedo());
  EXPECT_FALSE(copy.store.IsModified());
}

TEST_F(UndoStoreArchive, WithSaveUndoTheHistoryComesBackAndReplays) {
  MakeHistory();
  Store().SetSaveUndo(TRUE);
  const auto bytes = Save(Store());

  CProbeSheet copy;
  Load(copy.store, bytes);
  EXPECT_EQ(copy.Names(), "A C");
  EXPECT_EQ(copy.store.GetUndoCount(), 2);
  EXPECT_EQ(copy.store.GetRedoCount(), 1);
  EXPECT_FALSE(copy.store.IsModified());

  copy.store.Redo(&areas);
  EXPECT_EQ(copy.Names(), "A C D");
  copy.store.Undo(&areas);
  copy.store.Undo(&areas);
  EXPECT_EQ(copy.Names(), "A B C");
  EXPECT_EQ(ValueOf(copy.store, 0), "A=0");
  EXPECT_TRUE(copy.store.IsModified());
  copy.store.Undo(&areas);
  EXPECT_EQ(copy.Names(), "");
}

TEST_F(UndoStoreArchive, LoadedObjectsAreHeldLiveByTheStoreThatReadThem) {
  MakeHistory();
  Store().SetSaveUndo(TRUE);
  const auto bytes = Save(Store());

  CProbeSheet copy;
  Load(copy.store, bytes);
  ASSERT_EQ(copy.Names(), "A C");
  for (int i = 0; i < copy.store.GetSize(); ++i) {
    const CUndoableObject* object = copy.store.GetObject(i);
    EXPECT_TRUE(copy.store.HoldsLive(*object));
    EXPECT_FALSE(Store().HoldsLive(*object));
  }
  // Read again over the first contents: the new objects are held, and the
  // replay brings back objects only the history kept.
  Load(copy.store, bytes);
  copy.store.Undo(&areas);
  ASSERT_EQ(copy.Names(), "A B C");
  for (int i = 0; i < copy.store.GetSize(); ++i)
    EXPECT_TRUE(copy.store.HoldsLive(*copy.store.GetObject(i))) << i;
}

TEST_F(UndoStoreArchive, AStoreReadWithoutItsHistoryHoldsWhatItReadWhateverComesFirst) {
  // Read without a history, the objects are held before the store has
  // looked any of them up: the first step after the read may be any.
  Place({"A", "B", "C"});
  Store().SetSaveUndo(FALSE);
  const auto bytes = Save(Store());
  struct Case {
    const char* name;
    bool overOldContents;
    std::string (*step)(CProbeSheet& copy);  // the names it should leave
  };
  const Case cases[] = {
      {"a lookup", false,
       [](CProbeSheet&) { return std::string("A B C"); }},
      {"a removal", false,
       [](CProbeSheet& copy) {
         CUndoableObject* b = copy.store.GetObject(1);
         copy.store.Remove(b, CUndoStorArray::noRecording);
         EXPECT_FALSE(copy.store.Contains(b));
         delete b;
         return std::string("A C");
       }},
      {"an addition", false,
       [](CProbeSheet& copy) {
         copy.store.Add(new CUndoProbe("D", 0), CUndoStorArray::noRecording);
         return std::string("A B C D");
       }},
      {"a read over old contents", true,
       [](CProbeSheet&) { return std::string("A B C"); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CProbeSheet copy;
    if (c.overOldContents) Load(copy.store, bytes);
    Load(copy.store, bytes);
    const std::string names = c.step(copy);
    EXPECT_EQ(copy.Names(), names);
    for (int i = 0; i < copy.store.GetSize(); ++i) {
      const CUndoableObject* object = copy.store.GetObject(i);
      EXPECT_TRUE(copy.store.Contains(object)) << i;
      EXPECT_TRUE(copy.store.HoldsLive(*object)) << i;
      EXPECT_EQ(copy.store.Find(object), i);
      EXPECT_FALSE(Store().Contains(object)) << i;
    }
  }
}

TEST_F(UndoStoreArchive, AnObjectListedTwiceIsDamageAndLeavesTheStoreAlone) {
  // Each listing after the first names the object read before.
  struct Case {
    const char* name;
    BYTE flags;
    int live;     // listings among the live objects
    int history;  // and among the history's
  };
  const Case cases[] = {
      {"twice live", 1, 2, 0},
      {"twice live with a history", 3, 2, 0},
      {"live and in the history", 3, 1, 1},
      {"twice in the history", 3, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CUndoProbe twice("T", 0);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      ar << WORD{1} << c.flags;
      ar.WriteCount(static_cast<DWORD_PTR>(c.live));
      for (int i = 0; i < c.live; ++i) ar.WriteObject(&twice);
      if (c.flags & 2) {
        ar.WriteCount(static_cast<DWORD_PTR>(c.history));
        for (int i = 0; i < c.history; ++i) ar.WriteObject(&twice);
        ar.WriteCount(0);
        ar.WriteCount(0);
      }
      ar.Close();
    }
    CProbeSheet target;
    target.AddObject(new CUndoProbe("kept", 1));
    CUndoProbe::log.Clear();
    try {
      Load(target.store, file.Data());
      ADD_FAILURE() << "read";
    } catch (const CArchiveException& e) {
      EXPECT_NE(std::string(e.what()).find("listed twice"), std::string::npos) << e.what();
    }
    EXPECT_EQ(target.Names(), "kept");
    EXPECT_EQ(CUndoProbe::log.Count("delete T"), 1) << "the object read ends once";
    const CUndoableObject* kept = target.store.GetObject(0);
    EXPECT_TRUE(target.store.HoldsLive(*kept));
  }
}

TEST_F(UndoStoreArchive, AStoreCutShortWithoutItsHistoryLeavesNothingNamingIt) {
  // Objects read before the cut were held as they were read; each goes
  // again with the store as it was.
  Place({"A", "B", "C"});
  Store().SetSaveUndo(FALSE);
  const auto bytes = Save(Store());
  CProbeSheet target;
  target.AddObject(new CUndoProbe("kept", 1));
  const int alive = CUndoProbe::alive;
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    EXPECT_THROW(Load(target.store, cut), CException);
    EXPECT_EQ(CUndoProbe::alive, alive) << "every object read is disposed of";
    EXPECT_EQ(target.Names(), "kept");
    EXPECT_TRUE(target.store.HoldsLive(*target.store.GetObject(0)));
  }
}

TEST_F(UndoStoreArchive, ArchivingOffWritesAnEmptyStore) {
  MakeHistory();
  Store().SetSaveUndo(TRUE);
  Store().SetArchiveObjects(FALSE);
  const auto bytes = Save(Store());
  Store().SetArchiveObjects(TRUE);
  EXPECT_LE(bytes.size(), 3u);

  CProbeSheet copy;
  copy.AddObject(new CUndoProbe("old", 0));
  Load(copy.store, bytes);
  EXPECT_EQ(copy.store.GetSize(), 0) << "loading replaces the contents";
  EXPECT_FALSE(copy.store.CanUndo());
}

TEST_F(UndoStoreArchive, DamagedStreamsThrowAndLeaveTheStoreAlone) {
  MakeHistory();
  Store().SetSaveUndo(TRUE);
  const auto bytes = Save(Store());

  CProbeSheet target;
  target.AddObject(new CUndoProbe("kept", 1));
  for (size_t length = 0; length < bytes.size(); ++length) {
    SCOPED_TRACE(length);
    std::vector<BYTE> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
    EXPECT_THROW(Load(target.store, cut), CException);
    EXPECT_EQ(target.Names(), "kept");
  }

  // Flipping each byte in turn: either a clean load or a clean refusal.
  for (size_t at = 0; at < bytes.size(); ++at) {
    std::vector<BYTE> forged = bytes;
    forged[at] ^= 0xA5;
    CProbeSheet other;
    try {
      Load(other.store, forged);
      while (other.store.CanUndo()) other.store.Undo(&areas);
      while (other.store.CanRedo()) other.store.Redo(&areas);
    } catch (const CException&) {
    }
  }
}

TEST_F(UndoStoreArchive, AFailedLoadLeavesObjectsReadBeforeTheStoreAlone) {
  // A part is listed by its symbol before the sheet's store refers to it
  // again; should the store's read fail, that part is not the store's to
  // delete, while what the store's read made itself is.
  auto placed = Place({"P", "R"});
  sheet->BeginEdit();
  sheet->ChangeValue(placed[1], 6);
  Store().SetSaveUndo(TRUE);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(placed[0]);
    Store().Serialize(ar);
    ar.Close();
  }
  std::vector<BYTE> bytes = file.Data();
  bytes.pop_back();  // the store's last record is cut

  CMemFile damaged(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&damaged, CArchive::load);
  std::unique_ptr<CObject> shared(ar.ReadObject(RUNTIME_CLASS(CUndoProbe)));
  CUndoProbe::log.Clear();
  CUndoStorArray target;
  EXPECT_THROW(target.Serialize(ar), CArchiveException);
  EXPECT_TRUE(CUndoProbe::log.Has("delete R"));
  EXPECT_TRUE(CUndoProbe::log.Has("destroy R'"));
  EXPECT_FALSE(CUndoProbe::log.Has("delete P"));
  EXPECT_EQ(target.GetSize(), 0);
}

TEST_F(UndoStoreArchive, AStoreListingWhatAnotherHolderOwnsIsDamagedUnlessItMayBeShared) {
  // Only an object that another holder may own beside the store (a symbol
  // part) is listed without being the store's; anything else listed that
  // way would be ended by both.
  auto placed = Place({"P", "R"});
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(placed[0]);
    Store().Serialize(ar);
    ar.Close();
  }
  const std::vector<BYTE> bytes = file.Data();
  for (const BOOL shareable : {TRUE, FALSE}) {
    SCOPED_TRACE(shareable ? "may be shared" : "may not be shared");
    CUndoProbe::shareable = shareable;
    CMemFile stored(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&stored, CArchive::load);
    std::unique_ptr<CObject> shared(ar.ReadObject(RUNTIME_CLASS(CUndoProbe)));
    CUndoProbe::log.Clear();
    {
      CUndoStorArray target;
      if (shareable) {
        EXPECT_NO_THROW(target.Serialize(ar));
        EXPECT_EQ(target.GetSize(), 2);
        target.Remove(static_cast<CUndoProbe*>(shared.get()), CUndoStorArray::noRecording);
      } else {
        EXPECT_THROW(target.Serialize(ar), CArchiveException);
        EXPECT_EQ(target.GetSize(), 0);
      }
    }
    EXPECT_FALSE(CUndoProbe::log.Has("delete P")) << "the other holder's object is left alone";
  }
  CUndoProbe::shareable = TRUE;
}

}  // namespace
