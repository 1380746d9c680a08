/*
 * Checks the text format of the settings store without any file: a tree of keys is turned into
 * text and parsed back, or hand-written text is parsed directly. The round trip has to return the
 * same names, types and bytes in the same order, and the same text when formatted again. The other
 * tests set how much a hand-edited file may vary and how damage is reported.
 */
#include <gtest/gtest.h>

#include "platform/registry/SettingsStore.h"
#include "platform/registry/WinReg.h"

namespace {

// Every byte must survive the text format: names and texts with the
// characters the format itself uses, Windows-1252 letters, control bytes,
// texts with inner NULs, other value types and empty data.
TEST(SettingsStoreFormat, AnyNameAndValueRoundTrips) {
  CRegNode root;
  // The key name holds the brackets, quotes and percent sign that mean something in the text, so
  // they must be escaped there and restored by the parser.
  CRegNode& key = root.AddChild("Software").AddChild("Odd ]name[ %41 \"q\" \xE9t\xE9\x01");
  key.AddChild("Empty key");
  key.SetValue("", REG_SZ, {'d', 0});
  key.SetValue("quote\" back\\ eq= \xFC", REG_SZ, {'a', '"', '\\', '\n', 0xE9, 0});
  // Texts that are not simply closed by one NUL must keep their exact bytes: this one has a NUL
  // inside, the next has none at all.
  key.SetValue("inner nul", REG_SZ, {'a', 0, 'b', 0});
  key.SetValue("no nul", REG_SZ, {'a', 'b'});
  key.SetValue("multi", REG_MULTI_SZ, {'a', 0, 'b', 0, 0});
  key.SetValue("empty binary", REG_BINARY, {});
  // Two bytes where this type normally has four. Data of a wrong length has to survive as it is,
  // without being padded.
  key.SetValue("short dword", REG_DWORD, {1, 2});
  key.SetValue("dword", REG_DWORD, {0x78, 0x56, 0x34, 0x12});
  key.SetValue("@", REG_SZ, {'x', 0});  // a value really named "@"
  key.SetValue("odd type", 0x12345, {9});

  const std::string text = CSettingsStore::Format(root);
  // The text may hold only printable ASCII and line feeds, so a byte such as 0xE9 has to be
  // written as an escape.
  for (unsigned char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << int(c);

  CRegNode back;
  std::string error;
  ASSERT_TRUE(CSettingsStore::Parse(text, back, &error)) << error << "\n" << text;
  // Formatting the parsed tree again must give the same text, or a file would change each time it
  // is loaded and saved.
  EXPECT_EQ(CSettingsStore::Format(back), text);
  const CRegNode* k = back.Child("Software")->Child("Odd ]name[ %41 \"q\" \xE9t\xE9\x01");
  ASSERT_NE(k, nullptr);
  EXPECT_NE(k->Child("Empty key"), nullptr);
  // The loop below compares by position, so the counts must agree first; it also means that values
  // keep the order they were set in.
  ASSERT_EQ(k->values.size(), key.values.size());
  for (size_t i = 0; i < key.values.size(); ++i) {
    EXPECT_EQ(k->values[i].name, key.values[i].name);
    EXPECT_EQ(k->values[i].type, key.values[i].type) << key.values[i].name;
    EXPECT_EQ(k->values[i].data, key.values[i].data) << key.values[i].name;
  }
}

TEST(SettingsStoreFormat, ToleratesCommentsBlankLinesAndCrLf) {
  const char* text =
      "; hand edited\r\n\r\n[Software\\A]\r\n; "
      "inside\r\n\"v\"=dword:0000000a\r\n\r\n[Software\\A\\B]\n";
  CRegNode root;
  std::string error;
  ASSERT_TRUE(CSettingsStore::Parse(text, root, &error)) << error;
  // Looked up in lower case although the text has capitals: key names are found without regard to
  // case.
  const CRegNode* a = root.Child("software")->Child("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->values.size(), 1u);
  // The digits are hexadecimal: 0000000a is 10, stored lowest byte first.
  EXPECT_EQ(a->values[0].data, (std::vector<BYTE>{10, 0, 0, 0}));
  EXPECT_NE(a->Child("B"), nullptr);
}

TEST(SettingsStoreFormat, DamageNamesTheLine) {
  CRegNode root;
  std::string error;
  EXPECT_FALSE(CSettingsStore::Parse("[A]\n\"x\"=dword:00000001\n\"y\"=nonsense\n", root, &error));
  EXPECT_EQ(error.rfind("line 3:", 0), 0u) << error;
}

}  // namespace
