#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "TextFixture.h"
#include "model/AttribFontList.h"
#include "model/VlText.h"

namespace {

using AttribFontListTest = TextFixture;

TEST_F(AttribFontListTest, AcquireSharesAndLastReleaseDeletes) {
  CAttribFontList list;
  const LOGFONT font = TestFont(56);
  CSerialFont* first = list.AcquireFont(font);
  CSerialFont* second = list.AcquireFont(font);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, second);
  EXPECT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetUseCount(first), 2);

  list.ReleaseFont(first);
  EXPECT_EQ(list.GetUseCount(first), 1);
  list.ReleaseFont(first);
  EXPECT_EQ(list.GetCount(), 0);
  list.ReleaseFont(first);  // no entry holds it any more: nothing happens
  list.ReleaseFont(nullptr);
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AttribFontListTest, EntryFixesPrecisionAndQuality) {
  CAttribFontList list;
  LOGFONT font = TestFont(40);
  font.lfOutPrecision = OUT_TT_PRECIS;
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = 0;
  const int id = list.AddFont(font);
  LOGFONT back{};
  ASSERT_TRUE(list.GetLogFont(0, back));
  EXPECT_EQ(back.lfOutPrecision, OUT_DEFAULT_PRECIS);
  EXPECT_EQ(back.lfClipPrecision, CLIP_LH_ANGLES);
  EXPECT_EQ(back.lfQuality, PROOF_QUALITY);
  // The very LOGFONT given no longer matches what the entry reads back.
  EXPECT_EQ(list.FindFontId(font), CAttribFontList::kNoId);
  EXPECT_EQ(list.FindFontId(back), id);
  EXPECT_EQ(list.GetUseCount(list.GetFontById(id)), 0);
}

TEST_F(AttribFontListTest, SetFontOrsClipPrecisionAndKeepsTheRest) {
  CAttribFontInfo entry(TestFont(40));
  LOGFONT font = TestFont(80);
  font.lfClipPrecision = CLIP_STROKE_PRECIS;
  font.lfQuality = 0;
  font.lfOutPrecision = OUT_TT_PRECIS;
  CSerialFont* object = entry.GetFont();
  entry.SetFont(font);
  EXPECT_EQ(entry.GetFont(), object);
  LOGFONT back{};
  ASSERT_TRUE(object->GetLogFont(&back));
  EXPECT_EQ(back.lfHeight, 80);
  EXPECT_EQ(back.lfClipPrecision, CLIP_STROKE_PRECIS | CLIP_LH_ANGLES);
  EXPECT_EQ(back.lfQuality, 0);
  EXPECT_EQ(back.lfOutPrecision, OUT_TT_PRECIS);
}

TEST_F(AttribFontListTest, IdsAreLowestFree) {
  CAttribFontList list;
  EXPECT_EQ(list.GetFreeId(), 0);
  CSerialFont* a = list.AcquireFont(TestFont(10));
  CSerialFont* b = list.AcquireFont(TestFont(20));
  CSerialFont* c = list.AcquireFont(TestFont(30));
  EXPECT_EQ(list.GetFontId(a), 0);
  EXPECT_EQ(list.GetFontId(b), 1);
  EXPECT_EQ(list.GetFontId(c), 2);
  list.ReleaseFont(b);
  EXPECT_EQ(list.GetFreeId(), 1);
  list.ReleaseFont(a);
  EXPECT_EQ(list.GetFreeId(), 0);
  CSerialFont* d = list.AcquireFont(TestFont(40));
  EXPECT_EQ(list.GetFontId(d), 0);
  EXPECT_EQ(list.GetFontId(nullptr), CAttribFontList::kNoId);
}

