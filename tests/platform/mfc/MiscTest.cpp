#include <gtest/gtest.h>

#include <climits>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Document.h"

namespace {

TEST(MulDivTest, RoundsHalfAwayFromZeroAndReportsFailure) {
  struct Case {
    int number, numerator, denominator, expected;
  };
  const Case cases[] = {
      {10, 1, 4, 3},
      {-10, 1, 4, -3},
      {10, -1, 4, -3},
      {-10, -1, -4, -3},
      {9, 1, 4, 2},
      {11, 1, 4, 3},
      {-11, 1, 4, -3},
      {5, 3, 2, 8},
      {12, 96, 72, 16},
      {7, 1, 0, -1},
      {0, 5, 0, -1},
      {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
      {INT_MIN, 1, 1, INT_MIN},
      {INT_MIN, -1, 1, -1},  // does not fit
      {INT_MAX, 2, 1, -1},   // does not fit
      {INT_MIN, INT_MIN, INT_MIN, INT_MIN},
      {1, 1, INT_MIN, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(MulDiv(c.number, c.numerator, c.denominator), c.expected)
        << c.number << " * " << c.numerator << " / " << c.denominator;
  }
}

class CountingDoc : public CDocument {
 public:
  void DeleteContents() override { ++m_deletes; }
  int m_deletes = 0;
};

TEST(DocumentTest, PathTitleAndModifiedFlag) {
  CountingDoc doc;
  EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CDocument)));
  EXPECT_EQ(CRuntimeClass::FromName("CDocument"), RUNTIME_CLASS(CDocument));
  EXPECT_FALSE(doc.IsModified());
  doc.SetPathName("/home/u/designs/amp.QSSCH");
  EXPECT_EQ(doc.GetPathName(), CString("/home/u/designs/amp.QSSCH"));
  EXPECT_EQ(doc.GetTitle(), CString("amp.QSSCH"));
  doc.SetTitle("Amplifier");
  EXPECT_EQ(doc.GetTitle(), CString("Amplifier"));
  doc.SetModifiedFlag();
  EXPECT_TRUE(doc.IsModified());
  EXPECT_TRUE(doc.OnNewDocument());
  EXPECT_EQ(doc.m_deletes, 1);
  EXPECT_FALSE(doc.IsModified());
  EXPECT_TRUE(doc.GetPathName().IsEmpty());
}

}  // namespace
