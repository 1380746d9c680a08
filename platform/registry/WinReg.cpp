/*
 * Implements the registry calls over two settings stores, a writable one for the user and a
 * read-only one for the machine, both held by a single Registry object. A typical call locks its
 * mutex, resolves the handle to a hive, path and rights, checks the rights, then finds the node
 * and works on it in memory. Changes pass through Changed, which saves the user store at once or
 * leaves it marked for the last write batch to save. Stores are loaded on first use and dropped by
 * a reload.
 */
#include "platform/registry/WinReg.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/registry/SettingsStore.h"

namespace {

// Rights that change a key; a read-only hive refuses handles asking them.
constexpr REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | 0x0020 /*create link*/ |
                                0x00010000 /*delete*/ | 0x00040000 | 0x00080000;
// Handles are plain numbers: the first is 0x1000, the next 0x1010. Starting above zero keeps null
// free to mean no handle.
constexpr UINT_PTR kFirstHandle = 0x1000;
constexpr UINT_PTR kHandleStep = 0x10;

enum class Hive { user, machine };

// Holds a path instead of a node pointer, so deleting a key cannot leave a handle dangling: the
// next lookup fails, and it succeeds again once a key is created at the same path.
struct OpenKey {
  Hive hive;
  std::vector<std::string> path;
  REGSAM access;
};

void DefaultWarning(const char* message) {
  std::fprintf(stderr, "Vorlant: %s\n", message);
}

// Tries the override, the XDG folder, HOME and then the password database. The result is empty
// when no home folder is found; the store then works in memory but its saves fail.
std::string UserStorePath() {
  if (const char* p = std::getenv("VL_REGISTRY_USER_FILE"); p && *p) return p;
  std::string config;
  // Relative XDG paths are to be ignored.
  if (const char* x = std::getenv("XDG_CONFIG_HOME"); x && *x == '/') {
    config = x;
  } else {
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
      if (const passwd* pw = ::getpwuid(::getuid())) home = pw->pw_dir;
    }
    if (!home || !*home) return {};
    config = std::string(home) + "/.config";
  }
  return config + "/Vorlant/registry.ini";
}

std::string MachineStorePath() {
  if (const char* p = std::getenv("VL_REGISTRY_MACHINE_FILE"); p && *p) return p;
  return "/etc/xdg/Vorlant/registry.ini";
}

// Drops empty components, so "\A\\B\" gives A and B. Null or empty text gives an empty list, which
// stands for the key itself.
std::vector<std::string> SplitSubKey(LPCSTR subKey) {
  std::vector<std::string> parts;
  if (!subKey) return parts;
  std::string part;
  for (const char* p = subKey;; ++p) {
    if (*p == '\\' || *p == '\0') {
      // The move leaves part in an unspecified state; the clear below makes it ready for the next
      // component.
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
      if (*p == '\0') break;
    } else {
      part += *p;
    }
  }
  return parts;
}

class Registry {
 public:
  static Registry& Get() {
    // Never destroyed: handles may be closed from static destructors.
    static Registry* r = new Registry;
    return *r;
  }

  // Guards the members below, and the API functions hold it until they return. It is not
  // recursive, so code that holds it must not call another registry function.
  std::mutex mutex;
  // Runs with the mutex held, so a handler that calls a registry function would block itself.
  RegistryWarningHandler warn = &DefaultWarning;
  // Number of live write batches over all threads; above zero, Changed does not save.
  int batchDepth = 0;
  // The user store has changes in memory that are not on disk yet.
  bool userDirty = false;
  // A failed save has been reported and none has succeeded since.
  bool saveWarned = false;

  // Loads the hive on first use, which may call the warning handler. The reference holds until
  // Reload; callers must hold the mutex.
  CSettingsStore& Store(Hive hive) {
    std::unique_ptr<CSettingsStore>& s = hive == Hive::user ? m_user : m_machine;
    if (!s) {
      s = hive == Hive::user ? std::make_unique<CSettingsStore>(UserStorePath(), false)
                             : std::make_unique<CSettingsStore>(MachineStorePath(), true);
      std::string warning;
      s->Load(&warning);
      if (!warning.empty()) warn(warning.c_str());
    }
    return *s;
  }

