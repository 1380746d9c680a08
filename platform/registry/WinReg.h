// The program's settings store behind a Windows-registry style API.
//
// HKEY_CURRENT_USER lives in one file of our own text format under the
// user's XDG config folder ($XDG_CONFIG_HOME/Vorlant/registry.ini, else
// ~/.config/Vorlant/registry.ini; VL_REGISTRY_USER_FILE overrides the path).
// HKEY_CLASSES_ROOT is the "Software\Classes" key of that same store, as the
// per-user class registrations are on Windows. HKEY_LOCAL_MACHINE is a
// read-only system file (/etc/xdg/Vorlant/registry.ini, or
// VL_REGISTRY_MACHINE_FILE): every write to it answers ERROR_ACCESS_DENIED.
//
// Key and value names keep their case but compare case-insensitively. Value
// data are bytes as given (texts are Windows-1252, REG_SZ data normally
// with its terminating NUL). Every change is written to disk at once,
// atomically, unless a CRegistryWriteBatch holds the writes back.
//
// All functions are safe to call from several threads.
#pragma once

#include "platform/mfc/AfxTypes.h"

struct VlRegKey;  // never defined: handles are numbers, not pointers
using HKEY = VlRegKey*;
using PHKEY = HKEY*;
using REGSAM = DWORD;
using LSTATUS = LONG;
using LPDWORD = DWORD*;
using LPBYTE = BYTE*;

struct FILETIME {
  DWORD dwLowDateTime;
  DWORD dwHighDateTime;
};
using PFILETIME = FILETIME*;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000000u));
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000001u));
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<UINT_PTR>(0x80000002u));

// Result codes (Win32 values).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_WRITE_FAULT = 29;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADKEY = 1010;
constexpr LONG ERROR_KEY_DELETED = 1018;

// Value types.
constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

// Access rights.
constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_NOTIFY = 0x0010;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

// RegCreateKeyEx options and dispositions.
constexpr DWORD REG_OPTION_NON_VOLATILE = 0;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Sub-key paths are '\'-separated; empty components (a leading, doubled or
// trailing backslash) are ignored, so "Software\Quorbit Systems\" names the
// same key as "Software\Quorbit Systems". A null or empty sub-key opens the
// key itself again.
LONG RegOpenKeyEx(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, PHKEY result);
LONG RegCreateKeyEx(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR keyClass, DWORD options,
                    REGSAM access, void* security, PHKEY result, LPDWORD disposition);
LONG RegCloseKey(HKEY key);
LONG RegFlushKey(HKEY key);

// Null or empty value name: the key's default value. With data null and
// dataSize given, the size is reported; a buffer too small answers
// ERROR_MORE_DATA with the size needed in *dataSize.
LONG RegQueryValueEx(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                     LPDWORD dataSize);
LONG RegSetValueEx(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                   DWORD dataSize);
LONG RegDeleteValue(HKEY key, LPCSTR valueName);
// Deletes a sub-key that has no sub-keys of its own (ERROR_ACCESS_DENIED
// otherwise, as on Windows).
LONG RegDeleteKey(HKEY key, LPCSTR subKey);

// Sub-keys enumerate in case-insensitive name order, values in the order
// they were created. Sizes are in characters including the NUL for names,
// in bytes for data.
LONG RegEnumKeyEx(HKEY key, DWORD index, LPSTR name, LPDWORD nameSize, LPDWORD reserved,
                  LPSTR keyClass, LPDWORD classSize, PFILETIME lastWriteTime);
LONG RegEnumKey(HKEY key, DWORD index, LPSTR name, DWORD nameSize);
LONG RegEnumValue(HKEY key, DWORD index, LPSTR valueName, LPDWORD valueNameSize, LPDWORD reserved,
                  LPDWORD type, LPBYTE data, LPDWORD dataSize);

// While one of these lives (on any thread), changes stay in memory; the
// last one to end writes the store once. Saves many small writes, such as
// storing every preference, from rewriting the file each time.
class CRegistryWriteBatch {
 public:
  CRegistryWriteBatch();
  ~CRegistryWriteBatch();
  CRegistryWriteBatch(const CRegistryWriteBatch&) = delete;
  CRegistryWriteBatch& operator=(const CRegistryWriteBatch&) = delete;
};

// Receives the store's warnings (a damaged file, a failed write). The
// default handler prints them to stderr. Null restores the default.
using RegistryWarningHandler = void (*)(const char* message);
void VlSetRegistryWarningHandler(RegistryWarningHandler handler);

// Forgets the stores held in memory and every open handle, so that the next
// call reads the files again (after the environment changed, in tests).
void VlRegistryReload();