TEST_F(AttribFontListTest, LookupsAndRefCounts) {
  CAttribFontList list;
  const int id = list.AddFont(TestFont(10));
  CSerialFont* font = list.GetFontById(id);
  EXPECT_EQ(list.FindEntryById(id), list.FindEntryByFont(font));
  EXPECT_EQ(list.AddRefById(id)->GetUseCount(), 1);
  EXPECT_EQ(list.AddRefByFont(font)->GetUseCount(), 2);
  EXPECT_EQ(list.AddRefById(99), nullptr);
  EXPECT_EQ(list.DropRef(font)->GetUseCount(), 1);
  list.DropRef(font);
  EXPECT_EQ(list.DropRef(font)->GetUseCount(), 0);  // never below 0
  EXPECT_EQ(list.GetFontById(99), nullptr);
  LOGFONT buffer{};
  EXPECT_FALSE(list.GetLogFont(list.GetCount(), buffer));
  EXPECT_FALSE(list.GetLogFont(-1, buffer));
}

TEST_F(AttribFontListTest, ReplaceFontKeepsEntriesAndObjects) {
  CAttribFontList list;
  CSerialFont* small = list.AcquireFont(TestFont(10));
  CSerialFont* large = list.AcquireFont(TestFont(90));
  LOGFONT oldFont{};
  ASSERT_TRUE(small->GetLogFont(&oldFont));

  // Equal descriptions: nothing changes.
  list.ReplaceFont(oldFont, oldFont);
  LOGFONT back{};
  small->GetLogFont(&back);
  EXPECT_TRUE(IsEqualLogFont(back, oldFont));

  const LOGFONT newFont = TestFont(33, "Courier New");
  list.ReplaceFont(oldFont, newFont);
  EXPECT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list.GetFontId(small), 0);
  EXPECT_EQ(list.GetUseCount(small), 1);
  small->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, 33);
  EXPECT_STREQ(back.lfFaceName, "Courier New");
  large->GetLogFont(&back);
  EXPECT_EQ(back.lfHeight, 90);
}

TEST_F(AttribFontListTest, EqualityComparesEveryField) {
  const LOGFONT base = TestFont(56);
  EXPECT_TRUE(IsEqualLogFont(base, base));
  LOGFONT changed[14];
  for (LOGFONT& f : changed) f = base;
  changed[0].lfHeight++;
  changed[1].lfWidth++;
  changed[2].lfEscapement++;
  changed[3].lfOrientation++;
  changed[4].lfWeight++;
  changed[5].lfItalic++;
  changed[6].lfUnderline++;
  changed[7].lfStrikeOut++;
  changed[8].lfCharSet++;
  changed[9].lfOutPrecision++;
  changed[10].lfClipPrecision++;
  changed[11].lfQuality++;
  changed[12].lfPitchAndFamily++;
  changed[13].lfFaceName[0] = 'a';  // case counts
  for (const LOGFONT& f : changed) EXPECT_FALSE(IsEqualLogFont(base, f));
}

