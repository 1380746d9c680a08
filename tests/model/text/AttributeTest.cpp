/*
 * Checks attributes, which pair a keyword with a value, in their drawn form CVlAttribute and
 * undrawn form CStringAttribute, together with CSchemaAttributePart, which owns a list of them. An
 * attribute added to an owner is copied, or merged into the entry with the same keyword, and
 * lookups then go by keyword or kind. Keywords are held in upper case, while a value's case
 * depends on its keyword and on whether it has been through a save, a load or a clone. Other tests
 * cover the property page, macros, strings shared from outside, and damaged streams.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TextFixture.h"
#include "app/settings/TraceLog.h"
#include "model/CloningScope.h"
#include "model/SchemaAttributePart.h"
#include "model/StringAttribute.h"
#include "model/VlAttribute.h"
#include "model/VlAttributeList.h"
#include "platform/gdi/DC.h"
#include "platform/ui/PropertySheet.h"

namespace {

using AttributeTest = TextFixture;

// The value goes in before the keyword so that setting the keyword can act on it: with
// "QS_NETNAME", "clk" becomes "CLK".
std::unique_ptr<CVlAttribute> MakeAttribute(const char* keyword, const char* value) {
  auto attribute = std::make_unique<CVlAttribute>();
  attribute->SetText(value);
  attribute->SetKeyword(keyword);
  return attribute;
}

// An owner that knows two macros of its own, as pins and parts do.
class MacroOwner : public CSchemaAttributePart {
 protected:
  BOOL ExpandMacro(const CString& keyword, CString& value) const override {
    if (keyword.Compare("QS_PINNUM") == 0) {
      value = "14";
      return TRUE;
    }
    if (keyword.Compare("QS_REFDES") == 0) {
      value = "U3.B";
      return TRUE;
    }
    // FALSE means the macro is not one of the owner's own, which leaves it to the attributes:
    // "QS_VALUE" is expanded that way in the macro test.
    return FALSE;
  }
};

TEST_F(AttributeTest, KeywordKinds) {
  struct Case {
    const char* keyword;
    SHORT kind;
  };
  // The kinds are written as numbers, not constants, so renumbering a constant fails here. Both
  // classes must give the same kind for the same keyword.
  const Case cases[] = {
      {"QS_NETNAME", 4},
      {"QS_DEVICE", 5},
      {"QS_PKGTYPE", 6},
      {"QS_VALUE", 7},
      {"QS_ADDIN_LBUTTONDOWN", 8},
      {"QS_ADDIN_LBUTTONUP", 9},
      {"QS_ADDIN_LBUTTONDBLCLK", 10},
      {"QS_ADDIN_RBUTTONDOWN", 11},
      {"QS_ADDIN_RBUTTONUP", 12},
      {"QS_ADDIN_RBUTTONDBLCLK", 13},
      {"QS_ADDIN_MBUTTONDOWN", 14},
      {"QS_ADDIN_MBUTTONUP", 15},
      {"QS_ADDIN_MBUTTONDBLCLK", 16},
      {"QS_SHEETNETNAME", 17},
      {"QS_SHEETNAME", 18},
      {"TOLERANCE", 3},
      {"qs_netname", 3},  // the kind follows the keyword as typed
      {"", 3},
  };
  for (const Case& c : cases) {
    CVlAttribute attribute;
    attribute.SetKeyword(c.keyword);
    EXPECT_EQ(attribute.GetTextType(), c.kind) << c.keyword;
    CStringAttribute plain;
    plain.SetKeyword(c.keyword);
    EXPECT_EQ(plain.m_kind, c.kind) << c.keyword;
  }
  CVlAttribute fresh;
  EXPECT_EQ(fresh.GetTextType(), QS_TEXT_USER);
  EXPECT_EQ(fresh.GetType(), QS_TYPE_ATTRIBUTE);
  // An undrawn attribute starts at kind 2, unlike the drawn one, which starts at QS_TEXT_USER.
  // Setting a keyword outside the known set, even an empty one, moves it to 3.
  EXPECT_EQ(CStringAttribute().m_kind, 2);
}

TEST_F(AttributeTest, SettingKeywordsAndValues) {
  auto net = MakeAttribute("QS_NETNAME", "clk");
  EXPECT_STREQ(net->GetText(), "CLK");
  auto typed = MakeAttribute("qs_netname", "clk");
  EXPECT_EQ(typed->GetTextType(), QS_TEXT_USER);
  EXPECT_STREQ(typed->GetText(), "clk");
  EXPECT_STREQ(typed->GetKeyword(), "QS_NETNAME");  // held as a file gives it back

  CVlAttribute device;
  device.SetText("ab");
  // The kind is passed in instead of being worked out from the keyword, so lower-case "qs_device"
  // still gets QS_DEVICE. That kind leaves the value "ab" alone.
  device.SetKeywordAndType("qs_device", QS_DEVICE);
  EXPECT_STREQ(device.GetKeyword(), "QS_DEVICE");
  EXPECT_STREQ(device.GetText(), "ab");
  // The kind decides the value's case here, not the keyword: "sheetnet" is no known keyword, yet
  // QS_SHEETNETNAME turns "ab" into "AB".
  device.SetKeywordAndType("sheetnet", QS_SHEETNETNAME);
  EXPECT_STREQ(device.GetText(), "AB");
  EXPECT_EQ(device.GetTextType(), QS_SHEETNETNAME);

  CStringAttribute plain;
  plain.m_value = "mixed";
  plain.SetKeyword("qs_netname");
  EXPECT_STREQ(plain.m_value, "mixed");  // the undrawn form keeps its value
  // With the kind given as QS_NETNAME the undrawn form does upper-case its value, although the
  // keyword "n" says nothing about nets.
  plain.SetKeywordAndType("n", QS_NETNAME);
  EXPECT_STREQ(plain.m_value, "MIXED");
}

// A keyword typed in lower case finds the same attribute before and after
// a save and reload.
TEST_F(AttributeTest, KeywordCaseAcrossSaveAndReload) {
  CSchemaAttributePart owner;
  // The temporary attribute dies at the end of this statement, which works because the owner
  // stores a copy.
  owner.AddAttribute(MakeAttribute("tolerance", "5%").get());
  owner.AddAttribute(MakeAttribute("Tolerance", "1%").get());  // the same keyword
  ASSERT_EQ(owner.GetAttributeCount(), 1);
  for (const char* key : {"tolerance", "TOLERANCE", "ToLeRaNcE"}) {
    ASSERT_NE(owner.FindAttribute(key), nullptr) << key;
    EXPECT_STREQ(owner.FindAttribute(key)->GetText(), "1%");
  }

  auto loaded = RoundTrip(owner);
  ASSERT_EQ(loaded->GetAttributeCount(), 1);
  for (const char* key : {"tolerance", "TOLERANCE"}) {
    const CVlAttribute* found = loaded->FindAttribute(key);
    ASSERT_NE(found, nullptr) << key;
    EXPECT_STREQ(found->GetText(), "1%");
    EXPECT_EQ(found->GetTextType(), QS_TEXT_USER);
    // The owner link has to be set again on loading and must name the new object, since the old
    // owner's address means nothing to it.
    EXPECT_EQ(found->GetOwner(), loaded.get());
  }
  EXPECT_TRUE(loaded->AttributesEqual(owner));
  loaded->RemoveAttributes("tolerance");
  EXPECT_EQ(loaded->GetAttributeCount(), 0);
}

TEST_F(AttributeTest, ValueCaseOnLoading) {
  struct Case {
    const char* keyword;
    const char* value;
    const char* loaded;
  };
  const Case cases[] = {
      {"QS_VALUE", "10k", "10k"},
      {"qs_value", "4u7", "4u7"},  // the same keyword once upper-cased
      {"QS_DEVICE", "lm358", "LM358"},
      {"note", "abc", "ABC"},
  };
  // The keyword is upper-cased first and the value's case is decided from the result. That is why
  // "qs_value" keeps "4u7" while "note" turns "abc" into "ABC".
  for (const Case& c : cases) {
    auto attribute = MakeAttribute(c.keyword, c.value);
    EXPECT_STREQ(RoundTrip(*attribute)->GetText(), c.loaded) << c.keyword;
    CStringAttribute plain;
    plain.m_value = c.value;
    plain.SetKeyword(c.keyword);
    auto back = RoundTrip(plain);
    EXPECT_STREQ(back->m_value, c.loaded) << c.keyword;
    EXPECT_STREQ(back->m_keyword, CString(c.keyword).MakeUpper());
    // The kind comes back as it was saved and is not worked out again: "qs_value" was given the
    // user kind, and keeps it although its keyword now reads "QS_VALUE".
    EXPECT_EQ(back->m_kind, plain.m_kind);
  }
}

// The read keeps a value's case for "QS_VALUE" alone: the keyword is told
// as Compare tells it, up to its first zero.
TEST_F(AttributeTest, ValueKeywordAsCompareTellsIt) {
  // The two strings with a zero inside are built with explicit lengths, 10 and 9, because
  // conversion from a plain literal would stop at the zero and lose the tail.
  const struct {
    const char* name;
    std::string keyword;
    bool value;
  } cases[] = {
      {"the keyword", "QS_VALUE", true},
      {"a zero right after it", std::string("QS_VALUE\0X", 10), true},
      {"a zero inside it", std::string("QS_VAL\0UE", 9), false},
      {"one letter short", "QS_VALU", false},
      {"one letter more", "QS_VALUES", false},
      {"lower case", "qs_value", false},
      {"another keyword", "QS_DEVICE", false},
      {"empty", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CString keyword(c.keyword);
    EXPECT_EQ(CVlAttribute::IsValueKeyword(keyword), c.value);
    // Ties the predicate to Compare itself, so the two cannot drift apart on any of these
    // keywords.
    EXPECT_EQ(CVlAttribute::IsValueKeyword(keyword),
              keyword.Compare(CVlAttribute::kValueKeyword) == 0);
  }
}

// An undrawn attribute after the first of the stream takes its kind and
// its base's tags in one look; read from a file on disk every field comes
// on its own. Both give the same keywords, values and kinds.
TEST_F(AttributeTest, UndrawnAttributesReadInOneLookAreTheOnesReadFieldByField) {
  const struct {
    const char* keyword;
    const char* value;
    SHORT kind;
    const char* keywordRead;
    const char* valueRead;
  } cases[] = {
      {"QS_DEVICE", "lm358", QS_DEVICE, "QS_DEVICE", "LM358"},
      {"qs_value", "4k7", QS_VALUE, "QS_VALUE", "4k7"},
      {"note", "hot", QS_TEXT_USER, "NOTE", "HOT"},
      {"", "", -1, "", ""},
  };
  std::vector<std::unique_ptr<CStringAttribute>> made;
  std::vector<const CStringAttribute*> stored;
  // The rows are stored twice because the first object of a stream is read differently from those
  // after it. In the second round every row, including the first, sits behind another object of
  // its class.
  for (int round = 0; round < 2; ++round)
    for (const auto& c : cases) {
      made.push_back(std::make_unique<CStringAttribute>());
      // The fields are set directly to keep the setters from changing them: "qs_value" stays
      // lower-case in memory and the empty row can carry the kind -1.
      made.back()->m_keyword = c.keyword;
      made.back()->m_value = c.value;
      made.back()->m_kind = c.kind;
      stored.push_back(made.back().get());
    }
  const std::vector<BYTE> bytes = StoreAll(stored);
  // The last argument chooses the source: false reads from memory, where the short cut can apply,
  // and true reads from a file on disk, field by field.
  const auto inPlace = LoadAll<CStringAttribute>(bytes, stored.size(), false);
  const auto byField = LoadAll<CStringAttribute>(bytes, stored.size(), true);
  ASSERT_EQ(inPlace.size(), stored.size());
  ASSERT_EQ(byField.size(), stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    // Maps a stored object back to its row: with four rows, object 5 is row 1 of the second round.
    const auto& c = cases[i % std::size(cases)];
    SCOPED_TRACE(std::string(c.keyword) + (i < std::size(cases) ? ", first" : ", second"));
    for (const auto* read : {inPlace[i].get(), byField[i].get()}) {
      EXPECT_STREQ(read->m_keyword, c.keywordRead);
      EXPECT_STREQ(read->m_value, c.valueRead);
      EXPECT_EQ(read->m_kind, c.kind);
    }
    // Storing both results again compares everything the class writes, beyond the three fields
    // checked above.
    EXPECT_EQ(Store(*inPlace[i]), Store(*byField[i]));
  }
}

TEST_F(AttributeTest, Differences) {
  struct Case {
    const char* keywordA;
    const char* valueA;
    const char* keywordB;
    const char* valueB;
    bool different;
  };
  // Case in a value counts under "QS_VALUE" alone, so "10k" and "10K" differ while "lm358" and
  // "LM358" do not. A different keyword is a difference even when the values agree.
  const Case cases[] = {
      {"QS_VALUE", "10k", "QS_VALUE", "10K", true},
      {"QS_DEVICE", "lm358", "QS_DEVICE", "LM358", false},
      {"A", "x", "B", "x", true},
      {"A", "x", "A", "x", false},
  };
  for (const Case& c : cases) {
    auto a = MakeAttribute(c.keywordA, c.valueA);
    auto b = MakeAttribute(c.keywordB, c.valueB);
    EXPECT_EQ(a->IsDifferent(b.get()) != 0, c.different) << c.keywordA << c.valueA;
  }
}

TEST_F(AttributeTest, ShownString) {
  struct Case {
    BYTE display;
    const char* keyword;
    bool hiddenShown;
    const char* shown;
  };
  // Mode 0 shows nothing, 1 the value and 2 the keyword with the value. Asking for hidden text
  // overrides the mode and gives the full form, and an empty keyword drops the equals sign as
  // well. The stored value ends in two backslashes, which are drawn as one.
  const Case cases[] = {
      {0, "K", false, ""},     {1, "K", false, "V\\"},  {2, "K", false, "K=V\\"},
      {0, "K", true, "K=V\\"}, {1, "K", true, "K=V\\"}, {1, "", true, "V\\"},
      {2, "", false, "V\\"},
  };
  for (const Case& c : cases) {
    CVlAttribute attribute;
    attribute.SetKeyword(c.keyword);
    attribute.SetText("V\\\\");
    attribute.SetDisplayMode(c.display);
    CString shown;
    attribute.BuildOverline(nullptr, shown, nullptr, c.hiddenShown);
    EXPECT_STREQ(shown, c.shown) << int(c.display) << c.keyword << c.hiddenShown;
  }
}

TEST_F(AttributeTest, MergeByKeyword) {
  CSchemaAttributePart owner;
  auto value = MakeAttribute("QS_VALUE", "10k");
  CVlText* stored = owner.AddAttribute(value.get());
  EXPECT_NE(stored, value.get());  // a copy; the caller keeps its own
  EXPECT_EQ(stored->GetOwner(), &owner);

  auto update = MakeAttribute("QS_VALUE", "22k");
  update->SetPosition(50, 60);
  // Adding a known keyword returns the object already stored, so pointers to it stay valid. It
  // takes over the new position as well as the new value.
  EXPECT_EQ(owner.AddAttribute(update.get()), stored);
  EXPECT_EQ(owner.GetAttributeCount(), 1);
  EXPECT_STREQ(stored->GetText(), "22k");
  EXPECT_EQ(stored->GetAnchor(), CPoint(50, 60));

  // Without a keyword there is nothing to merge by, so each addition makes a new entry: one
  // QS_VALUE, two unnamed attributes and two plain texts give 5.
  auto unnamed = MakeAttribute("", "free");
  owner.AddAttribute(unnamed.get());
  owner.AddAttribute(unnamed.get());
  CVlText text;
  text.SetText("plain");
  owner.AddAttribute(&text);
  owner.AddAttribute(&text);
  EXPECT_EQ(owner.GetAttributeCount(), 5);
  EXPECT_EQ(owner.GetAttribute(4)->GetType(), QS_TYPE_TEXT);
  EXPECT_EQ(owner.GetAttribute(5), nullptr);
  EXPECT_EQ(owner.GetAttribute(-1), nullptr);
  // An index outside the list is ignored; with 5 entries, 5 is the first one past the end.
  owner.RemoveAttributeAt(-1);
  owner.RemoveAttributeAt(5);
  EXPECT_EQ(owner.GetAttributeCount(), 5);
  EXPECT_TRUE(owner.RemoveAttribute(owner.GetAttribute(4)));
  // Removal goes by object, not by content. The owner holds copies of this text, so the caller's
  // own object is not in the list.
  EXPECT_FALSE(owner.RemoveAttribute(&text));
  EXPECT_EQ(owner.GetAttributeCount(), 4);
}

// Fills an owner through its attribute page, which takes any list as it is
// (duplicate keywords too).
void FillThroughPage(CSchemaAttributePart& owner, const std::vector<const CVlText*>& elements) {
  owner.AddPropertyPages(nullptr, nullptr, 0, 0);
  CVlAttributeList* page = owner.GetAttributePage();
  // The page opens filled with copies of the owner's present attributes, so it is emptied first to
  // leave exactly the given elements.
  page->ClearList();
  for (const CVlText* element : elements) page->AddAttribute(*element);
  // Applying drops elements with an empty value and upper-cases most values, so callers pass
  // values that neither step changes, such as digits.
  owner.ApplyPropertyPages();
  owner.ClosePropertyPages();
}

TEST_F(AttributeTest, FindSearchesFromBothEnds) {
  struct Case {
    std::vector<const char*> keywords;  // the value of each is its index
    const char* wanted;
    const char* found;  // value of the match; null: none
  };
  // The search alternates between the ends: index 0, the last, 1, the last but one, and so on.
  // This shows only with duplicate keywords: in "X A A Y Z" it visits 0, 4 and then 1, so the
  // first "A" wins, while in "X Y A B A" index 4 comes before 2.
  const Case cases[] = {
      {{"A", "B", "C", "A"}, "A", "0"},
      {{"X", "A", "B", "A"}, "a", "3"},  // 0, 3 before 1
      {{"X", "A", "A", "Y", "Z"}, "A", "1"},
      {{"X", "Y", "A", "B", "A"}, "A", "4"},
      {{"X", "A", "Y"}, "A", "1"},
      {{"X"}, "X", "0"},
      {{}, "A", nullptr},
      {{"X", "Y"}, "A", nullptr},
  };
  for (const Case& c : cases) {
    std::vector<std::unique_ptr<CVlAttribute>> made;
    std::vector<const CVlText*> elements;
    // The first vector owns the attributes and the second lends plain pointers to the helper, so
    // both must live until the page has been applied.
    for (size_t i = 0; i < c.keywords.size(); ++i) {
      CString index;
      index.Format("%zu", i);
      made.push_back(MakeAttribute(c.keywords[i], index));
      elements.push_back(made.back().get());
    }
    CSchemaAttributePart owner;
    FillThroughPage(owner, elements);
    // Confirms that applying dropped or merged nothing; otherwise the indexes used as values would
    // no longer match the positions.
    ASSERT_EQ(owner.GetAttributeCount(), static_cast<int>(c.keywords.size()));
    const CVlAttribute* found = owner.FindAttribute(c.wanted);
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found->GetText(), c.found);
    }
  }
}

// A keyword is found as it reads up to its first NUL, whether the held
// one or the one asked for carries a NUL, a longer tail or a shorter name.
TEST_F(AttributeTest, FindTellsKeywordsUpToTheirFirstNul) {
  using namespace std::string_literals;
  // The s suffix keeps the NUL and the tail after it as part of the string, where a plain literal
  // would end at the NUL.
  const struct {
    const char* name;
    std::vector<std::string> keywords;  // the value of each is its index
    std::string wanted;
    const char* found;  // value of the match; null: none
  } cases[] = {
      {"the same", {"QS_VALUE"}, "QS_VALUE", "0"},
      {"held with a tail after a NUL", {"QS_VALUE\0X"s}, "QS_VALUE", "0"},
      {"held shorter", {"QS_VAL"}, "QS_VALUE", nullptr},
      {"held longer", {"QS_VALUEX"}, "QS_VALUE", nullptr},
      {"held with a NUL before the end of the name", {"QS_\0VALUE"s}, "QS_VALUE", nullptr},
      {"asked with a NUL, held with another tail", {"AB\0C"s}, "AB\0D"s, "0"},
      {"asked with a NUL, held without", {"X", "AB"}, "AB\0D"s, "1"},
      {"asked with a NUL, held longer", {"ABC"}, "AB\0"s, nullptr},
      {"asked in lower case", {"X", "Q\0Z"s, "Y"}, "q", "1"},
      {"the empty keyword asked", {"X", "\0X"s}, "", "1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::unique_ptr<CVlAttribute>> made;
    std::vector<const CVlText*> elements;
    for (size_t i = 0; i < c.keywords.size(); ++i) {
      CString index;
      index.Format("%zu", i);
      // The keyword is set in a second step because the helper takes a C string and would cut it
      // at the first NUL.
      made.push_back(MakeAttribute("", index));
      made.back()->SetKeywordAndType(CString(c.keywords[i]), QS_TEXT_USER);
      elements.push_back(made.back().get());
    }
    CSchemaAttributePart owner;
    FillThroughPage(owner, elements);
    ASSERT_EQ(owner.GetAttributeCount(), static_cast<int>(c.keywords.size()));
    // Checks that each keyword is held whole, tail included. Had it been cut on the way in, the
    // NUL cases would pass without testing anything.
    for (size_t i = 0; i < c.keywords.size(); ++i)
      ASSERT_EQ(static_cast<const CVlAttribute*>(owner.GetAttribute(static_cast<int>(i)))
                    ->GetKeyword().str(),
                c.keywords[i]);
    const CVlAttribute* found = owner.FindAttribute(CString(c.wanted));
    if (c.found == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_STREQ(found->GetText(), c.found);
    }
  }
}

TEST_F(AttributeTest, FindByKindAndTextsAreSkipped) {
  CVlText plain;
  // This plain text reads like a keyword on purpose: a lookup for "QS_DEVICE" by kind must pass
  // over it and reach the real attribute.
  plain.SetText("QS_DEVICE");
  auto user1 = MakeAttribute("ONE", "1");
  auto device = MakeAttribute("QS_DEVICE", "LM358");
  auto user2 = MakeAttribute("TWO", "2");
  CSchemaAttributePart owner;
  FillThroughPage(owner, {&plain, user1.get(), device.get(), user2.get()});
  EXPECT_STREQ(owner.FindAttributeByType(QS_TEXT_USER)->GetText(), "2");  // 0, 3 first
  EXPECT_STREQ(owner.FindAttributeByType(QS_DEVICE)->GetText(), "LM358");
  EXPECT_EQ(owner.FindAttributeByType(QS_TEXT_PLAIN), nullptr);  // texts have no kind here
  // A plain text does not count as an attribute with an empty keyword, so the empty lookup finds
  // nothing here.
  EXPECT_EQ(owner.FindAttribute(""), nullptr);
}

TEST_F(AttributeTest, ApplyingThePageDropsEmptyValues) {
  CSchemaAttributePart owner;
  owner.AddAttribute(MakeAttribute("A", "1").get());
  owner.AddAttribute(MakeAttribute("B", "2").get());
  CPropertySheet sheet;
  owner.AddPropertyPages(&sheet, nullptr, 120, 340);
  CVlAttributeList* page = owner.GetAttributePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(sheet.GetPageCount(), 1);
  EXPECT_EQ(sheet.GetActivePage(), page);
  EXPECT_EQ(page->m_x, 120);
  EXPECT_EQ(page->m_y, 340);
  ASSERT_EQ(page->GetCount(), 2);
  EXPECT_NE(page->GetAttributeAt(0), owner.GetAttribute(0));  // working copies
  page->GetAttributeAt(0)->SetText("");
  page->GetAttributeAt(1)->SetText("changed");
  EXPECT_STREQ(owner.GetAttribute(1)->GetText(), "2");  // nothing until applied
  // Applying replaces the owner's list with the page's. "A" was emptied and is dropped, so one of
  // the two attributes remains, and pointers to the old entries must not be kept.
  EXPECT_TRUE(owner.ApplyPropertyPages());
  ASSERT_EQ(owner.GetAttributeCount(), 1);
  // The page hands back clones, read as from a file: upper-cased values.
  EXPECT_STREQ(owner.FindAttribute("B")->GetText(), "CHANGED");
  EXPECT_EQ(owner.GetAttribute(0)->GetOwner(), &owner);

  // A kept page is emptied and refilled when asked again.
  owner.AddPropertyPages(&sheet, nullptr, 0, 0);
  EXPECT_EQ(owner.GetAttributePage(), page);
  EXPECT_EQ(page->GetCount(), 1);
  // Closing takes the page off the sheet as well, and the page pointer must not be used
  // afterwards.
  owner.ClosePropertyPages();
  EXPECT_EQ(owner.GetAttributePage(), nullptr);
  EXPECT_EQ(sheet.GetPageCount(), 0);
  EXPECT_STREQ(owner.GetPropertiesCaption(), "Properties");
}

TEST_F(AttributeTest, Macros) {
  // The clock is fixed so that the date and time macros have a known result; 13:05:09 also shows
  // that minutes and seconds are padded to two digits.
  CTime::SetClockForTesting(CTime(2024, 2, 29, 13, 5, 9).GetTime());
  MacroOwner owner;
  owner.AddAttribute(MakeAttribute("QS_VALUE", "10k").get());
  owner.AddAttribute(MakeAttribute("note", "hot").get());
  struct Case {
    const char* text;
    const char* expanded;
  };
  // A macro sits between two markers of a backslash and an at sign. An unknown or empty name
  // expands to nothing, while a marker without its partner leaves the text as it was.
  const Case cases[] = {
      {"Made \\@QS_DATE\\@.", "Made 29-Feb-2024."},
      {"\\@QS_TIME\\@", "13:05:09"},
      {"R=\\@QS_VALUE\\@ (\\@note\\@)", "R=10k (hot)"},
      {"pin \\@QS_PINNUM\\@ of \\@QS_REFDES\\@", "pin 14 of U3.B"},
      {"\\@MISSING\\@", ""},
      {"open \\@QS_VALUE", "open \\@QS_VALUE"},
      {"no macro", "no macro"},
      {"\\@\\@", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(owner.ExpandText(c.text), c.expanded) << c.text;

  // A text owned by the object shows the expansion.
  CVlText* text = owner.GetAttribute(owner.GetAttributeCount() - 1);
  auto shown = MakeAttribute("", "v=\\@QS_VALUE\\@");
  text = owner.AddAttribute(shown.get());
  CString string;
  // The text asks its owner to expand the macro while it builds the shown string; its stored value
  // still holds the macro.
  text->BuildOverline(nullptr, string, nullptr, FALSE);
  EXPECT_STREQ(string, "v=10k");

  // The value goes to the attribute named by the first macro in the text, so "note" keeps "hot".
  // An unknown name or an unclosed macro changes nothing and returns FALSE.
  EXPECT_TRUE(owner.SetMacroValue("x \\@QS_VALUE\\@ \\@note\\@", "47k"));
  EXPECT_STREQ(owner.FindAttribute("QS_VALUE")->GetText(), "47k");
  EXPECT_STREQ(owner.FindAttribute("note")->GetText(), "hot");
  EXPECT_FALSE(owner.SetMacroValue("\\@MISSING\\@", "1"));
  EXPECT_FALSE(owner.SetMacroValue("\\@QS_VALUE", "1"));
}

TEST_F(AttributeTest, SameAttributesAndReplaceValue) {
  CSchemaAttributePart a, b;
  a.AddAttribute(MakeAttribute("A", "1").get());
  a.AddAttribute(MakeAttribute("B", "2").get());
  b.AddAttribute(MakeAttribute("B", "2").get());
  b.AddAttribute(MakeAttribute("A", "1").get());
  // The same pairs in another order count as the same set here, so this suits comparing content,
  // while AttributesEqual compares position by position.
  EXPECT_TRUE(a.SameAttributes(&b));
  EXPECT_FALSE(a.AttributesEqual(b));  // the order counts here
  EXPECT_FALSE(a.SameAttributes(nullptr));

  CVlText text;
  text.SetText("1");
  a.AddAttribute(&text);
  EXPECT_FALSE(a.SameAttributes(&b));
  // An empty keyword aims at plain texts, so the text "1" becomes "9" while attribute "A", which
  // also holds "1", is left alone.
  a.ReplaceAttributeValue("", "1", "9");  // plain texts only
  EXPECT_STREQ(a.GetAttribute(2)->GetText(), "9");
  EXPECT_STREQ(a.FindAttribute("A")->GetText(), "1");
  a.ReplaceAttributeValue("a", "1", "7");
  EXPECT_STREQ(a.FindAttribute("A")->GetText(), "7");
  // The old value has to match before anything is replaced: "B" holds "2", not "nope", and stays.
  a.ReplaceAttributeValue("B", "nope", "8");
  EXPECT_STREQ(a.FindAttribute("B")->GetText(), "2");

  CSchemaAttributePart c;
  c.CopyAttributesFrom(a);
  EXPECT_TRUE(c.AttributesEqual(a));
  EXPECT_EQ(c.GetAttribute(0)->GetOwner(), &c);
}

TEST_F(AttributeTest, FreeAttributeKeywords) {
  auto k = MakeAttribute("K", "1");
  auto k1 = MakeAttribute("K", "2");
  k1->SetKeyword("K-1");
  auto other = MakeAttribute("L", "3");
  CVlText text;
  text.SetText("K");
  auto placed = MakeAttribute("K", "new");
  struct Case {
    std::vector<const CSchemaPart*> objects;
    const char* keyword;
  };
  // The first free name is taken, counting from 1: with "K" and "K-1" in use the result is "K-2",
  // in whatever order they are listed. A plain text reading "K" takes no name, and the attribute
  // does not collide with itself.
  const Case cases[] = {
      {{}, "K"},
      {{other.get(), &text}, "K"},
      {{k.get()}, "K-1"},
      {{k.get(), k1.get()}, "K-2"},
      {{k1.get(), k.get(), other.get()}, "K-2"},
      // Put back by undo while the store still lists it: not renamed.
      {{placed.get(), other.get()}, "K"},
      {{placed.get(), k.get()}, "K-1"},
  };
  for (const Case& c : cases) EXPECT_STREQ(placed->FreeKeywordAmong(c.objects), c.keyword);
  // An empty keyword may occur many times, so it gets no number.
  auto empty = MakeAttribute("", "x");
  auto emptyToo = MakeAttribute("", "y");
  EXPECT_STREQ(empty->FreeKeywordAmong({emptyToo.get()}), "");
}

TEST_F(AttributeTest, DescriptionMatchesTheText) {
  auto attribute = MakeAttribute("QS_VALUE", "10k");
  attribute->SetPosition(300, 400);
  CVlText text;
  text.SetPosition(300, 400);
  // The trace log is shared by the whole program, so its origin is saved and put back at the end.
  // Positions are described relative to it: (300, 400) less (100, 100) gives (200, 300).
  const CPoint saved = GetTraceLog()->GetOrigin();
  GetTraceLog()->SetOrigin(CPoint(100, 100));
  EXPECT_STREQ(attribute->GetDescription(),
               "Attribute -> Pos : (200, 300), Rot : 0, Align : 6, Value :QS_VALUE=10k");
  EXPECT_STREQ(text.GetDescription(), "Text -> Pos : (200, 300), Rot : 0, Align : 6, Value :");
  GetTraceLog()->SetOrigin(saved);
}

TEST_F(AttributeTest, SharedKeywordAndValue) {
  CString keyword = "SHARED";
  CString value = "v";
  {
    CVlAttribute attribute;
    attribute.AttachKeyword(&keyword);
    attribute.AttachValue(&value);
    EXPECT_FALSE(attribute.OwnsKeyword());
    EXPECT_FALSE(attribute.OwnsValue());
    // While a string is shared, writing through the attribute changes the caller's string
    // directly.
    attribute.SetText("w");
    EXPECT_STREQ(value, "w");
    // Null ends the sharing and gives the attribute an empty string of its own; it does not copy
    // the shared text.
    attribute.AttachKeyword(nullptr);
    EXPECT_TRUE(attribute.OwnsKeyword());
    EXPECT_STREQ(attribute.GetKeyword(), "");
  }
  EXPECT_STREQ(keyword, "SHARED");  // a shared string is not the attribute's to delete
}

// A value or keyword goes from its own string to a shared one and back in
// any order: each step shows the string it names, an own string let go is
// freed (the sanitizer's leak check sees one that is not), a shared one is
// never touched by the attribute's end, and a copy owns what it shows.
TEST_F(AttributeTest, StringsGoBetweenOwnAndSharedInAnyOrder) {
  // The order matters: subtracting first from first or second gives the index 0 or 1 into the
  // shared strings.
  enum Target { own, first, second, itsOwnRoom };
  struct Case {
    const char* name;
    std::vector<Target> steps;  // the value and the keyword alike
  };
  const Case cases[] = {
      {"shared, then own again", {first, own}},
      {"shared, then another shared", {first, second}},
      {"own twice", {own, own}},
      {"its own room given", {itsOwnRoom, first, own, itsOwnRoom}},
      {"back and forth", {first, own, second, own, first}},
      {"ends shared", {second}},
  };
  // A short text could sit inside the string object itself; one this long takes heap memory, so
  // the leak check can notice an own string that is not freed.
  const CString longText = "A VALUE LONG ENOUGH TO LIVE OUTSIDE THE STRING ITSELF";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CString values[2] = {"V1", "V2"};
    CString keywords[2] = {"K1", "K2"};
    {
      CVlAttribute attribute;
      for (Target target : c.steps) {
        // Filled only while owned, because the same call on a shared string would overwrite the
        // caller's values that later steps compare with.
        if (attribute.OwnsValue()) attribute.SetText(longText);
        if (attribute.OwnsKeyword()) attribute.SetKeywordAndType(longText, QS_TEXT_USER);
        switch (target) {
          case own:
            attribute.AttachValue(nullptr);
            attribute.AttachKeyword(nullptr);
            break;
          case first:
          case second:
            attribute.AttachValue(&values[target - first]);
            attribute.AttachKeyword(&keywords[target - first]);
            break;
          case itsOwnRoom:
            ASSERT_TRUE(attribute.OwnsValue());
            // Hands the attribute its own string. It has to notice this, keep owning the string
            // and show it empty, instead of treating it as shared.
            attribute.AttachValue(const_cast<CString*>(&attribute.GetText()));
            attribute.AttachKeyword(const_cast<CString*>(&attribute.GetKeyword()));
            break;
        }
        const bool shared = target == first || target == second;
        EXPECT_EQ(attribute.OwnsValue(), shared ? FALSE : TRUE);
        EXPECT_EQ(attribute.OwnsKeyword(), shared ? FALSE : TRUE);
        // For a step that ends with an own string this compares with the first shared value and
        // must find a different object.
        EXPECT_EQ(&attribute.GetText() == &values[target == second ? 1 : 0], shared);
        EXPECT_STREQ(attribute.GetText(), shared ? values[target - first].GetString() : "");
        EXPECT_STREQ(attribute.GetKeyword(), shared ? keywords[target - first].GetString() : "");
      }
      // If the last step left the value shared, this writes "shown" into the caller's string. That
      // is why the check after the scope looks at the keywords alone.
      attribute.SetText("shown");
      std::unique_ptr<CSchemaPart> copy(attribute.Duplicate());
      auto* duplicate = static_cast<CVlAttribute*>(copy.get());
      EXPECT_TRUE(duplicate->OwnsValue());
      EXPECT_TRUE(duplicate->OwnsKeyword());
      EXPECT_STREQ(duplicate->GetText(), "shown");
      EXPECT_STREQ(duplicate->GetKeyword(), attribute.GetKeyword());
      // Loading may upper-case the value to "SHOWN". The two still count as not different, since
      // the keyword is not "QS_VALUE".
      auto loaded = RoundTrip(attribute);
      EXPECT_TRUE(loaded->OwnsValue());
      EXPECT_FALSE(loaded->IsDifferent(&attribute));
    }
    // The attribute's end left the shared strings as they were.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(keywords[i].GetLength(), 2);
  }
}

TEST_F(AttributeTest, EveryClassRoundTripsAndEqualsItsClone) {
  auto attribute = MakeAttribute("QS_VALUE", "4u7");
  attribute->SetPosition(10, 20);
  attribute->SetDisplayMode(CVlAttribute::displayKeywordAndValue);
  attribute->SetColor(0xFF);
  {
    auto loaded = RoundTrip(*attribute);
    EXPECT_TRUE(loaded->IsEqual(*attribute));
    EXPECT_FALSE(loaded->IsDifferent(attribute.get()));
    std::unique_ptr<CSchemaPart> clone(attribute->Clone());
    EXPECT_FALSE(clone->IsDifferent(attribute.get()));
    EXPECT_STREQ(static_cast<CVlAttribute*>(clone.get())->GetKeyword(), "QS_VALUE");
  }

  CStringAttribute plain;
  plain.m_value = "V";
  plain.SetKeyword("QS_DEVICE");
  // Both ways of copying must give an object of the same class, so the result is tested by its
  // dynamic type before the fields are read.
  for (CSchemaPart* made : {plain.Clone(), plain.Duplicate()}) {
    std::unique_ptr<CSchemaPart> copy(made);
    auto* back = dynamic_cast<CStringAttribute*>(copy.get());
    ASSERT_NE(back, nullptr);
    EXPECT_STREQ(back->m_value, "V");
    EXPECT_STREQ(back->m_keyword, "QS_DEVICE");
    EXPECT_EQ(back->m_kind, QS_DEVICE);
  }

  CSchemaAttributePart owner;
  owner.AddAttribute(attribute.get());
  CVlText text;
  text.SetText("T");
  owner.AddAttribute(&text);
  std::unique_ptr<CSchemaPart> clone(owner.Clone());
  auto* copy = dynamic_cast<CSchemaAttributePart*>(clone.get());
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(copy->AttributesEqual(owner));
  // The copied text has to name the copy as its owner; a link to the source would dangle once the
  // source is gone.
  EXPECT_EQ(copy->GetAttribute(1)->GetOwner(), copy);
  // Cloning must leave none of its temporary objects behind once it is done.
  EXPECT_EQ(CCloningScope::GetTempObjectCount(), 0);
}

TEST_F(AttributeTest, SwapExchangesKeywords) {
  auto a = MakeAttribute("A", "1");
  auto b = MakeAttribute("B", "2");
  // The two objects trade their contents and stay where they are, so pointers to either remain
  // valid.
  a->SwapContents(b.get(), nullptr);
  EXPECT_STREQ(a->GetKeyword(), "B");
  EXPECT_STREQ(a->GetText(), "2");
  EXPECT_STREQ(b->GetKeyword(), "A");
  EXPECT_STREQ(b->GetText(), "1");
}

TEST_F(AttributeTest, DamagedListsAreArchiveErrors) {
  // An element that is not a text.
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // This class can be stored like any other but is not a text, so a list that holds it must be
    // refused on reading and not cast blindly.
    CStringAttribute notAText;
    ar.WriteCount(1);
    ar.WriteObject(&notAText);
    // Closing flushes the archive into the memory file; its bytes are read right after.
    ar.Close();
  }
  CMemFile in(file.Data().data(), static_cast<UINT>(file.Data().size()));
  CArchive ar(&in, CArchive::load);
  CSchemaAttributePart owner;
  EXPECT_THROW(owner.Serialize(ar), CArchiveException);
}

}  // namespace

namespace {

// Every single-byte damage of a stored attributed object either loads or
// is refused with an archive or file error; nothing leaks, nothing crashes,
// and the font list's counts stay those of the live texts.
TEST_F(AttributeTest, DamagedBytesAreRefusedCleanly) {
  CSchemaAttributePart owner;
  auto attribute = std::make_unique<CVlAttribute>();
  attribute->SetKeyword("QS_VALUE");
  attribute->SetText("10k");
  owner.AddAttribute(attribute.get());
  CVlText text;
  text.SetText("\\^T\\^");
  owner.AddAttribute(&text);
  const std::vector<BYTE> bytes = Store(owner);
  // The count is taken while the owner and the text are alive; both outlive the loop, so any
  // difference at the end comes from the damaged loads.
  const int uses = Fonts().GetUseCount(text.GetFontObject());

  for (size_t i = 0; i < bytes.size(); ++i) {
    // Zero and 0xFF try the extremes and may happen to equal the original byte. The exclusive or
    // with 0x55 gives a different byte every time.
    for (BYTE value : {BYTE(0x00), BYTE(0xFF), BYTE(bytes[i] ^ 0x55)}) {
      std::vector<BYTE> damaged = bytes;
      damaged[i] = value;
      try {
        auto loaded = Load<CSchemaAttributePart>(damaged);
        if (loaded) {
          // A damaged object that does load must still keep its alignments within range, 8 being
          // the highest allowed.
          for (int j = 0; j < loaded->GetAttributeCount(); ++j)
            EXPECT_LE(loaded->GetAttribute(j)->GetAlignment(), 8);
        }
      } catch (const CException&) {
      }
    }
  }
  // Lets the font list settle after the many loads before its count is compared with the one taken
  // at the start.
  Fonts().FinishLoading();
  EXPECT_EQ(Fonts().GetUseCount(text.GetFontObject()), uses);
}

}  // namespace
