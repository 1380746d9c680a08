/*
 * Checks how a schema part redraws its selection mark, replays undo steps, streams its class tags
 * and clones itself. A probe part logs the virtual calls it receives, and the value it reads back
 * while loading selects a reaction: fail, park a temporary object, or clone again. Since a clone
 * is a fresh object filled by loading, what happens inside it is reported through static members.
 * Tests that use those statics set them first, and the clone fixture resets the shared cloning
 * flag and the list of parked objects after each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/services/ShellServices.h"
#include "model/ClassTag.h"
#include "model/CloningScope.h"
#include "model/SchemaPart.h"
#include "model/VlLine.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/File.h"
#include "sheet/Sheet.h"
#include "view/draw/SchemaDraw.h"

// A design object that records what the protocol does with it.
class CProbePart : public CSchemaPart {
  DECLARE_SERIAL(CProbePart)

 public:
  // The order is fixed: own value, then the tag of the base class, then the base data. The special
  // values act on load only, so a part carrying one stores normally and its copy reacts.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value;
    } else {
      ar >> m_value;
      // Thrown before the base tag is read, so the load breaks off halfway through the object.
      if (m_value == kFailOnLoad) AfxThrowArchiveException(CArchiveException::genericException);
      if (m_value == kParkOnLoad) CCloningScope::AddTempObject(new CVlLine);
      if (m_value == kNestOnLoad) {
        // A clone inside a clone: the outer one's parked object survives.
        CCloningScope::AddTempObject(new CVlLine);
        CProbePart inner;
        // The inner copy parks one object and does not nest again, which ends the recursion. With
        // the object parked just above, the count becomes 1 + 1 = 2.
        inner.m_value = kParkOnLoad;
        std::unique_ptr<CSchemaPart> copy(inner.Clone());
        // Taken while the outer load is still running; after the outer clone returns the list is
        // already empty.
        s_tempsAfterInnerClone = CCloningScope::GetTempObjectCount();
      }
      s_cloningSeen = CCloningScope::GetCloning();
    }
    SerializeClassTag(ar, RUNTIME_CLASS(CSchemaPart));
    CSchemaPart::Serialize(ar);
  }

  // Logs the state at the moment of the call, which tells a draw before a state change from one
  // after it.
  void Draw(CSchemaDraw*, int selectionOnly) const override {
    m_log.push_back("Draw state " + std::to_string(GetState()));
  }
  int RemoveFromSheet(CSheet* sheet, CNetNumberList* dirtyNets) override {
    // The label depends on s_sheet, so a test that reads the log must set it before the call.
    m_log.push_back(std::string("Remove ") + (sheet == s_sheet ? "sheet" : "other") +
                    (dirtyNets ? " nets" : " no-nets"));
    return 0;
  }
  void AddToSheet(CSheet* sheet, BOOL enter) override {
    m_log.push_back(std::string("Add ") + (sheet == s_sheet ? "sheet" : "other") +
                    (enter ? " enter" : " keep"));
  }
  void SwapContents(CSchemaPart* other, CSheet* sheet) override {
    m_log.push_back(std::string("Swap ") + (other == s_other ? "copy" : "?") +
                    (sheet == s_sheet ? " sheet" : " other"));
  }
  void CollectScreenAreas(CPtrArray* areas) const override {
    m_log.push_back("Areas");
    // The array holds untyped pointers and does not free them; the test that passed it in must
    // delete the rectangles.
    areas->Add(new CVlRect(0, 0, 10, 10));
  }

  static constexpr LONG kFailOnLoad = -1;
  static constexpr LONG kParkOnLoad = 7;
  static constexpr LONG kNestOnLoad = 8;
  static inline CSheet* s_sheet = nullptr;
  static inline const CUndoableObject* s_other = nullptr;
  static inline BYTE s_cloningSeen = 0;
  // -1 means that no nested clone has run, as a real count cannot be negative.
  static inline int s_tempsAfterInnerClone = -1;

  LONG m_value = 0;
  // Mutable because Draw and CollectScreenAreas are const and still have to log.
  mutable std::vector<std::string> m_log;
};

// Registers the class for loading, so that ReadObject can create a CProbePart from the class name
// in the stream.
IMPLEMENT_SERIAL(CProbePart, CSchemaPart, 1)

namespace {

// The cast back to CVlRect is needed for the right destructor to run. Emptying the array
// afterwards leaves no dangling pointers in it.
void DeleteAreas(CPtrArray& areas) {
  for (INT_PTR i = 0; i < areas.GetSize(); ++i) delete static_cast<CVlRect*>(areas[i]);
  areas.RemoveAll();
}

TEST(SchemaPart, Defaults) {
  CSchemaPart part;
  EXPECT_EQ(part.GetState(), 0);
  EXPECT_EQ(part.GetType(), 0);
  EXPECT_EQ(part.GetPopupMenu(), 0);
  EXPECT_EQ(part.GetDescription(), CString("Invalid part"));
  EXPECT_EQ(part.GetPropertiesCaption(), CString(""));
  EXPECT_EQ(part.GetBoundingRect().GetRect(), CRect(0, 0, 0, 0));
  EXPECT_TRUE(part.ApplyPropertyPages());
  EXPECT_FALSE(part.PropertiesChanged());
  EXPECT_FALSE(part.HitTest(0, 0));
  EXPECT_FALSE(part.ObjectInRect(CRect(-100, -100, 100, 100)));
  EXPECT_EQ(part.GetConnectionCount(), 0);
  EXPECT_EQ(part.GetConnection(0), nullptr);
  EXPECT_FALSE(part.IsDifferent(&part));
  EXPECT_FALSE(part.HasAttributeList());
  EXPECT_EQ(part.GetOwnerPart(), &part);
  EXPECT_EQ(part.DetachConnections(nullptr, TRUE), 0);
  // Values other than zero, so that a GetPosition that cleared its arguments would show.
  CPoint p(3, 4);
  int orientation = 5;
  part.GetPosition(p, orientation);
  EXPECT_EQ(p, CPoint(3, 4));
  EXPECT_EQ(orientation, 5);
}

TEST(SchemaPart, StateChangeRedrawsTheMarkOnlyWhenItChanges) {
  CSchemaDraw draw;
  CProbePart part;
  part.SetState(1, &draw, FALSE);
  // The part is drawn once in its old state and once in its new one, so the state has to change
  // between the two calls.
  EXPECT_EQ(part.m_log, (std::vector<std::string>{"Draw state 0", "Draw state 1"}));
  EXPECT_EQ(part.GetState(), 1);

  part.m_log.clear();
  part.SetState(1, &draw, TRUE);  // already selected: nothing drawn
  // Without a draw context the state still changes, but silently.
  part.SetState(0, nullptr, FALSE);
  EXPECT_TRUE(part.m_log.empty());
  EXPECT_EQ(part.GetState(), 0);
}

TEST(SchemaPart, UndoReplayTakesOutPutsBackAndSwaps) {
  CSheet sheet;
  CProbePart copy;
  CProbePart::s_sheet = &sheet;
  CProbePart::s_other = &copy;
  struct Case {
    BYTE kind;
    std::vector<std::string> calls;
  };
  // A swap collects areas before and after, covering the old and the new look. Kinds that match no
  // action, here 0 and 9, still collect the area once.
  const Case cases[] = {
      {CUndoableObject::undoTakeOut, {"Remove sheet no-nets", "Areas"}},
      {CUndoableObject::undoPutBack, {"Add sheet enter", "Areas"}},
      {CUndoableObject::undoSwap, {"Areas", "Swap copy sheet", "Areas"}},
      {0, {"Areas"}},
      {9, {"Areas"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.kind));
    CProbePart part;
    // Selected without a draw context: the log stays empty, and the state of 0 expected at the end
    // must come from the undo call.
    part.SetState(1, nullptr, FALSE);
    CPtrArray areas;
    part.UndoAction(c.kind, &areas, &sheet, &copy);
    EXPECT_EQ(part.m_log, c.calls);
    // Every collected area landed in the array.
    EXPECT_EQ(areas.GetSize(), std::count(c.calls.begin(), c.calls.end(), "Areas"));
    // Whatever undo touches is left unselected.
    EXPECT_EQ(part.GetState(), 0);
    DeleteAreas(areas);
  }
  // Both statics point at locals of this test and would dangle once it returns.
  CProbePart::s_sheet = nullptr;
  CProbePart::s_other = nullptr;
}

TEST(SchemaPart, StoresTagsButNotTheSelectionState) {
  CProbePart part;
  part.m_value = 42;
  part.SetState(1, nullptr, FALSE);
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&part);
    // Closing flushes the archive's buffer; the file length read below counts on it.
    ar.Close();
  }
  const UINT length = static_cast<UINT>(file.GetLength());
  std::string bytes(length, '\0');
  file.SeekToBegin();
  file.Read(bytes.data(), length);
  const size_t own = bytes.find("CProbePart");
  const size_t base = bytes.find("CSchemaPart");
  const size_t root = bytes.find("CUndoableObject");
  // Checking the root alone is enough: npos is the largest size_t, so a missing derived or base
  // name fails one of the two comparisons below.
  ASSERT_NE(root, std::string::npos);
  EXPECT_LT(own, base);
  EXPECT_LT(base, root);

  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  std::unique_ptr<CObject> read(in.ReadObject(RUNTIME_CLASS(CSchemaPart)));
  auto* loaded = dynamic_cast<CProbePart*>(read.get());
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->m_value, 42);
  EXPECT_EQ(loaded->GetState(), 0);
}

// Builds the stream by hand in the order Serialize reads it, with one wrong tag.
TEST(SchemaPart, WrongBaseTagIsAnArchiveError) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteClass(RUNTIME_CLASS(CProbePart));
    // 1 is none of the special values, so loading goes on to the tag.
    ar << LONG(1);
    ar.WriteClass(RUNTIME_CLASS(CUndoableObject));  // CSchemaPart expected here
    ar.Close();
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  // Consumes the leading class record, which Serialize does not read itself.
  in.ReadClass(RUNTIME_CLASS(CProbePart));
  CProbePart part;
  EXPECT_THROW(part.Serialize(in), CArchiveException);
}

class SchemaPartClone : public ::testing::Test {
 protected:
  // The flag and the parked objects outlive a test, and one test here ends with both still set.
  void TearDown() override {
    CCloningScope::SetCloning(0);
    CCloningScope::DeleteTempObjects();
  }
};

TEST_F(SchemaPartClone, CopiesWithTheFlagRaisedAndRestored) {
  CProbePart part;
  part.m_value = 5;
  part.SetState(1, nullptr, FALSE);
  // Cleared because an earlier clone may have left a 1 behind.
  CProbePart::s_cloningSeen = 0;
  std::unique_ptr<CSchemaPart> copy(part.Clone());
  auto* probe = dynamic_cast<CProbePart*>(copy.get());
  ASSERT_NE(probe, nullptr);
  EXPECT_NE(probe, &part);
  EXPECT_EQ(probe->m_value, 5);
  EXPECT_EQ(probe->GetState(), 0);
  EXPECT_EQ(CProbePart::s_cloningSeen, 1);
  EXPECT_EQ(CCloningScope::GetCloning(), 0);

  // The undo copy and the paste copy are clones too.
  std::unique_ptr<CSchemaPart> undo(part.CreateUndoCopy());
  std::unique_ptr<CSchemaPart> paste(part.Duplicate());
  EXPECT_EQ(dynamic_cast<CProbePart&>(*undo).m_value, 5);
  EXPECT_EQ(dynamic_cast<CProbePart&>(*paste).m_value, 5);
}

TEST_F(SchemaPartClone, OnlyTheOutermostCloneDeletesTemporaryObjects) {
  CProbePart part;
  part.m_value = CProbePart::kNestOnLoad;
  std::unique_ptr<CSchemaPart> copy(part.Clone());
  // Inside: the outer clone's object and the inner clone's object were both
  // still parked when the inner clone returned.
  EXPECT_EQ(CProbePart::s_tempsAfterInnerClone, 2);
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);
  EXPECT_EQ(CCloningScope::GetCloning(), 0);
}

// With the flag already up, Clone acts as an inner one: it neither lowers the flag nor deletes
// anything, so 1 object from before plus 1 from the copy gives 2.
TEST_F(SchemaPartClone, ACloneInsideARaisedFlagLeavesTheParkedObjects) {
  // As when a selection store reads its copies back.
  CCloningScope::SetCloning(1);
  CCloningScope::AddTempObject(new CVlLine);
  CProbePart part;
  part.m_value = CProbePart::kParkOnLoad;
  std::unique_ptr<CSchemaPart> copy(part.Clone());
  EXPECT_EQ(CCloningScope::GetCloning(), 1);
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 2);
}

TEST_F(SchemaPartClone, AFailingCopyRestoresTheFlagAndCleansUp) {
  CProbePart part;
  part.m_value = CProbePart::kFailOnLoad;
  // No copy is returned when loading throws, so there is nothing here to delete.
  EXPECT_THROW(part.Clone(), CArchiveException);
  EXPECT_EQ(CCloningScope::GetCloning(), 0);
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);
}

}  // namespace
