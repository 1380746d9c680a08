/*
 * Checks settings access through CRegistry and the free function GetKeyValue, with keys and files
 * prepared by the fixture's helpers. Values written through the class are read back both through
 * it and through the raw registry calls, so key path and stored format are checked as well.
 * Defaults passed to the reads differ from the stored values, which tells a fallback from a hit.
 */
#include <gtest/gtest.h>

#include "platform/qsgen/Registry.h"
#include "tests/platform/registry/RegistryFixture.h"

namespace {

class QsgenRegistry : public RegistryFixture {};

const char* const kMakerKey = "Software\\Quorbit Systems\\";

TEST_F(QsgenRegistry, MakerKeyDirectoriesRoundTrip) {
  CRegistry reg(kMakerKey);
  EXPECT_EQ(reg.GetRootKey(), HKEY_CURRENT_USER);
  EXPECT_EQ(reg.ReadString("Directories", "Sheet path", "/prog/sch"), "/prog/sch");
  EXPECT_TRUE(reg.WriteString("Directories", "Sheet path", "/home/me/designs"));
  EXPECT_TRUE(reg.WriteString("Directories", "Library path", "/home/me/lib"));

  VlRegistryReload();
  EXPECT_EQ(reg.ReadString("Directories", "Sheet path", "/prog/sch"), "/home/me/designs");
  // The trailing backslash of the maker key does not make another key.
  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Directories", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  DWORD type = 0;
  // The stored text includes its terminating zero: 12 characters give 13 bytes.
  EXPECT_EQ(Query(key, "Library path", &type),
            (std::vector<BYTE>{'/', 'h', 'o', 'm', 'e', '/', 'm', 'e', '/', 'l', 'i', 'b', 0}));
  EXPECT_EQ(type, REG_SZ);
  RegCloseKey(key);

  EXPECT_TRUE(reg.WriteDword("Directories", "Count", 3));
  EXPECT_EQ(reg.ReadDword("Directories", "Count", 9), 3u);
  EXPECT_EQ(reg.ReadDword("Directories", "Sheet path", 9), 9u);  // not a number
  EXPECT_EQ(reg.ReadString("Directories", "Count", "t"), "t");   // not a text
  EXPECT_TRUE(reg.DeleteValue("Directories", "Count"));
  // The first delete removed the value, so a second one has nothing to delete and reports failure.
  EXPECT_FALSE(reg.DeleteValue("Directories", "Count"));
}

TEST_F(QsgenRegistry, UserFirstThenMachineAndMachineRefusesWrites) {
  WriteFile(m_machineFile,
            "[Software\\Quorbit Systems\\Directories]\n\"AddIns\"=\"/opt/addins\"\n");
  CRegistry user(kMakerKey);
  CRegistry machine(kMakerKey, HKEY_LOCAL_MACHINE);
  // How the preferences find the add-in folder.
  EXPECT_EQ(user.ReadString("Directories", "AddIns", ""), "");
  EXPECT_EQ(machine.ReadString("Directories", "AddIns", ""), "/opt/addins");
  EXPECT_TRUE(user.WriteString("Directories", "AddIns", "/home/me/addins"));
  // The refused write must leave the machine value as it was, while the user's value under the
  // same names stays separate.
  EXPECT_FALSE(machine.WriteString("Directories", "AddIns", "/home/me/addins"));
  EXPECT_EQ(machine.ReadString("Directories", "AddIns", ""), "/opt/addins");
  EXPECT_EQ(user.ReadString("Directories", "AddIns", ""), "/home/me/addins");
}

TEST_F(QsgenRegistry, GetKeyValueReadsASubKeysDefaultValue) {
  HKEY cls = Create(HKEY_CLASSES_ROOT, "CLSID\\{11111111-2222-3333-4444-555555555555}");
  HKEY server = Create(cls, "LocalServer32");
  // A null value name addresses the key's default value, which GetKeyValue reads when no name is
  // passed.
  SetText(server, nullptr, "/opt/vorlant/VlLibMgr");
  SetText(server, "Named", "n");
  RegCloseKey(server);

  CString value("stale");
  EXPECT_TRUE(GetKeyValue(cls, "LocalServer32", value));
  EXPECT_EQ(value, "/opt/vorlant/VlLibMgr");
  EXPECT_TRUE(GetKeyValue(cls, "LocalServer32", value, "Named"));
  EXPECT_EQ(value, "n");
  // The value still holds "n" from the read before, so finding it empty afterwards proves that a
  // failed lookup clears it.
  EXPECT_FALSE(GetKeyValue(cls, "InprocServer32", value));
  EXPECT_TRUE(value.IsEmpty());
  EXPECT_FALSE(GetKeyValue(cls, "LocalServer32", value, "Missing"));
  RegCloseKey(cls);
}

}  // namespace
