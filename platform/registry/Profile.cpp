/*
 * Reads and writes settings in the registry under HKEY_CURRENT_USER, in Software, then the
 * registry key, the profile name and the section. Both names must be set first; until then reads
 * give the default or FALSE, and writes fail. Reads open the section without creating it, while
 * writes go through VlGetSectionKey, which creates missing levels. The names are shared state
 * behind one mutex, which is released before the registry is called.
 */
#include "platform/registry/Profile.h"

#include <cstring>
#include <mutex>
#include <string>

namespace {

struct ProfileNames {
  std::mutex mutex;
  std::string registryKey;
  std::string profileName;
};

// A local static is built at the first call, in a thread-safe way, so the names can be used during
// static initialisation too.
ProfileNames& Names() {
  static ProfileNames n;
  return n;
}

// Closes a key when it goes out of scope.
class KeyHolder {
 public:
  // Takes ownership of the key. Null is accepted, so the result of a failed open can be wrapped
  // first and tested afterwards.
  explicit KeyHolder(HKEY key) : m_key(key) {}
  ~KeyHolder() {
    if (m_key) RegCloseKey(m_key);
  }
  KeyHolder(const KeyHolder&) = delete;
  KeyHolder& operator=(const KeyHolder&) = delete;
  HKEY get() const { return m_key; }
  explicit operator bool() const { return m_key != nullptr; }