  // Unsaved changes are lost with the store. batchDepth stays, because batches still alive will
  // count it down, and m_next stays, so that a handle from before the reload does not match a new
  // one.
  void Reload() {
    m_user.reset();
    m_machine.reset();
    m_handles.clear();
    userDirty = false;
    saveWarned = false;
  }

  HKEY AddHandle(OpenKey key) {
    const UINT_PTR id = m_next;
    m_next += kHandleStep;
    m_handles.emplace(id, std::move(key));
    return reinterpret_cast<HKEY>(id);
  }
  bool RemoveHandle(HKEY key) { return m_handles.erase(reinterpret_cast<UINT_PTR>(key)) > 0; }

  // The hive, path and rights behind a handle; false for an unknown one.
  bool Resolve(HKEY key, OpenKey& out) {
    if (key == HKEY_CURRENT_USER) {
      out = {Hive::user, {}, KEY_ALL_ACCESS};
    } else if (key == HKEY_CLASSES_ROOT) {
      // A key X opened below this root therefore has the path Software\Classes\X in the user store
      // and is the same node as when reached through HKEY_CURRENT_USER.
      out = {Hive::user, {"Software", "Classes"}, KEY_ALL_ACCESS};
    } else if (key == HKEY_LOCAL_MACHINE) {
      // The missing create right here and the store's read-only flag both stand against changes.
      out = {Hive::machine, {}, KEY_READ};
    } else {
      auto it = m_handles.find(reinterpret_cast<UINT_PTR>(key));
      if (it == m_handles.end()) return false;
      out = it->second;
    }
    return true;
  }

  // Writes the user store unless a batch holds writes back.
  LONG Changed() {
    // Set before the batch check, since the destructor of the last batch relies on it to know that
    // a save is due.
    userDirty = true;
    if (batchDepth > 0) return ERROR_SUCCESS;
    return Flush();
  }

  // On failure userDirty stays set, so the next change or flush tries again with the whole tree;
  // the change itself stays in memory.
  LONG Flush() {
    if (!userDirty) return ERROR_SUCCESS;
    std::string error;
    if (!Store(Hive::user).Save(&error)) {
      // One warning per failing period, not one per value.
      if (!saveWarned) warn(("settings not saved: " + error).c_str());
      saveWarned = true;
      return ERROR_WRITE_FAULT;
    }
    userDirty = false;
    saveWarned = false;
    return ERROR_SUCCESS;
  }

 private:
  std::unique_ptr<CSettingsStore> m_user;
  std::unique_ptr<CSettingsStore> m_machine;
  std::map<UINT_PTR, OpenKey> m_handles;
  UINT_PTR m_next = kFirstHandle;
};

bool IsPredefined(HKEY key) {
  return key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE || key == HKEY_CLASSES_ROOT;
}

// The node an open handle names; null when its key was deleted meanwhile.
CRegNode* NodeOf(Registry& r, const OpenKey& k) {
  return r.Store(k.hive).Find(k.path);
}

// Needs both a writable hive and a handle opened with KEY_SET_VALUE.
bool Writable(Registry& r, const OpenKey& k) {
  return !r.Store(k.hive).IsReadOnly() && (k.access & KEY_SET_VALUE);
}

