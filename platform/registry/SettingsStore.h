// One hive of the settings store: a tree of keys with typed values, held in
// memory and kept in a text file of its own format:
//
//   ; comment
//   [Software\Quorbit Systems\Vorlant\5.5\Display]
//   "UnitName"="Mil"
//   "Attributes"=dword:00000001
//   "Blob"=hex:01,ff,20
//   @="the key's default value"
//   "Other"=hex(7):41,00,00
//
// Key-name bytes outside printable ASCII, '%', '[' and ']' are written %HH;
// in quoted names and texts '"' and '\' are escaped with '\' and other bytes
// outside printable ASCII as \xHH, so any byte survives a round trip.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/mfc/AfxTypes.h"

// Case-insensitive order of key and value names, using the program's casing
// rule; the stored spelling is kept.
struct VlNoCaseLess {
  bool operator()(const std::string& a, const std::string& b) const;
};
bool VlNoCaseEqual(std::string_view a, std::string_view b);

struct CRegValue {
  std::string name;  // empty: the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct CRegNode {
  std::string name;
  std::map<std::string, std::unique_ptr<CRegNode>, VlNoCaseLess> children;
  std::vector<CRegValue> values;  // in creation order

  CRegNode* Child(const std::string& childName) const;
  CRegNode& AddChild(const std::string& childName, bool* created = nullptr);
  CRegValue* FindValue(std::string_view valueName);
  void SetValue(const std::string& valueName, DWORD type, std::vector<BYTE> data);
  bool DeleteValue(std::string_view valueName);
};

class CSettingsStore {
 public:
  CSettingsStore(std::string path, bool readOnly);

  const std::string& Path() const { return m_path; }
  bool IsReadOnly() const { return m_readOnly; }
  CRegNode& Root() { return m_root; }

  // Reads the file. A missing file is an empty store; a damaged one reads
  // as empty too, *warning says why, and the file is moved aside (to
  // path + ".damaged") before the next save replaces it.
  void Load(std::string* warning);
  // Writes the whole store: a temporary file in the same folder, flushed to
  // disk, then renamed over the old one. False (and *error) on failure; the
  // old file is then untouched.
  bool Save(std::string* error);

  CRegNode* Find(const std::vector<std::string>& path);
  CRegNode* Create(const std::vector<std::string>& path, bool* created);
  // Removes the node at path (not the root); false when absent.
  bool Remove(const std::vector<std::string>& path);

  static std::string Format(const CRegNode& root);
  // False with *error ("line N: ...") when the text is damaged; root then
  // holds whatever was read before the fault.
  static bool Parse(std::string_view text, CRegNode& root, std::string* error);

 private:
  std::string m_path;
  bool m_readOnly;
  bool m_damaged = false;  // the file on disk could not be read
  CRegNode m_root;
};