TEST_F(AttribFontListTest, EqualityEndsAtTheFaceNamesTerminator) {
  const LOGFONT base = TestFont(56);
  const struct {
    const char* name;
    void (*change)(LOGFONT&);
    bool equal;
  } cases[] = {
      {"other bytes after the terminator",
       [](LOGFONT& f) { std::memset(f.lfFaceName + std::strlen(f.lfFaceName) + 1, 'x', 3); }, true},
      {"a longer face with the same start",
       [](LOGFONT& f) { std::strcat(f.lfFaceName, " Bold"); }, false},
      {"a shorter face", [](LOGFONT& f) { f.lfFaceName[std::strlen(f.lfFaceName) - 1] = '\0'; },
       false},
      {"the last byte of a full face",
       [](LOGFONT& f) {
         std::memset(f.lfFaceName, 'F', LF_FACESIZE);
       },
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LOGFONT changed = base;
    c.change(changed);
    EXPECT_EQ(IsEqualLogFont(base, changed) != FALSE, c.equal);
    EXPECT_EQ(IsEqualLogFont(changed, base) != FALSE, c.equal);
  }
  // Two full faces, no terminator in either: all 32 bytes count.
  LOGFONT full = base, other = base;
  std::memset(full.lfFaceName, 'F', LF_FACESIZE);
  std::memset(other.lfFaceName, 'F', LF_FACESIZE);
  EXPECT_TRUE(IsEqualLogFont(full, other));
  other.lfFaceName[LF_FACESIZE - 1] = 'G';
  EXPECT_FALSE(IsEqualLogFont(full, other));
  // The same face with other bytes after it, and a number apart.
  LOGFONT padded = base;
  padded.lfFaceName[LF_FACESIZE - 1] = 'z';
  padded.lfWeight++;
  EXPECT_FALSE(IsEqualLogFont(base, padded));
}

// Counts written with the list can exceed the texts that come with it:
// after loading, each entry counts exactly the texts read.
TEST_F(AttribFontListTest, UseCountsAreRecountedAfterLoading) {
  // The document's built-in texts hold uses of their own; their entries are
  // written with those counts, but none of those texts is.
  const FontUses baseline = UsesOf(Fonts());
  std::vector<BYTE> bytes;
  int written = 0;
  {
    CVlText a, b, c;
    c.SetFont(TestFont(120));
    // A text of the undo history that is not saved holds a use too.
    auto unsaved = std::make_unique<CVlText>();
    unsaved->SetFont(TestFont(300));
    ASSERT_EQ(a.GetFontObject(), b.GetFontObject());
    ASSERT_EQ(baseline.count(c.GetFontObject()), 0u);
    ASSERT_EQ(baseline.count(unsaved->GetFontObject()), 0u);
    ASSERT_EQ(UsesOf(Fonts()), WithUses(baseline, {a.GetFontObject(), b.GetFontObject(),
                                                   c.GetFontObject(), unsaved->GetFontObject()}));
    written = Fonts().GetCount();
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    Fonts().Serialize(ar);
    ar << &a << &b << &c;
    ar.Close();
    bytes = file.Data();
  }
  EXPECT_EQ(UsesOf(Fonts()), baseline);

  CPardoDoc loaded;
  CActiveDocumentScope current(&loaded);
  // As a file is read: the new design's own objects go first.
  loaded.ClearDesign();
  CAttribFontList& list = loaded.GetAttribFontList();
  ASSERT_EQ(list.GetCount(), 0);
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  list.Serialize(ar);
  EXPECT_EQ(list.GetCount(), written);
  for (int i = 0; i < list.GetCount(); ++i) EXPECT_EQ(list.GetEntry(i)->GetUseCount(), 0) << i;
  std::unique_ptr<CVlText> texts[3];
  for (auto& text : texts) text.reset(static_cast<CVlText*>(ar.ReadObject(RUNTIME_CLASS(CVlText))));
  // The texts use the list's own objects.
  EXPECT_NE(list.FindEntryByFont(texts[0]->GetFontObject()), nullptr);
  EXPECT_EQ(texts[0]->GetFontObject(), texts[1]->GetFontObject());
  EXPECT_EQ(list.GetUseCount(texts[0]->GetFontObject()), 2);
  EXPECT_EQ(list.GetUseCount(texts[2]->GetFontObject()), 1);
  list.FinishLoading();
  // The history's font went with it, and so did those of texts not written.
  EXPECT_EQ(UsesOf(list),
            (FontUses{{texts[0]->GetFontObject(), 2}, {texts[2]->GetFontObject(), 1}}));

  for (auto& text : texts) text.reset();
  EXPECT_EQ(list.GetCount(), 0);
}

TEST_F(AttribFontListTest, DamagedEntriesAreArchiveErrors) {
  // An entry whose font slot holds another class, or null.
  auto entryWith = [](const CObject* font) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar.WriteCount(1);
    ar.WriteClass(RUNTIME_CLASS(CAttribFontInfo));
    ar.WriteObject(font);
    ar << static_cast<LONG>(1) << static_cast<LONG>(0);
    ar.Close();
    return file.Data();
  };
  CAttribFontList other;
  for (const CObject* font :
       {static_cast<const CObject*>(&other), static_cast<const CObject*>(nullptr)}) {
    const std::vector<BYTE> bytes = entryWith(font);
    CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CAttribFontList list;
    EXPECT_THROW(list.Serialize(ar), CArchiveException);
  }
}