// Copies a name into a caller's buffer of *size characters (NUL included).
LONG CopyName(const std::string& name, LPSTR buffer, LPDWORD size) {
  if (!size) return ERROR_INVALID_PARAMETER;
  // A size equal to the name's length leaves no room for the NUL. "Mil" with size 3 fails and
  // reports 4; with size 4 it is copied and reports 3, the length without the NUL.
  if (!buffer || *size <= name.size()) {
    *size = static_cast<DWORD>(name.size() + 1);
    return ERROR_MORE_DATA;
  }
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *size = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// The type is stored before the size checks, so a caller learns it even when the answer is
// ERROR_MORE_DATA.
LONG CopyData(const CRegValue& v, LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  if (type) *type = v.type;
  if (data && !dataSize) return ERROR_INVALID_PARAMETER;
  if (!dataSize) return ERROR_SUCCESS;
  const auto needed = static_cast<DWORD>(v.data.size());
  if (data && *dataSize < needed) {
    *dataSize = needed;
    return ERROR_MORE_DATA;
  }
  if (data && needed) std::memcpy(data, v.data.data(), needed);
  *dataSize = needed;
  return ERROR_SUCCESS;
}

// The key below an open key or root, with the access asked for; FALSE for
// a handle that is not open.
bool ResolveSubKey(Registry& r, HKEY key, LPCSTR subKey, REGSAM access, OpenKey& base, OpenKey& k) {
  if (!r.Resolve(key, base)) return false;
  // The new key carries the rights asked for, not those of its base; the base comes back
  // separately so that RegCreateKeyEx can check its create right.
  k = OpenKey{base.hive, base.path, access};
  for (std::string& part : SplitSubKey(subKey)) k.path.push_back(std::move(part));
  return true;
}

}  // namespace

LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey base, k;
  if (!ResolveSubKey(r, key, subKey, access, base, k)) return ERROR_INVALID_HANDLE;
  // Existence is checked before rights, so a missing machine key answers ERROR_FILE_NOT_FOUND even
  // when write access is asked.
  if (!NodeOf(r, k)) return ERROR_FILE_NOT_FOUND;
  if (r.Store(k.hive).IsReadOnly() && (access & kWriteRights)) return ERROR_ACCESS_DENIED;
  *result = r.AddHandle(std::move(k));
  return ERROR_SUCCESS;
}

// Opening an existing key needs no create right on the base; that right matters when something has
// to be made. In the read-only hive, a missing key answers ERROR_ACCESS_DENIED.
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*,
                    PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey base, k;
  if (!ResolveSubKey(r, key, subKey, access, base, k)) return ERROR_INVALID_HANDLE;
  CSettingsStore& store = r.Store(k.hive);
  const bool exists = store.Find(k.path) != nullptr;
  LONG rc = ERROR_SUCCESS;
  if (!exists) {
    if (store.IsReadOnly() || !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    // A predefined root's own path (HKEY_CLASSES_ROOT's) is made on demand.
    if (!IsPredefined(key) && !store.Find(base.path)) return ERROR_KEY_DELETED;
    // Makes missing parents as well, so one call can build a whole path.
    store.Create(k.path, nullptr);
    rc = r.Changed();
  } else if (store.IsReadOnly() && (access & kWriteRights)) {
    return ERROR_ACCESS_DENIED;
  }
  if (disposition) *disposition = exists ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = r.AddHandle(std::move(k));
  return rc == ERROR_WRITE_FAULT ? ERROR_SUCCESS : rc;  // the key exists in memory either way
}

LONG RegCloseKey(HKEY key) {
  // The predefined roots have no entry in the handle table, so closing one succeeds and leaves it
  // usable.
  if (IsPredefined(key)) return ERROR_SUCCESS;
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  return r.RemoveHandle(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegFlushKey(HKEY key) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  // Saves even while a batch is alive, since Flush does not look at batchDepth. The machine store
  // is not written, so it has nothing to flush.
  return k.hive == Hive::user ? r.Flush() : ERROR_SUCCESS;
}

LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  CRegNode* node = NodeOf(r, k);
  // The handle is still open, but its key was deleted after it was opened.
  if (!node) return ERROR_KEY_DELETED;
  const CRegValue* v = node->FindValue(valueName ? valueName : "");
  if (!v) return ERROR_FILE_NOT_FOUND;
  return CopyData(*v, type, data, dataSize);
}

// ERROR_WRITE_FAULT means that the save failed, not that the value was refused: it is already
// changed in memory and a later save includes it.
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD, DWORD type, const BYTE* data,
                   DWORD dataSize) {
  // Null data with size 0 is allowed and stores a value without data.
  if (!data && dataSize) return ERROR_INVALID_PARAMETER;
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!Writable(r, k)) return ERROR_ACCESS_DENIED;
  CRegNode* node = NodeOf(r, k);
  if (!node) return ERROR_KEY_DELETED;
  node->SetValue(valueName ? valueName : "", type,
                 data ? std::vector<BYTE>(data, data + dataSize) : std::vector<BYTE>());
  return r.Changed();
}

