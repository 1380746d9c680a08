/*
 * Copies objects through an archive and checks what arrives, then does the same for a font record.
 * The probe class notes what the archive tells it during a load, so the copy itself shows which
 * schema and document it was loaded with. Fonts are compared byte for byte, either straight from
 * the object or after a round trip through a memory file, and hand-written streams give the loader
 * input that the font tests' own store path does not produce.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/SerialFont.h"
#include "platform/qsgen/UndoableObject.h"

// A serial class that remembers what its last load saw.
class CCloneProbe : public CUndoableObject {
  DECLARE_SERIAL(CCloneProbe)

 public:
  // Both branches must keep the same order: the value first, then the base class's part.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring()) {
      ar << m_value;
    } else {
      // Read before SerializeClass below, which in MFC replaces the archive's current schema with
      // the one of the base class.
      m_schemaSeen = ar.GetObjectSchema();
      m_documentSeen = ar.m_pDocument;
      ar >> m_value;
    }
    ar.SerializeClass(RUNTIME_CLASS(CUndoableObject));
    CUndoableObject::Serialize(ar);
  }
  LONG m_value = 0;
  UINT m_schemaSeen = 0;
  CDocument* m_documentSeen = nullptr;
};
// The flag leaves a differing stored schema for Serialize to handle instead of failing the load.
// It is not part of the number the object sees, which is why the test expects plain 7.
IMPLEMENT_SERIAL(CCloneProbe, CUndoableObject, VERSIONABLE_SCHEMA | 7)

// Not serial: cannot be copied through an archive.
class CPlainProbe : public CObjectEx {};

namespace {

TEST(ObjectEx, CloneIsANewObjectOfTheClassThatSawItsSchema) {
  CCloneProbe original;
  original.m_value = 42;
  auto* fakeDocument = reinterpret_cast<CDocument*>(&original);  // only compared
  std::unique_ptr<CObjectEx> copy(original.Clone(fakeDocument));
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy.get(), &original);
  ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CCloneProbe)));
  auto* probe = static_cast<CCloneProbe*>(copy.get());
  EXPECT_EQ(probe->m_value, 42);
  EXPECT_EQ(probe->m_schemaSeen, 7u);
  EXPECT_EQ(probe->m_documentSeen, fakeDocument);
  // Only the loading branch writes this field, so a nonzero value would mean the original had been
  // read into.
  EXPECT_EQ(original.m_schemaSeen, 0u) << "the original is only stored";
}

TEST(ObjectEx, CloneOfAClassThatIsNotSerialIsRefused) {
  CPlainProbe plain;
  EXPECT_THROW(plain.Clone(), CNotSupportedException);
}

TEST(UndoableObject, DefaultsDoNothingButDestroyDeletes) {
  auto* object = new CUndoableObject;
  object->UndoAction(CUndoableObject::undoSwap, nullptr, nullptr, nullptr);
  std::unique_ptr<CObjectEx> copy(object->Clone());
  EXPECT_TRUE(copy->IsKindOf(RUNTIME_CLASS(CUndoableObject)));
  // Destroy deletes the object, so the raw pointer must not be used afterwards or held by an owner
  // that would delete it again.
  object->Destroy();  // LSan would report it otherwise
}

// Neighbouring fields get differing values where they can, such as underline 0 between italic 1
// and strike-out 1, so that a field lost or exchanged shows up. The structure starts zeroed and at
// most LF_FACESIZE - 1 characters are copied, which keeps a terminator after the face name.
LOGFONT Font(const char* face, LONG height, BYTE quality) {
  LOGFONT f{};
  f.lfHeight = height;
  f.lfWidth = 3;
  f.lfEscapement = 900;
  f.lfOrientation = -900;
  f.lfWeight = FW_BOLD;
  f.lfItalic = 1;
  f.lfUnderline = 0;
  f.lfStrikeOut = 1;
  f.lfCharSet = SYMBOL_CHARSET;
  f.lfOutPrecision = OUT_TT_PRECIS;
  f.lfClipPrecision = CLIP_LH_ANGLES;
  f.lfQuality = quality;
  f.lfPitchAndFamily = VARIABLE_PITCH | FF_SWISS;
  std::memcpy(f.lfFaceName, face, ::strnlen(face, LF_FACESIZE - 1));
  return f;
}

// The bytes behind the face name's terminator count too, so both structures must have the same
// filling there.
bool SameFont(const LOGFONT& a, const LOGFONT& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::unique_ptr<CSerialFont> RoundTrip(const CSerialFont& font) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar.WriteObject(&font);
    // Closing flushes the archive's buffer into the file; it has to happen before the file is
    // rewound and read.
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  return std::unique_ptr<CSerialFont>(
      static_cast<CSerialFont*>(ar.ReadObject(RUNTIME_CLASS(CSerialFont))));
}

TEST(SerialFont, StartsEmptyAndReadsBackTheFontItWasGiven) {
  CSerialFont font;
  LOGFONT out{};
  EXPECT_FALSE(font.HasFont());
  EXPECT_EQ(font.GetLogFont(&out), 0);
  const LOGFONT arial = Font("Arial", -56, PROOF_QUALITY);
  EXPECT_TRUE(font.CreateFontIndirect(&arial));
  ASSERT_NE(font.GetLogFont(&out), 0);
  EXPECT_TRUE(SameFont(out, arial));
  LOGFONT viaObject{};
  EXPECT_EQ(font.GetObject(sizeof viaObject, &viaObject), static_cast<int>(sizeof(LOGFONT)));
  EXPECT_TRUE(SameFont(viaObject, arial));
  // A null description also drops the font held so far, as the next check shows.
  EXPECT_FALSE(font.CreateFontIndirect(nullptr));
  EXPECT_FALSE(font.HasFont());
}

TEST(SerialFont, ArchivesEveryFieldAndTheEmptyState) {
  // The second font is all but blank yet must still count as present. The third name has 31
  // characters, the longest that fits with its terminator, and its height needs the high bits of a
  // LONG.
  const LOGFONT cases[] = {
      Font("Arial", -56, PROOF_QUALITY),
      Font("", 0, 0),
      Font("A face name of thirty-one chars", 1 << 30, DRAFT_QUALITY),
  };
  for (const LOGFONT& f : cases) {
    CSerialFont font;
    font.CreateFontIndirect(&f);
    auto copy = RoundTrip(font);
    LOGFONT out{};
    ASSERT_NE(copy->GetLogFont(&out), 0);
    EXPECT_TRUE(SameFont(out, f)) << f.lfFaceName;
  }
  CSerialFont empty;
  EXPECT_FALSE(RoundTrip(empty)->HasFont());
}

TEST(SerialFont, AFaceNameWithoutTerminatorIsCutNotOverrun) {
  LOGFONT f = Font("", 10, 0);
  std::memset(f.lfFaceName, 'x', LF_FACESIZE);
  CSerialFont font;
  font.CreateFontIndirect(&f);
  LOGFONT out{};
  font.GetLogFont(&out);
  EXPECT_EQ(std::strlen(out.lfFaceName), static_cast<size_t>(LF_FACESIZE - 1));
}

TEST(SerialFont, AStoredFaceNameTooLongForTheFontIsCut) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // Written field by field as the font stores itself: the presence mark, five LONGs, eight
    // BYTEs, then the name. The LONGs are 0 to 4, so the weight, the fifth, reads 4; the BYTEs are
    // 0 to 7, so pitch and family, the eighth, reads 7.
    ar << static_cast<BYTE>(1);
    for (int i = 0; i < 5; ++i) ar << static_cast<LONG>(i);
    for (int i = 0; i < 8; ++i) ar << static_cast<BYTE>(i);
    ar << CString(std::string(300, 'F'));
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CSerialFont font;
  font.Serialize(ar);
  LOGFONT out{};
  ASSERT_NE(font.GetLogFont(&out), 0);
  EXPECT_EQ(std::string(out.lfFaceName), std::string(LF_FACESIZE - 1, 'F'));
  EXPECT_EQ(out.lfWeight, 4);
  EXPECT_EQ(out.lfPitchAndFamily, 7);
}

TEST(SerialFont, ADamagedPresenceMarkIsRefused) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<BYTE>(9);
    ar.Close();
  }
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  CSerialFont font;
  EXPECT_THROW(font.Serialize(ar), CArchiveException);
}

}  // namespace