 private:
  HKEY m_key;
};

// Opens the key if it exists and creates it otherwise. The caller owns the result; null means
// failure.
HKEY CreateKey(HKEY parent, const char* subKey) {
  HKEY key = nullptr;
  if (RegCreateKeyEx(parent, subKey, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                     nullptr, &key, nullptr) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

// The section's key for reading only: never creates anything.
HKEY OpenSectionForRead(const char* section) {
  std::string path;
  {
    ProfileNames& n = Names();
    std::lock_guard lock(n.mutex);
    if (n.registryKey.empty() || n.profileName.empty() || !section) return nullptr;
    // With names A and B and section C the path is Software\A\B\C.
    path = "Software\\" + n.registryKey + "\\" + n.profileName + "\\" + section;
  }
  HKEY key = nullptr;
  if (RegOpenKeyEx(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

BOOL SetValue(const char* section, const char* entry, DWORD type, const BYTE* data, DWORD bytes) {
  // A null name would address the key's default value. Testing it first also avoids creating the
  // section for a call that fails.
  if (!entry) return FALSE;
  KeyHolder key(VlGetSectionKey(section));
  if (!key) return FALSE;
  return RegSetValueEx(key.get(), entry, 0, type, data, bytes) == ERROR_SUCCESS;
}

}  // namespace

void VlSetRegistryKey(const char* registryKey) {
  ProfileNames& n = Names();
  std::lock_guard lock(n.mutex);
  n.registryKey = registryKey ? registryKey : "";
}

void VlSetProfileName(const char* profileName) {
  ProfileNames& n = Names();
  std::lock_guard lock(n.mutex);
  n.profileName = profileName ? profileName : "";
}

CString VlGetRegistryKey() {
  ProfileNames& n = Names();
  std::lock_guard lock(n.mutex);
  return CString(n.registryKey);
}

CString VlGetProfileName() {
  ProfileNames& n = Names();
  std::lock_guard lock(n.mutex);
  return CString(n.profileName);
}

// Creates the levels one by one and returns the last, which the caller must close with
// RegCloseKey. The holders close the upper keys on return; an open subkey does not depend on them.
HKEY VlGetAppRegistryKey() {
  std::string registryKey, profileName;
  {
    ProfileNames& n = Names();
    std::lock_guard lock(n.mutex);
    registryKey = n.registryKey;
    profileName = n.profileName;
  }
  if (registryKey.empty() || profileName.empty()) return nullptr;
  KeyHolder software(CreateKey(HKEY_CURRENT_USER, "Software"));
  if (!software) return nullptr;
  KeyHolder company(CreateKey(software.get(), registryKey.c_str()));
  if (!company) return nullptr;
  return CreateKey(company.get(), profileName.c_str());
}

// The caller must close this key as well. A section that does not exist yet is created.
HKEY VlGetSectionKey(const char* section) {
  if (!section) return nullptr;
  KeyHolder app(VlGetAppRegistryKey());
  if (!app) return nullptr;
  return CreateKey(app.get(), section);
}

// A value of another type or size counts as missing. The result is unsigned, so a default of -1
// comes back as 0xFFFFFFFF and must be cast to int to read as negative.
UINT VlGetProfileInt(const char* section, const char* entry, int defaultValue) {
  KeyHolder key(OpenSectionForRead(section));
  if (!key || !entry) return static_cast<UINT>(defaultValue);
  DWORD type = 0, value = 0, size = sizeof value;
  if (RegQueryValueEx(key.get(), entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) !=
          ERROR_SUCCESS ||
      type != REG_DWORD || size != sizeof value)
    return static_cast<UINT>(defaultValue);
  return value;
}

CString VlGetProfileString(const char* section, const char* entry, const char* defaultValue) {
  KeyHolder key(OpenSectionForRead(section));
  if (!key || !entry) return CString(defaultValue);
  DWORD type = 0, size = 0;
  // The first query has no buffer and yields the type and the size in bytes; the second fetches
  // the text.
  if (RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_SZ)
    return CString(defaultValue);
  std::string text(size, '\0');
  // A value of zero bytes skips the second query and gives an empty string, not the default.
  if (size && RegQueryValueEx(key.get(), entry, nullptr, &type,
                              reinterpret_cast<BYTE*>(text.data()), &size) != ERROR_SUCCESS)
    return CString(defaultValue);
  text.resize(size);
  // Stored with its terminating NUL as a rule; a text written without one
  // is taken whole.
  const size_t nul = text.find('\0');
  // "abc" is stored as 4 bytes with its NUL and is cut back to 3 characters here.
  if (nul != std::string::npos) text.resize(nul);
  return CString(std::move(text));
}

BOOL VlGetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data) {
  // Cleared before the first test, so the caller's old contents do not survive a failure. An empty
  // value also leaves it empty but returns TRUE.
  data.clear();
  KeyHolder key(OpenSectionForRead(section));
  if (!key || !entry) return FALSE;
  DWORD type = 0, size = 0;
  if (RegQueryValueEx(key.get(), entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
      type != REG_BINARY)
    return FALSE;
  data.resize(size);
  if (size &&
      RegQueryValueEx(key.get(), entry, nullptr, &type, data.data(), &size) != ERROR_SUCCESS) {
    data.clear();
    return FALSE;
  }
  data.resize(size);
  return TRUE;
}

BOOL VlWriteProfileInt(const char* section, const char* entry, int value) {
  // Keeps the bit pattern: -1 is stored as 0xFFFFFFFF, and VlGetProfileInt returns those same
  // bits.
  const auto v = static_cast<DWORD>(value);
  return SetValue(section, entry, REG_DWORD, reinterpret_cast<const BYTE*>(&v), sizeof v);
}

// Null arguments mean deletion: a null entry removes the whole section, and a null value removes
// that one entry.
BOOL VlWriteProfileString(const char* section, const char* entry, const char* value) {
  if (!entry) {
    KeyHolder app(VlGetAppRegistryKey());
    if (!app || !section) return FALSE;
    // RegDeleteKey refuses a key that has subkeys, so a section holding further keys stays and the
    // answer is FALSE.
    return RegDeleteKey(app.get(), section) == ERROR_SUCCESS;
  }
  if (!value) {
    KeyHolder key(VlGetSectionKey(section));
    if (!key) return FALSE;
    return RegDeleteValue(key.get(), entry) == ERROR_SUCCESS;
  }
  // The length counts the terminating NUL, as REG_SZ expects: "abc" is written as 4 bytes.
  return SetValue(section, entry, REG_SZ, reinterpret_cast<const BYTE*>(value),
                  static_cast<DWORD>(std::strlen(value) + 1));
}

BOOL VlWriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes) {
  return SetValue(section, entry, REG_BINARY, data, bytes);
}
