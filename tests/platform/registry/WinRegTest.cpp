/*
 * Tests the registry calls on top of a text file: error codes, buffer sizes and handle rules as
 * Windows callers expect them, and what reaches the disk. Most tests create a key through the
 * fixture, change it and look again through a new handle; where lasting storage matters,
 * VlRegistryReload comes in between and leaves the file as the only source. The user's store is
 * written, the machine's is only read. Later tests hand the store damaged files, a path it cannot
 * write to, and batches that delay the writing.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/registry/WinReg.h"
#include "tests/platform/registry/RegistryFixture.h"

namespace {

using Bytes = std::vector<BYTE>;

// Stored texts include their NUL, so it belongs to the expected bytes too.
Bytes TextBytes(const char* s) {
  return Bytes(s, s + std::strlen(s) + 1);
}

class WinReg : public RegistryFixture {};

TEST_F(WinReg, ValuesSurviveAReloadFromDisk) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Vorlant\\5.5\\Display");
  ASSERT_EQ(SetText(key, "UnitName", "Mil"), ERROR_SUCCESS);
  ASSERT_EQ(SetDword(key, "VisualGridSize", 25), ERROR_SUCCESS);
  const Bytes blob = {0x00, 0xFF, 0x10, 0x5C, 0x22};
  ASSERT_EQ(RegSetValueEx(key, "Bars", 0, REG_BINARY, blob.data(), 5), ERROR_SUCCESS);
  // A null name means the key's default value; it is read back below with an empty name, which
  // stands for the same value.
  ASSERT_EQ(SetText(key, nullptr, "default"), ERROR_SUCCESS);
  RegCloseKey(key);

  // Nothing but the file carries the values into a fresh store.
  VlRegistryReload();
  // The old handle was closed before the reload, so the key is opened anew and the variable
  // reused.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Vorlant\\5.5\\Display", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = 0;
  EXPECT_EQ(Query(key, "UnitName", &type), TextBytes("Mil"));
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(Query(key, "VisualGridSize", &type), (Bytes{25, 0, 0, 0}));
  EXPECT_EQ(type, REG_DWORD);
  EXPECT_EQ(Query(key, "Bars", &type), blob);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_EQ(Query(key, "", &type), TextBytes("default"));
  RegCloseKey(key);

  // The file is the readable text format.
  const std::string text = ReadFile(m_userFile);
  EXPECT_NE(text.find("[Software\\Quorbit Systems\\Vorlant\\5.5\\Display]\n"), std::string::npos);
  EXPECT_NE(text.find("\"UnitName\"=\"Mil\"\n"), std::string::npos);
  // 25 is 19 in hexadecimal, written with eight digits.
  EXPECT_NE(text.find("\"VisualGridSize\"=dword:00000019\n"), std::string::npos);
  EXPECT_NE(text.find("\"Bars\"=hex:00,ff,10,5c,22\n"), std::string::npos);
  EXPECT_TRUE(Warnings().empty());
  // No temporary file is left beside the store.
  int files = 0;
  // The folder was made by the store itself, so a file other than the store would be a leftover of
  // saving.
  for (const auto& e : std::filesystem::directory_iterator(m_userFile.parent_path())) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(WinReg, NamesCompareWithoutCaseButKeepTheirSpelling) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Directories");
  // The first spelling counts: the write under another casing below replaces the data but not the
  // name.
  ASSERT_EQ(SetText(key, "Sheet path", "/designs"), ERROR_SUCCESS);
  RegCloseKey(key);

  // A trailing backslash (the maker key) and other casing reach the same key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "SOFTWARE\\quorbit systems\\\\DIRECTORIES\\", 0,
                         KEY_ALL_ACCESS, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "SHEET PATH"), TextBytes("/designs"));
  ASSERT_EQ(SetText(key, "sheet PATH", "/other"), ERROR_SUCCESS);  // replaces, same value
  DWORD count = 0;
  char name[64];
  // The size goes in as the buffer's capacity and comes out as the name's length without its NUL.
  // Left at 10 after "Sheet path", it would be too small for the same name in the next call, so it
  // is reset in each round.
  DWORD nameSize = sizeof name;
  while (RegEnumValue(key, count, name, &nameSize, nullptr, nullptr, nullptr, nullptr) ==
         ERROR_SUCCESS) {
    EXPECT_STREQ(name, "Sheet path");  // first spelling kept
    nameSize = sizeof name;
    ++count;
  }
  // Writing under another casing must not have added a second value.
  EXPECT_EQ(count, 1u);
  RegCloseKey(key);

  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\QUORBIT SYSTEMS", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  nameSize = sizeof name;
  ASSERT_EQ(RegEnumKeyEx(key, 0, name, &nameSize, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_STREQ(name, "Directories");
  // The 11 letters of "Directories", with the NUL not counted.
  EXPECT_EQ(nameSize, 11u);
  RegCloseKey(key);
}

TEST_F(WinReg, QueryNegotiatesTheBufferSize) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Test");
  ASSERT_EQ(SetText(key, "Text", "0123456789"), ERROR_SUCCESS);

  DWORD type = 0, size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  // Ten characters and the NUL. Passing no buffer is the way to ask for the size, and it succeeds.
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(type, REG_SZ);

  char small[4] = {'x', 'x', 'x', 'x'};
  size = sizeof small;
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(small), &size),
            ERROR_MORE_DATA);
  // On ERROR_MORE_DATA the size is replaced by the one needed, so the caller can allocate it and
  // ask again.
  EXPECT_EQ(size, 11u);
  EXPECT_EQ(small[0], 'x');  // nothing half-written

  char exact[11];
  size = sizeof exact;
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), &size),
            ERROR_SUCCESS);
  EXPECT_STREQ(exact, "0123456789");

  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size),
            ERROR_FILE_NOT_FOUND);
  // A buffer without a size cannot be filled, as the call would not know where it ends.
  EXPECT_EQ(RegQueryValueEx(key, "Text", nullptr, nullptr, reinterpret_cast<BYTE*>(exact), nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);
}

TEST_F(WinReg, EnumerationOrderAndEnd) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Enum");
  // Created out of order on purpose, to tell sorting apart from creation order.
  for (const char* sub : {"beta", "Alpha", "gamma"}) RegCloseKey(Create(key, sub));
  for (const char* v : {"z", "a", "m"}) SetDword(key, v, 1);

  // Sub-keys by name without case, values in creation order.
  const char* keys[] = {"Alpha", "beta", "gamma"};
  const char* values[] = {"z", "a", "m"};
  char name[16];
  DWORD size;
  for (DWORD i = 0; i < 3; ++i) {
    size = sizeof name;
    ASSERT_EQ(RegEnumKeyEx(key, i, name, &size, nullptr, nullptr, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_STREQ(name, keys[i]);
    size = sizeof name;
    DWORD type = 0, dataSize = 0;
    // With no data buffer the call still reports type and size.
    ASSERT_EQ(RegEnumValue(key, i, name, &size, nullptr, &type, nullptr, &dataSize), ERROR_SUCCESS);
    EXPECT_STREQ(name, values[i]);
    EXPECT_EQ(type, REG_DWORD);
    EXPECT_EQ(dataSize, 4u);
  }
  size = sizeof name;
  // Index 3 is one past the last of three. ERROR_NO_MORE_ITEMS is what ends a caller's loop, and
  // it must differ from a real failure.
  EXPECT_EQ(RegEnumKeyEx(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  size = sizeof name;
  EXPECT_EQ(RegEnumValue(key, 3, name, &size, nullptr, nullptr, nullptr, nullptr),
            ERROR_NO_MORE_ITEMS);
  // The older call takes the buffer size by value and reports no length back.
  EXPECT_EQ(RegEnumKey(key, 0, name, sizeof name), ERROR_SUCCESS);
  EXPECT_STREQ(name, "Alpha");
  // "Alpha" needs six characters with its NUL.
  EXPECT_EQ(RegEnumKey(key, 0, name, 5), ERROR_MORE_DATA);
  RegCloseKey(key);
}

TEST_F(WinReg, DeletingKeysAndValues) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Del");
  // This handle stays open while its key is deleted, for the checks on deleted keys further down.
  HKEY child = Create(key, "Child");
  RegCloseKey(Create(child, "Grandchild"));
  SetDword(child, "v", 7);

  // Sub-keys have to go first, from the bottom up. Values do not stand in the way of a deletion,
  // only keys do.
  EXPECT_EQ(RegDeleteKey(key, "Child"), ERROR_ACCESS_DENIED);  // still has a sub-key
  EXPECT_EQ(RegDeleteKey(child, "Grandchild"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteKey(child, "Grandchild"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegDeleteValue(child, "v"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(child, "v"), ERROR_FILE_NOT_FOUND);
  // Works now that the grandchild is gone, and finds the key in lower case.
  EXPECT_EQ(RegDeleteKey(key, "child"), ERROR_SUCCESS);
  // An empty name would mean the open key itself, which this call refuses to delete.
  EXPECT_EQ(RegDeleteKey(key, ""), ERROR_INVALID_PARAMETER);

  // A handle to a deleted key fails cleanly.
  EXPECT_EQ(SetDword(child, "v", 1), ERROR_KEY_DELETED);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(child, "v", nullptr, nullptr, nullptr, &size), ERROR_KEY_DELETED);
  EXPECT_EQ(RegCloseKey(child), ERROR_SUCCESS);
  RegCloseKey(key);

  // The deletion must have reached the file, or the key would come back here.
  VlRegistryReload();
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Del\\Child", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
}

TEST_F(WinReg, HandlesAndRights) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Rights");
  SetDword(key, "v", 1);
  RegCloseKey(key);
  // Closing does not change the caller's variable, so the old value must be recognised as no
  // longer valid.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);  // closed twice
  EXPECT_EQ(SetDword(key, "v", 2), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(static_cast<UINT_PTR>(12345))),
            ERROR_INVALID_HANDLE);

  HKEY readOnly = nullptr;
  // Rights belong to the handle and not to the key: the same key was writable through the earlier
  // one.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, KEY_READ, &readOnly),
            ERROR_SUCCESS);
  EXPECT_EQ(SetDword(readOnly, "v", 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(readOnly, "v"), ERROR_ACCESS_DENIED);
  HKEY sub = nullptr;
  // Making a sub-key counts as writing to the parent, so a read-only handle is not enough,
  // whatever rights are asked for the new key.
  EXPECT_EQ(RegCreateKeyEx(readOnly, "New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &sub, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(sub, nullptr);
  RegCloseKey(readOnly);

  // Starts as a value that is not null, to show that a failed open clears the result.
  HKEY missing = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(1));
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nothing", 0, KEY_READ, &missing),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(missing, nullptr);

  DWORD disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Rights", 0, nullptr, 0, KEY_READ, nullptr,
                           &key, &disposition),
            ERROR_SUCCESS);
  // Creating a key that exists simply opens it; the disposition is how the caller tells the two
  // apart.
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);
  // Neither A nor B exists. Both are made in one call, and the answer speaks of the last one.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Rights\\A\\B", 0, nullptr, 0, KEY_READ,
                           nullptr, &key, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
}

TEST_F(WinReg, MachineHiveIsReadOnly) {
  const std::string machine =
      "[Software\\Quorbit Systems\\Directories]\n\"AddIns\"=\"/opt/vorlant/AddIns\"\n";
  // Written after SetUp's reload and still found below, so the store reads the file at first use
  // and not at the reload.
  WriteFile(m_machineFile, machine);

  HKEY key = nullptr;
  ASSERT_EQ(
      RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Quorbit Systems\\Directories", 0, KEY_READ, &key),
      ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "AddIns"), TextBytes("/opt/vorlant/AddIns"));
  // The handle was opened for reading and writes through it fail. Asking for write rights is
  // refused at the open already.
  EXPECT_EQ(SetText(key, "AddIns", "/tmp"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, "AddIns"), ERROR_ACCESS_DENIED);
  RegCloseKey(key);

  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Quorbit Systems\\Directories", 0, KEY_WRITE,
                         &key),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\Quorbit Systems\\Directories", 0, nullptr,
                           0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_ACCESS_DENIED);
  // Reading rights alone do not help: the key is missing, and making it would change the hive.
  EXPECT_EQ(RegCreateKeyEx(HKEY_LOCAL_MACHINE, "Software\\New", 0, nullptr, 0, KEY_READ, nullptr,
                           &key, nullptr),
            ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_LOCAL_MACHINE, "Software\\Quorbit Systems\\Directories"),
            ERROR_ACCESS_DENIED);
  // The root needs no opening, so the refusal has to work on the predefined handle too.
  EXPECT_EQ(SetText(HKEY_LOCAL_MACHINE, "x", "y"), ERROR_ACCESS_DENIED);
  // Byte for byte as it was written, after all the refused changes.
  EXPECT_EQ(ReadFile(m_machineFile), machine);

  // The machine hive is not the user's: nothing of it shows there.
  EXPECT_EQ(
      RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Quorbit Systems\\Directories", 0, KEY_READ, &key),
      ERROR_FILE_NOT_FOUND);
}

// Without the override variable the store's place comes from XDG_CONFIG_HOME, or from .config in
// the home folder if that is unset or not an absolute path.
TEST_F(WinReg, UserStoreFollowsTheXdgConfigFolder) {
  struct Case {
    const char* xdg;       // null: unset
    const char* expected;  // below the test folder
  };
  const std::string home = (m_dir / "home").string();
  const std::string xdg = (m_dir / "xdg").string();
  const Case cases[] = {
      {xdg.c_str(), "xdg/Vorlant/registry.ini"},
      {nullptr, "home/.config/Vorlant/registry.ini"},
      {"relative/path", "home/.config/Vorlant/registry.ini"},  // ignored, as XDG asks
  };
  const char* oldHome = std::getenv("HOME");
  // Copied at once, because the pointer from getenv may no longer hold after setenv. The pointer
  // itself is later only checked for null, which keeps unset apart from empty.
  const std::string savedHome = oldHome ? oldHome : "";
  const char* oldXdg = std::getenv("XDG_CONFIG_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  ::unsetenv("VL_REGISTRY_USER_FILE");
  ::setenv("HOME", home.c_str(), 1);
  for (const Case& c : cases) {
    // Both folders are cleared each time. Two cases expect the same file, and the earlier one
    // would otherwise answer for the later.
    std::filesystem::remove_all(m_dir / "home");
    std::filesystem::remove_all(m_dir / "xdg");
    if (c.xdg)
      ::setenv("XDG_CONFIG_HOME", c.xdg, 1);
    else
      ::unsetenv("XDG_CONFIG_HOME");
    // The path is worked out again only after a reload, so this follows the change of the
    // variables.
    VlRegistryReload();
    HKEY key = Create(HKEY_CURRENT_USER, "Software\\X");
    EXPECT_EQ(SetDword(key, "v", 1), ERROR_SUCCESS);
    RegCloseKey(key);
    EXPECT_TRUE(std::filesystem::exists(m_dir / c.expected)) << c.expected;
  }
  // HOME affects the whole process, so it is put back as it was, or unset if it was not there.
  if (oldHome)
    ::setenv("HOME", savedHome.c_str(), 1);
  else
    ::unsetenv("HOME");
  if (oldXdg)
    ::setenv("XDG_CONFIG_HOME", savedXdg.c_str(), 1);
  else
    ::unsetenv("XDG_CONFIG_HOME");
}

TEST_F(WinReg, ClassesRootIsTheUsersClassesKey) {
  // Written through one root and read through the other: the classes root is a second way into the
  // user's hive and not a store of its own.
  HKEY key = Create(HKEY_CLASSES_ROOT, "CLSID\\{00000000-0000-0000-0000-000000000001}");
  SetText(key, nullptr, "Test class");
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER,
                         "Software\\Classes\\CLSID\\{00000000-0000-0000-0000-000000000001}", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  EXPECT_EQ(Query(key, nullptr), TextBytes("Test class"));
  RegCloseKey(key);
}

// The label names the case in the test's name, and the text is the whole content of the store
// file.
struct DamagedCase {
  const char* label;
  std::string text;
};

// Runs the test below once for each text, with the fixture's files and warning list.
class DamagedStore : public RegistryFixture, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedStore, ReadsAsEmptyWithOneWarningAndKeepsTheFile) {
  const std::string bad = GetParam().text;
  WriteFile(m_userFile, bad);

  HKEY key = nullptr;
  // Several of the texts start with a sound key A. It must not show up: a file with any damage is
  // rejected as a whole and not read up to the bad spot.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\A", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // Two reads but one warning, so the user is not told again with each access.
  ASSERT_EQ(Warnings().size(), 1u);
  EXPECT_NE(Warnings()[0].find("damaged"), std::string::npos);

  // The first write starts a sound file; the unreadable one is kept aside.
  key = Create(HKEY_CURRENT_USER, "Software\\B");
  EXPECT_EQ(SetDword(key, "v", 3), ERROR_SUCCESS);
  RegCloseKey(key);
  EXPECT_EQ(Warnings().size(), 1u);
  EXPECT_EQ(ReadFile(m_userFile.string() + ".damaged"), bad);
  // The new file must parse without complaint, which the unchanged warning count at the end
  // confirms.
  VlRegistryReload();
  key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\B", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_EQ(Query(key, "v"), (Bytes{3, 0, 0, 0}));
  RegCloseKey(key);
  EXPECT_EQ(Warnings().size(), 1u);
}

// Each text breaks one rule of the format, for example three digits where a dword has eight, or a
// hex byte of one digit. Labels become part of the test names, so they may only use letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedStore,
    ::testing::Values(
        DamagedCase{"binary", std::string("[Software\\A]\n\"v\"=dword:00000001\n\0\x01\x02", 20)},
        DamagedCase{"unterminated_key", "[Software\\A\n"},
        DamagedCase{"value_outside_key", "\"v\"=dword:00000001\n[Software\\A]\n"},
        DamagedCase{"short_dword", "[Software\\A]\n\"v\"=dword:123\n"},
        DamagedCase{"odd_hex", "[Software\\A]\n\"v\"=hex:0,12\n"},
        DamagedCase{"bad_escape", "[Software\\A]\n\"v\"=\"a\\qb\"\n"},
        DamagedCase{"open_quote", "[Software\\A]\n\"v=\"x\"\n"},
        DamagedCase{"empty_key_part", "[Software\\\\A]\n"},
        DamagedCase{"bad_percent", "[Software\\A%4]\n"},
        DamagedCase{"unknown_type", "[Software\\A]\n\"v\"=qword:1\n"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WinReg, FailedWriteIsReportedOnceAndKeptInMemory) {
  // The store's folder cannot exist: a plain file stands in its way.
  WriteFile(m_dir / "blocker", "x");
  ::setenv("VL_REGISTRY_USER_FILE", (m_dir / "blocker" / "registry.ini").c_str(), 1);
  // The path changed after SetUp, so the store has to be reset to take it up.
  VlRegistryReload();

  // The fixture expects success here as well: making the key is not reported as failed, and the
  // setting of values below is.
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\W");
  EXPECT_EQ(SetDword(key, "a", 1), ERROR_WRITE_FAULT);
  // The error comes back for each failed write, while the warning is given once.
  EXPECT_EQ(SetDword(key, "b", 2), ERROR_WRITE_FAULT);
  EXPECT_EQ(Warnings().size(), 1u);
  // The value can still be read, so the program goes on with its settings until it ends even
  // though they are not on disk.
  EXPECT_EQ(Query(key, "a"), (Bytes{1, 0, 0, 0}));
  RegCloseKey(key);
}

// While a batch object lives, changes stay in memory; the file is written when the outermost one
// ends.
TEST_F(WinReg, BatchWritesTheFileOnceAtTheEnd) {
  HKEY key = Create(HKEY_CURRENT_USER, "Software\\Batch");
  {
    CRegistryWriteBatch outer;
    {
      // The end of the inner batch must not write, as the outer one is still open. The check
      // below, made after the inner one has closed, would find "a" in the file if it did.
      CRegistryWriteBatch inner;
      SetDword(key, "a", 1);
    }
    SetDword(key, "b", 2);
    EXPECT_EQ(ReadFile(m_userFile).find("\"a\""), std::string::npos);
  }
  // Read after the outer scope has closed, so both values must be there together.
  const std::string text = ReadFile(m_userFile);
  EXPECT_NE(text.find("\"a\"=dword:00000001"), std::string::npos);
  EXPECT_NE(text.find("\"b\"=dword:00000002"), std::string::npos);
  RegCloseKey(key);
}

}  // namespace
