/*
 * Turns each profile or maker-key access into one short registry session: build the key path, open
 * the key, read or write one value, close the key. Strings go through QueryString and SetString;
 * integers are read directly and written through SetValue. No handle outlives a call. A failed
 * read ends in the caller's default, a failed write in FALSE.
 */
#include "app/settings/ProfileStore.h"

#include <cstring>
#include <vector>

#include "platform/registry/WinReg.h"

namespace {

// False for a missing value, one of another type or a failed read.
bool QueryString(HKEY root, const char* keyPath, const char* entry, CString& out) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(root, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  DWORD type = 0;
  DWORD size = 0;
  bool ok = false;
  if (RegQueryValueEx(key, entry, nullptr, &type, nullptr, &size) == ERROR_SUCCESS &&
      (type == REG_SZ || type == REG_EXPAND_SZ)) {
    // The spare byte keeps the buffer non-empty when the stored size is 0; such a value reads as
    // an empty string and counts as found.
    std::vector<BYTE> data(size + 1, 0);
    DWORD got = size;
    if (RegQueryValueEx(key, entry, nullptr, &type, data.data(), &got) == ERROR_SUCCESS) {
      // The stored text may or may not carry its terminating NUL.
      size_t length = strnlen(reinterpret_cast<const char*>(data.data()), got);
      // "AB" stored as 2 bytes, or as 3 with its NUL, gives length 2 both times; text after an
      // embedded NUL is dropped.
      out = CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(length));
      ok = true;
    }
  }
  RegCloseKey(key);
  return ok;
}

BOOL SetValue(HKEY root, const char* keyPath, const char* entry, DWORD type, const BYTE* data,
              DWORD size) {
  HKEY key = nullptr;
  // Creates the key when it is missing, so the first write to a new section needs no setup.
  if (RegCreateKeyEx(root, keyPath, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key,
                     nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LONG result = RegSetValueEx(key, entry, 0, type, data, size);
  RegCloseKey(key);
  return result == ERROR_SUCCESS;
}

// A null value is stored as an empty string, so the entry is not deleted. The size counts the NUL:
// "AB" takes 3 bytes.
BOOL SetString(HKEY root, const char* keyPath, const char* entry, const char* value) {
  const char* text = value ? value : "";
  return SetValue(root, keyPath, entry, REG_SZ, reinterpret_cast<const BYTE*>(text),
                  static_cast<DWORD>(std::strlen(text) + 1));
}

}  // namespace

CRegistryProfile::CRegistryProfile(const char* registryKey, const char* appTitle)
    : m_registryKey(registryKey), m_appTitle(appTitle) {}

// The title may hold a backslash, as the default one does, and then spans two key levels.
CString CRegistryProfile::SectionKey(const char* section) const {
  return CString("Software\\") + m_registryKey + "\\" + m_appTitle + "\\" + section;
}

CString CRegistryProfile::MakerKey(const char* key) const {
  return CString("Software\\") + m_registryKey + "\\" + key;
}

int CRegistryProfile::GetProfileInt(const char* section, const char* entry, int defaultValue) {
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, SectionKey(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return defaultValue;
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  const LONG result =
      RegQueryValueEx(key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // Type and size must both match, so a 4-byte string is not taken for a number.
  if (result != ERROR_SUCCESS || type != REG_DWORD || size != sizeof value) return defaultValue;
  return static_cast<int>(value);
}

CString CRegistryProfile::GetProfileString(const char* section, const char* entry,
                                           const char* defaultValue) {
  CString value;
  // An entry that exists but is empty is returned as it is; the default stands in only when
  // QueryString fails.
  if (QueryString(HKEY_CURRENT_USER, SectionKey(section), entry, value)) return value;
  return CString(defaultValue);
}

BOOL CRegistryProfile::WriteProfileInt(const char* section, const char* entry, int value) {
  // The cast keeps the bits: -1 is stored as 0xFFFFFFFF, and GetProfileInt casts it back to -1.
  const DWORD data = static_cast<DWORD>(value);
  return SetValue(HKEY_CURRENT_USER, SectionKey(section), entry, REG_DWORD,
                  reinterpret_cast<const BYTE*>(&data), sizeof data);
}

BOOL CRegistryProfile::WriteProfileString(const char* section, const char* entry,
                                          const char* value) {
  return SetString(HKEY_CURRENT_USER, SectionKey(section), entry, value);
}

CString CRegistryProfile::GetMakerString(Hive hive, const char* key, const char* entry,
                                         const char* defaultValue) {
  CString value;
  const HKEY root = hive == Hive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  if (QueryString(root, MakerKey(key), entry, value)) return value;
  return CString(defaultValue);
}

BOOL CRegistryProfile::WriteMakerString(Hive hive, const char* key, const char* entry,
                                        const char* value) {
  // Must pick the root as GetMakerString does, or a written value would not be read back.
  const HKEY root = hive == Hive::Machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
  return SetString(root, MakerKey(key), entry, value);
}
