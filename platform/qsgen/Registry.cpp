/*
 * Reads and writes single values, opening the key anew for each operation and closing it before
 * returning, so no handle outlives a call. The object holds only a root and a key path, to which
 * each call joins its section. Reads check the stored type and fall back to the caller's default;
 * writes create a missing key, while deletion needs an existing one. The error code itself is not
 * passed on.
 */
#include "platform/qsgen/Registry.h"

#include <cstring>
#include <string>

namespace {

// Asks twice: first for type and size, then for the bytes. On failure value is left as it was.
// REG_EXPAND_SZ text is returned with its variables unexpanded.
BOOL QueryText(HKEY key, const char* valueName, CString& value) {
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key, valueName, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      (type != REG_SZ && type != REG_EXPAND_SZ))
    return FALSE;
  std::string text(size, '\0');
  // A value of zero bytes skips the second query and counts as found, with empty text.
  if (size && RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(text.data()),
                              &size) != ERROR_SUCCESS)
    return FALSE;
  text.resize(size);
  // The size includes a stored terminator: "abc" arrives as 4 bytes and is cut to 3. Text stored
  // without one keeps its full length.
  const size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  value = CString(std::move(text));
  return TRUE;
}

}  // namespace

CRegistry::CRegistry(const char* keyPath, HKEY root) : m_key(keyPath), m_root(root) {}

CString CRegistry::SectionPath(const char* section) const {
  // Empty components (the maker key's trailing backslash) are ignored by
  // the store, so a plain join is enough.
  CString path = m_key;
  // A null or empty section addresses the key path itself.
  if (section && *section) {
    path += "\\";
    path += section;
  }
  return path;
}

CString CRegistry::ReadString(const char* section, const char* valueName,
                              const char* defaultValue) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(m_root, SectionPath(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return CString(defaultValue);
  CString value;
  const BOOL found = QueryText(key, valueName, value);
  RegCloseKey(key);
  // A stored empty text is a found value and does not give way to the default.
  return found ? value : CString(defaultValue);
}

BOOL CRegistry::WriteString(const char* section, const char* valueName, const char* value) const {
  HKEY key = nullptr;
  // Opens the key when it exists and creates it otherwise, so the first write to a section needs
  // no preparation.
  if (RegCreateKeyEx(m_root, SectionPath(section), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  // Null is stored as an empty text; the value then exists, unlike after DeleteValue.
  const char* text = value ? value : "";
  const LONG rc = RegSetValueEx(key, valueName, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                static_cast<DWORD>(std::strlen(text) + 1));
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

DWORD CRegistry::ReadDword(const char* section, const char* valueName, DWORD defaultValue) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(m_root, SectionPath(section), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return defaultValue;
  DWORD type = 0, value = 0, size = sizeof value;
  // size goes in as the room available and comes back as the bytes stored; a longer value makes
  // the call fail instead of overrunning value.
  const LONG rc =
      RegQueryValueEx(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof value ? value : defaultValue;
}

BOOL CRegistry::WriteDword(const char* section, const char* valueName, DWORD value) const {
  HKEY key = nullptr;
  if (RegCreateKeyEx(m_root, SectionPath(section), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_WRITE,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return FALSE;
  const LONG rc = RegSetValueEx(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                                sizeof value);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL CRegistry::DeleteValue(const char* section, const char* valueName) const {
  HKEY key = nullptr;
  if (RegOpenKeyEx(m_root, SectionPath(section), 0, KEY_WRITE | KEY_READ, &key) != ERROR_SUCCESS)
    return FALSE;
  // A missing value fails here, so the caller gets FALSE just as for a missing key.
  const LONG rc = RegDeleteValue(key, valueName);
  RegCloseKey(key);
  return rc == ERROR_SUCCESS;
}

BOOL GetKeyValue(HKEY key, const char* subKey, CString& value, const char* valueName) {
  // Emptied first because QueryText leaves value alone when it fails.
  value.Empty();
  HKEY sub = nullptr;
  if (RegOpenKeyEx(key, subKey, 0, KEY_READ, &sub) != ERROR_SUCCESS) return FALSE;
  const BOOL found = QueryText(sub, valueName, value);
  RegCloseKey(sub);
  return found;
}
