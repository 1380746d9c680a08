// The library's drawing objects: which family each answers for, and what a
// copy and an archive keep.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"
#include "platform/qsdraw/BBoxNC.h"
#include "platform/registry/Profile.h"
#include "platform/vllib/LibAttribute.h"
#include "platform/vllib/LibPin.h"
#include "platform/vllib/LibText.h"
#include "platform/vllib/VlLibDll.h"

namespace {

TEST(LibObjects, EachKindAnswersForItsOwnCodeAndThePlainOneBelow) {
  // The unique_ptr makes a Case move-only, which is why the table is filled with push_back and not
  // from an initializer list.
  struct Case {
    const char* name;
    std::unique_ptr<CDrawObject> object;
    std::vector<int> answersFor;  // of the codes 8, 9, 10, 12, 13, 14
  };
  std::vector<Case> cases;
  cases.push_back({"pin", std::make_unique<CPin>(), {8}});
  cases.push_back({"text", std::make_unique<CText>(), {9}});
  cases.push_back({"attribute", std::make_unique<CAttribute>(), {10}});
  cases.push_back({"library pin", std::make_unique<CLibPin>(), {8, 12}});
  cases.push_back({"library text", std::make_unique<CLibText>(), {9, 13}});
  // An attribute is no text: pin attributes keep their kind.
  cases.push_back({"library attribute", std::make_unique<CLibAttribute>(), {10, 14}});
  // An empty list means the object must answer FALSE for all six codes.
  cases.push_back({"bounding box", std::make_unique<CBBoxNC>(), {}});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int code : {8, 9, 10, 12, 13, 14}) {
      const bool expected =
          std::find(c.answersFor.begin(), c.answersFor.end(), code) != c.answersFor.end();
      // The BOOL is first reduced to true or false, so any nonzero answer counts as yes.
      EXPECT_EQ(c.object->IsObjectType(code, 0) != FALSE, expected) << code;
    }
  }
}

TEST(LibObjects, ATextKeepsItsAnchorWhateverItsAlignment) {
  CLibText text;
  text.AddPoint(40, 60);
  text.SetAlignment(8);
  text.SetBBoxSize(100, 30);
  // The point given is the one already stored, so the text must still have one point afterwards
  // and not a second one.
  text.CalculateAlignmentPoint(CPoint(40, 60));
  ASSERT_EQ(text.GetPointCount(), 1);
  EXPECT_EQ(text.GetPoint(0), CDrawPoint(40, 60));
  // With no point yet, the given position has to become point 0.
  CLibText empty;
  empty.CalculateAlignmentPoint(CPoint(5, 7));
  EXPECT_EQ(empty.GetPoint(0), CDrawPoint(5, 7));
}

TEST(LibObjects, APinCopyAndItsArchiveKeepNumbersAndAttributesAndMoveThem) {
  CLibPin pin;
  pin.AddPoint(0, 25);
  pin.SetStyle(0x0C);
  pin.SetOrientation(2);
  CLibText number;
  number.AddPoint(-10, 30);
  number.SetText("1");
  pin.SetNumber(number);
  pin.SetPartCount(2);
  // Numbers are indexed from 0, so index 1 is the second of two parts; index 2, read at the end of
  // the test, lies past them and gives an empty string.
  pin.SetNumberString(1, "4");
  CLibAttribute name;
  name.AddPoint(5, 25);
  name.SetKeyword("QS_PINNAME");
  name.SetText("A");
  pin.AddAttribute(&name);

  std::unique_ptr<CDrawObject> copy(pin.Clone());
  EXPECT_TRUE(copy->IsEqual(pin));
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&pin);
    // Closing flushes the archive's buffer into the file, which has to happen before the file is
    // rewound and read.
    ar.Close();
  }
  file.SeekToBegin();
  CArchive in(&file, CArchive::load);
  // ReadObject creates a new object that the caller owns, and the class passed in makes it reject
  // another type, which the static_cast below relies on.
  std::unique_ptr<CObject> read(in.ReadObject(RUNTIME_CLASS(CLibPin)));
  ASSERT_NE(read, nullptr);
  EXPECT_TRUE(static_cast<CLibPin*>(read.get())->IsEqual(pin));

  // Moving comes last because it changes the pin the copies were compared with. The offset (100,
  // 50) must reach the parts too: the pin goes from (0, 25) to (100, 75), its number from (-10,
  // 30) to (90, 80) and its attribute from (5, 25) to (105, 75).
  pin.TransformObject(CPoint(100, 50), CPoint(0, 0), 0);
  EXPECT_EQ(pin.GetPoint(0), CDrawPoint(100, 75));
  EXPECT_EQ(pin.GetNumber()->GetPoint(0), CDrawPoint(90, 80));
  EXPECT_EQ(pin.GetAttribute(0)->GetPoint(0), CDrawPoint(105, 75));
  EXPECT_EQ(pin.GetNumberString(1), "4");
  EXPECT_EQ(pin.GetNumberString(2), "");
}

TEST(LibFolders, TheLibraryPathSettingWinsOverTheUserFolder) {
  // These two calls choose where the profile settings live, so they come before the first write.
  VlSetRegistryKey("Vorlant Tests");
  VlSetProfileName("LibFolders");
  ASSERT_TRUE(VlWriteProfileString("Directories", "Library path", "/srv/libraries/"));
  EXPECT_EQ(VlLibDll_GetLibraryPath("/nowhere/Library"), "/srv/libraries/");
  // A null value removes the entry, so the next call has to fall back to the user folder.
  VlWriteProfileString("Directories", "Library path", nullptr);
  const CString user = VlLibDll_GetLibraryPath("/nowhere/Library");
  EXPECT_NE(user, "/srv/libraries/");
  // The length is tested first so that an empty path fails the check and is not indexed at -1.
  EXPECT_TRUE(user.GetLength() > 0 && user[user.GetLength() - 1] == '/');
}

}  // namespace
