/*
 * Checks the profile calls, which name a section and an entry, against the registry they are built
 * on. SetUp chooses the application key, so section "Display" becomes a key below it, and some
 * tests look there with plain registry calls while others read back through the profile. Reads
 * take a default that differs from the stored value, so a silent fallback cannot pass for a hit.
 */
#include <gtest/gtest.h>

#include "platform/registry/Profile.h"
#include "tests/platform/registry/RegistryFixture.h"

namespace {

class Profile : public RegistryFixture {
 protected:
  void SetUp() override {
    // The base goes first: it points the store at the test's files before the application key is
    // chosen. TearDown undoes this in the reverse order.
    RegistryFixture::SetUp();
    VlSetRegistryKey("Quorbit Systems");
    // The backslash makes two key levels, as the full path opened in the first test shows.
    VlSetProfileName("Vorlant\\5.5");
  }
  void TearDown() override {
    VlSetRegistryKey(nullptr);
    VlSetProfileName(nullptr);
    RegistryFixture::TearDown();
  }
};

TEST_F(Profile, WritesLandUnderTheApplicationKey) {
  EXPECT_TRUE(VlWriteProfileInt("Display", "VisualGridSize", 50));
  EXPECT_TRUE(VlWriteProfileString("Display", "UnitName", "Inch"));
  // Holds a zero and a 255 to show that binary data is neither cut at a NUL nor changed by sign.
  const BYTE bars[] = {1, 2, 0, 255};
  EXPECT_TRUE(VlWriteProfileBinary("Toolbars", "Bar0", bars, sizeof bars));

  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Vorlant\\5.5\\Display", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0;
  // Integers are stored as four bytes, lowest first, and texts with their closing NUL: 50 becomes
  // 50, 0, 0, 0.
  EXPECT_EQ(Query(key, "VisualGridSize", &type), (std::vector<BYTE>{50, 0, 0, 0}));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Query(key, "UnitName", &type), (std::vector<BYTE>{'I', 'n', 'c', 'h', 0}));
  EXPECT_EQ(type, REG_SZ);
  RegCloseKey(key);

  // The values below must come from the file and not from memory.
  VlRegistryReload();
  EXPECT_EQ(VlGetProfileInt("Display", "VisualGridSize", 25), 50u);
  EXPECT_EQ(VlGetProfileString("Display", "UnitName", "Mil"), "Inch");
  std::vector<BYTE> back;
  EXPECT_TRUE(VlGetProfileBinary("Toolbars", "Bar0", back));
  EXPECT_EQ(back, std::vector<BYTE>(bars, bars + sizeof bars));
}

TEST_F(Profile, MissingOrMistypedValuesGiveTheDefault) {
  EXPECT_EQ(VlGetProfileInt("Nowhere", "X", 7), 7u);
  EXPECT_EQ(VlGetProfileString("Nowhere", "X", "dflt"), "dflt");
  EXPECT_EQ(VlGetProfileString("Nowhere", "X"), "");
  // Starts with a byte in it, to show that a failed read empties the vector instead of leaving old
  // data.
  std::vector<BYTE> data{1};
  EXPECT_FALSE(VlGetProfileBinary("Nowhere", "X", data));
  EXPECT_TRUE(data.empty());
  // Reading never creates the section.
  HKEY key = nullptr;
  // Even the top key is missing after four reads, so none of them made a key on the way.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);

  // A value of the wrong type counts as missing.
  VlWriteProfileString("Paths", "AutoSave", "1");
  VlWriteProfileInt("Paths", "Name", 3);
  // The text "1" is not converted to a number: a type mismatch gives the default, 9.
  EXPECT_EQ(VlGetProfileInt("Paths", "AutoSave", 9), 9u);
  EXPECT_EQ(VlGetProfileString("Paths", "Name", "n"), "n");
  EXPECT_FALSE(VlGetProfileBinary("Paths", "Name", data));
}

TEST_F(Profile, NegativeIntegersAndWindows1252TextsRoundTrip) {
  // The printer quality default is -4; texts keep their 8-bit bytes.
  VlWriteProfileInt("Printer", "PrintQuality", -4);
  // The literal is split because a hex escape takes in all hex digits that follow: joined up, the
  // 'c' would become part of \xFC.
  VlWriteProfileString("Printer", "VorlantDefaultPrinter",
                       "Dr\xFC"
                       "cker \xE9");
  VlRegistryReload();
  EXPECT_EQ(static_cast<int>(VlGetProfileInt("Printer", "PrintQuality", 0)), -4);
  EXPECT_EQ(VlGetProfileString("Printer", "VorlantDefaultPrinter"),
            "Dr\xFC"
            "cker \xE9");
}

TEST_F(Profile, NullEntryDeletesTheSectionAndNullValueTheEntry) {
  VlWriteProfileString("Window", "Placement", "1,2,3");
  VlWriteProfileString("Window", "Other", "x");
  // A null value removes one entry and leaves its neighbour, while a null entry name below removes
  // the whole section.
  EXPECT_TRUE(VlWriteProfileString("Window", "Placement", nullptr));
  EXPECT_EQ(VlGetProfileString("Window", "Placement", "gone"), "gone");
  EXPECT_EQ(VlGetProfileString("Window", "Other"), "x");
  EXPECT_TRUE(VlWriteProfileString("Window", nullptr, nullptr));
  EXPECT_EQ(VlGetProfileString("Window", "Other", "gone"), "gone");
  HKEY key = nullptr;
  // The key itself must be gone, not just emptied.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Vorlant\\5.5\\Window", 0,
                         KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(Profile, WithoutARegistryKeyNothingIsStored) {
  VlSetRegistryKey(nullptr);
  EXPECT_EQ(VlGetAppRegistryKey(), nullptr);
  // Without an application key, writes report failure and reads give the default. They do not fall
  // back to some other key.
  EXPECT_FALSE(VlWriteProfileInt("Display", "X", 1));
  EXPECT_FALSE(VlWriteProfileString("Display", "X", "y"));
  EXPECT_EQ(VlGetProfileInt("Display", "X", 5), 5u);
  // The refused writes must not even create the file.
  EXPECT_FALSE(std::filesystem::exists(m_userFile));
}

}  // namespace