LONG RegDeleteValue(HKEY key, LPCSTR valueName) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!Writable(r, k)) return ERROR_ACCESS_DENIED;
  CRegNode* node = NodeOf(r, k);
  if (!node) return ERROR_KEY_DELETED;
  if (!node->DeleteValue(valueName ? valueName : "")) return ERROR_FILE_NOT_FOUND;
  return r.Changed();
}

LONG RegDeleteKey(HKEY key, LPCSTR subKey) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  const std::vector<std::string> parts = SplitSubKey(subKey);
  // An empty path would name the open key itself, which this call does not delete.
  if (parts.empty()) return ERROR_INVALID_PARAMETER;
  CSettingsStore& store = r.Store(k.hive);
  if (store.IsReadOnly()) return ERROR_ACCESS_DENIED;
  for (const std::string& part : parts) k.path.push_back(part);
  CRegNode* node = store.Find(k.path);
  if (!node) return ERROR_FILE_NOT_FOUND;
  // This check is needed because Remove would take the whole subtree along.
  if (!node->children.empty()) return ERROR_ACCESS_DENIED;
  // Handles open on the key stay in the table and answer ERROR_KEY_DELETED where they need its
  // node.
  store.Remove(k.path);
  return r.Changed();
}

// The index is a position in the current name order, so deleting a sub-key shifts those after it;
// a loop that deletes while listing should ask for index 0 each time.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD, LPSTR keyClass,
                  LPDWORD classSize, PFILETIME lastWriteTime) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  CRegNode* node = NodeOf(r, k);
  if (!node) return ERROR_KEY_DELETED;
  if (index >= node->children.size()) return ERROR_NO_MORE_ITEMS;
  auto it = node->children.begin();
  // A map has no direct indexing, so this walks from the start and a long listing grows with the
  // square of the count.
  std::advance(it, index);
  const LONG rc = CopyName(it->second->name, name, nameSize);
  if (rc != ERROR_SUCCESS) return rc;
  // Class names and write times are not kept, so these outputs are blanked.
  if (keyClass && classSize && *classSize) keyClass[0] = '\0';
  if (classSize) *classSize = 0;
  if (lastWriteTime) *lastWriteTime = FILETIME{0, 0};
  return ERROR_SUCCESS;
}

// The size is passed by value, so after ERROR_MORE_DATA the caller does not learn the size needed.
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize) {
  return RegEnumKeyEx(key, index, name, &nameSize, nullptr, nullptr, nullptr, nullptr);
}

LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  OpenKey k;
  if (!r.Resolve(key, k)) return ERROR_INVALID_HANDLE;
  if (!(k.access & KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  CRegNode* node = NodeOf(r, k);
  if (!node) return ERROR_KEY_DELETED;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const CRegValue& v = node->values[index];
  // The name size is overwritten before the data are copied. If the data buffer is then too small,
  // a name such as "Mil" has already turned a size of 16 into 3, so the caller must set both sizes
  // again before retrying.
  const LONG rc = CopyName(v.name, valueName, valueNameSize);
  if (rc != ERROR_SUCCESS) return rc;
  return CopyData(v, type, data, dataSize);
}

CRegistryWriteBatch::CRegistryWriteBatch() {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  ++r.batchDepth;
}

CRegistryWriteBatch::~CRegistryWriteBatch() {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  // An inner batch just lowers the count. The last one saves if something changed; a destructor
  // cannot return the result, so a failure shows at most through the warning handler.
  if (--r.batchDepth == 0) r.Flush();
}

void VlSetRegistryWarningHandler(RegistryWarningHandler handler) {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  r.warn = handler ? handler : &DefaultWarning;
}

// Handles held by callers stop resolving after this, so they must be opened again.
void VlRegistryReload() {
  Registry& r = Registry::Get();
  std::lock_guard lock(r.mutex);
  r.Reload();
}