TEST_F(AttribFontListTest, ListRoundTripKeepsIdsAndFonts) {
  CAttribFontList list;
  list.AcquireFont(TestFont(10));
  list.AcquireFont(TestFont(20));
  list.ReleaseFont(list.GetFontById(0));  // ids 1 only
  list.AcquireFont(TestFont(30));         // takes id 0 again
  auto copy = RoundTrip(list);
  ASSERT_EQ(copy->GetCount(), list.GetCount());
  for (int i = 0; i < list.GetCount(); ++i) {
    LOGFONT a{}, b{};
    ASSERT_TRUE(list.GetLogFont(i, a));
    ASSERT_TRUE(copy->GetLogFont(i, b));
    EXPECT_TRUE(IsEqualLogFont(a, b));
    EXPECT_EQ(list.GetEntry(i)->GetId(), copy->GetEntry(i)->GetId());
  }
}

}  // namespace

// A text's font is the chosen one with the fixed precision and quality; it
// is counted on the entry AcquireFont of that font would count, wherever
// the list holds it and whatever bytes follow the face name.
TEST_F(AttribFontListTest, TextFontCountsOnTheEntryAcquireWouldCount) {
  auto asText = [](LOGFONT font) {
    font.lfOutPrecision = OUT_DEFAULT_PRECIS;
    font.lfClipPrecision = CLIP_LH_ANGLES;
    font.lfQuality = PROOF_QUALITY;
    return font;
  };
  LOGFONT oddPrecision = TestFont(56);
  oddPrecision.lfOutPrecision = OUT_TT_PRECIS;
  oddPrecision.lfClipPrecision = CLIP_STROKE_PRECIS;
  oddPrecision.lfQuality = 0;
  LOGFONT trailing = asText(TestFont(56));
  trailing.lfFaceName[LF_FACESIZE - 1] = 'x';  // past the terminator
  struct Case {
    const char* name;
    std::vector<LOGFONT> entries;  // the list before, in order
    LOGFONT chosen;
    int entry;  // the entry counted; the list's count for a new one
    bool trailingFirst = false;  // the first entry holds `trailing` itself
  };
  const Case cases[] = {
      {"an empty list", {}, TestFont(56), 0},
      {"the first entry", {TestFont(56), TestFont(20)}, TestFont(56), 0},
      {"a later entry", {TestFont(20), TestFont(56)}, TestFont(56), 1},
      {"other precision and quality chosen", {TestFont(56)}, oddPrecision, 0},
      {"other bytes past the face name", {TestFont(56)}, TestFont(56), 0, true},
      {"no entry of the font", {TestFont(20)}, TestFont(56), 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CAttribFontList list;
    for (const LOGFONT& font : c.entries) list.AddFont(font);
    if (c.trailingFirst) {
      // AddFont makes its own copy: the entry's font object gets the bytes.
      list.GetEntry(0)->GetFont()->DeleteObject();
      list.GetEntry(0)->GetFont()->CreateFontIndirect(&trailing);
    }
    CSerialFont* font = list.AcquireTextFont(c.chosen);
    ASSERT_NE(font, nullptr);
    ASSERT_LT(c.entry, list.GetCount());
    EXPECT_EQ(font, list.GetEntry(c.entry)->GetFont());
    EXPECT_EQ(list.GetUseCount(font), 1);
    const int before = static_cast<int>(c.entries.size());
    EXPECT_EQ(list.GetCount(), c.entry == before ? before + 1 : before);
    LOGFONT back{};
    ASSERT_TRUE(font->GetLogFont(&back));
    EXPECT_TRUE(IsEqualLogFont(back, asText(c.chosen)));
    // The same entry AcquireFont counts, the text's font made first.
    EXPECT_EQ(list.AcquireFont(asText(c.chosen)), font);
    EXPECT_EQ(list.GetUseCount(font), 2);
  }
}
