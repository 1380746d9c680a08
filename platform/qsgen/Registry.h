// The framework module's registry helper: values by section below one key
// path, on a chosen root (HKEY_CURRENT_USER unless told otherwise). The
// maker key "Software\Quorbit Systems\" with its section "Directories" is
// read and written through it.
#pragma once

#include "platform/mfc/String.h"
#include "platform/registry/WinReg.h"

class CRegistry {
 public:
  explicit CRegistry(const char* keyPath = "", HKEY root = HKEY_CURRENT_USER);

  void SetRootKey(HKEY root) { m_root = root; }
  HKEY GetRootKey() const { return m_root; }
  void SetKey(const char* keyPath) { m_key = keyPath; }
  const CString& GetKey() const { return m_key; }

  // The text value, or defaultValue when the key or value is missing or the
  // value is not a text.
  CString ReadString(const char* section, const char* valueName,
                     const char* defaultValue = "") const;
  BOOL WriteString(const char* section, const char* valueName, const char* value) const;
  DWORD ReadDword(const char* section, const char* valueName, DWORD defaultValue = 0) const;
  BOOL WriteDword(const char* section, const char* valueName, DWORD value) const;
  BOOL DeleteValue(const char* section, const char* valueName) const;

 private:
  CString SectionPath(const char* section) const;

  CString m_key;
  HKEY m_root;
};

// The text value valueName (null: the default value) of subKey below an open
// key; FALSE and value emptied when there is none.
BOOL GetKeyValue(HKEY key, const char* subKey, CString& value, const char* valueName = nullptr);
