// The application profile: settings by section and entry below
// HKEY_CURRENT_USER\Software\<registry key>\<profile name>, as the
// framework's application object keeps them. The application sets both
// names once at start-up (registry key "Quorbit Systems", profile name the
// application title "Vorlant\5.5"); until then reads give the defaults and
// writes fail.
//
// Integers are REG_DWORD values, texts REG_SZ values, binary data
// REG_BINARY values; a value of another type reads as missing.
#pragma once

#include <vector>

#include "platform/mfc/String.h"
#include "platform/registry/WinReg.h"

void VlSetRegistryKey(const char* registryKey);
void VlSetProfileName(const char* profileName);
CString VlGetRegistryKey();
CString VlGetProfileName();

// Open keys the caller closes with RegCloseKey; created when missing; null
// when no registry key is set or the store refuses.
HKEY VlGetAppRegistryKey();
HKEY VlGetSectionKey(const char* section);

UINT VlGetProfileInt(const char* section, const char* entry, int defaultValue);
CString VlGetProfileString(const char* section, const char* entry,
                           const char* defaultValue = nullptr);
// FALSE (and data emptied) when the entry is missing.
BOOL VlGetProfileBinary(const char* section, const char* entry, std::vector<BYTE>& data);

BOOL VlWriteProfileInt(const char* section, const char* entry, int value);
// A null entry deletes the section (when it has no sub-keys); a null value
// deletes the entry.
BOOL VlWriteProfileString(const char* section, const char* entry, const char* value);
BOOL VlWriteProfileBinary(const char* section, const char* entry, const BYTE* data, UINT bytes);
