#include <gtest/gtest.h>

#include "platform/mfc/String.h"
#include "resources/StringTable.h"

namespace {

struct KnownString {
  UINT id;
  const char* text;
};

// A sample across the table: backslashes kept as they are, line feeds,
// embedded quotes, doubled and trailing blanks.
const KnownString kKnown[] = {
    {57344, "Vorlant\\5.5"},
    {61543, "Attributes"},
    {425, "\nPardo\nPardo\nVorlant Files (.qssch)\n.QSSCH\nPardo.Document\nVorlant Document"},
    {102, "\\StringFileInfo\\040904b0\\"},
    {61458, "You are about to connect two nets with different names!\nContinue ?"},
    {59165, "The file : \" "},
    {61738,
     "Could not find the shape  selected for use with this menu item, select it in the tools | "
     "options property page named \"Default symbols\""},
    {61772,
     "WARNING : The following pins of \"sheet\" %s don't have a QS_NETNAME or QS_SHEETNETNAME "
     "attribute : \n"},
    {61773,
     "No pins where found in the sheets without a QS_NETNAME or QS_SHEETNETNAME attribute.\nCheck "
     "if you have added the appropriate pins to the (sub)sheets.  "},
};

TEST(StringTable, LoadStringGivesTheExactText) {
  // Installed when the library loaded: no explicit call here.
  for (const KnownString& k : kKnown) {
    CString s;
    EXPECT_TRUE(s.LoadString(k.id)) << k.id;
    EXPECT_STREQ(s.GetString(), k.text) << k.id;
  }
}

TEST(StringTable, UnknownNumbersFailCleanly) {
  // Neighbours of real entries, the ends of the range, and numbers the
  // program uses without a text of its own.
  const UINT unknown[] = {0, 1, 101, 426, 57343, 61442, 61706, 61775, 61778, 0xFFFFFFFFu};
  for (UINT id : unknown) {
    EXPECT_EQ(VlLookupString(id), nullptr) << id;
    CString s("left over");
    EXPECT_FALSE(s.LoadString(id)) << id;
    EXPECT_TRUE(s.IsEmpty()) << id;
  }
}

TEST(StringTable, ReinstallingKeepsTheTable) {
  VlInstallStringTable();
  VlInstallStringTable();
  CString s;
  ASSERT_TRUE(s.LoadString(61495));
  EXPECT_EQ(s, "Netlist warning");
}

}  // namespace
