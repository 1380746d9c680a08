// Where the settings records read and write their values: the sections of
// the application profile and the maker key beside it. The program uses the
// registry-backed store; tests may record the calls instead.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CProfileStore {
 public:
  // The machine-wide hive or the user's one, for the maker key's values.
  enum class Hive { User, Machine };

  virtual ~CProfileStore() = default;

  // Integers are DWORD values; a missing value (or one of another type)
  // gives the default.
  virtual int GetProfileInt(const char* section, const char* entry, int defaultValue) = 0;
  virtual CString GetProfileString(const char* section, const char* entry,
                                   const char* defaultValue) = 0;
  virtual BOOL WriteProfileInt(const char* section, const char* entry, int value) = 0;
  virtual BOOL WriteProfileString(const char* section, const char* entry, const char* value) = 0;

  // A string value under "Software\Quorbit Systems\<key>", outside the
  // application profile.
  virtual CString GetMakerString(Hive hive, const char* key, const char* entry,
                                 const char* defaultValue) = 0;
  virtual BOOL WriteMakerString(Hive hive, const char* key, const char* entry,
                                const char* value) = 0;
};

// The store over the program's registry: the profile lives under
// HKEY_CURRENT_USER\Software\<registry key>\<application title>\<section>.
// Every write reaches the disk at once; to store a whole record in one
// write, hold a CRegistryWriteBatch (platform/registry/WinReg.h) meanwhile.
class CRegistryProfile : public CProfileStore {
 public:
  explicit CRegistryProfile(const char* registryKey = "Quorbit Systems",
                            const char* appTitle = "Vorlant\\5.5");

  int GetProfileInt(const char* section, const char* entry, int defaultValue) override;
  CString GetProfileString(const char* section, const char* entry,
                           const char* defaultValue) override;
  BOOL WriteProfileInt(const char* section, const char* entry, int value) override;
  BOOL WriteProfileString(const char* section, const char* entry, const char* value) override;
  CString GetMakerString(Hive hive, const char* key, const char* entry,
                         const char* defaultValue) override;
  BOOL WriteMakerString(Hive hive, const char* key, const char* entry, const char* value) override;

 private:
  CString SectionKey(const char* section) const;
  CString MakerKey(const char* key) const;

  CString m_registryKey;
  CString m_appTitle;
};
