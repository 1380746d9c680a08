// An in-memory profile that also records every call, so tests can check
// the values and the order in which a record reads and writes them.
#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "app/settings/ProfileStore.h"

// Keeps the stored values in one map under text keys and appends an entry to a call list for each
// read or write made through the CProfileStore interface. The overrides build their key with Key
// or MakerKey, and the text ones then share ReadString and WriteString. A test fills the map with
// Set, runs the code under test, and looks at the result with Find, Int, Str and Keys, none of
// which adds to the call list.
class FakeProfile : public CProfileStore {
 public:
  using Value = std::variant<int, std::string>;

  struct Call {
    bool write;
    std::string key;  // "Section/Entry", or "Maker:User:Key/Entry"
    bool operator==(const Call&) const = default;
  };

  int GetProfileInt(const char* section, const char* entry, int defaultValue) override {
    const std::string key = Key(section, entry);
    m_calls.push_back({false, key});
    auto it = m_values.find(key);
    // A value of the other type counts as missing: text stored under a key that is read as a
    // number yields the default.
    if (it == m_values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
  }
  CString GetProfileString(const char* section, const char* entry,
                           const char* defaultValue) override {
    return ReadString(Key(section, entry), defaultValue);
  }
  BOOL WriteProfileInt(const char* section, const char* entry, int value) override {
    const std::string key = Key(section, entry);
    m_calls.push_back({true, key});
    m_values[key] = value;
    return TRUE;
  }
  BOOL WriteProfileString(const char* section, const char* entry, const char* value) override {
    return WriteString(Key(section, entry), value);
  }
  CString GetMakerString(Hive hive, const char* key, const char* entry,
                         const char* defaultValue) override {
    return ReadString(MakerKey(hive, key, entry), defaultValue);
  }
  BOOL WriteMakerString(Hive hive, const char* key, const char* entry, const char* value) override {
    if (hive == Hive::Machine && m_machineReadOnly) {
      // The refused write is still recorded, so order checks see the attempt, while the map stays
      // unchanged and Find gives null for a key that was not set before.
      m_calls.push_back({true, MakerKey(hive, key, entry)});
      return FALSE;
    }
    return WriteString(MakerKey(hive, key, entry), value);
  }

  static std::string Key(const char* section, const char* entry) {
    return std::string(section) + "/" + entry;
  }
  static std::string MakerKey(Hive hive, const char* key, const char* entry) {
    return std::string("Maker:") + (hive == Hive::Machine ? "Machine:" : "User:") + key + "/" +
           entry;
  }

  void Set(const std::string& key, Value value) { m_values[key] = std::move(value); }
  const Value* Find(const std::string& key) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? nullptr : &it->second;
  }
  // Throws when the key is missing or holds text, so a test cannot mistake an absent value for a
  // default. Str does the same for numbers.
  int Int(const std::string& key) const { return std::get<int>(m_values.at(key)); }
  std::string Str(const std::string& key) const { return std::get<std::string>(m_values.at(key)); }
  // The keys in call order, reads or writes only.
  std::vector<std::string> Keys(bool writes) const {
    // A key used twice is listed twice; nothing is merged.
    std::vector<std::string> keys;
    for (const Call& c : m_calls)
      if (c.write == writes) keys.push_back(c.key);
    return keys;
  }
  void ClearCalls() { m_calls.clear(); }

  bool m_machineReadOnly = true;

 private:
  CString ReadString(const std::string& key, const char* defaultValue) {
    m_calls.push_back({false, key});
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second))
      return CString(defaultValue);
    return CString(std::get<std::string>(it->second).c_str());
  }
  BOOL WriteString(const std::string& key, const char* value) {
    m_calls.push_back({true, key});
    // Building a std::string from null is undefined, so null is stored as empty text.
    m_values[key] = std::string(value ? value : "");
    return TRUE;
  }

  std::map<std::string, Value> m_values;
  std::vector<Call> m_calls;
};
