// The pin-type rule matrix of the electrical rule check: 64 characters, row
// major, one per pair of pin-type rows. "1" and "3" are warnings, "2" and
// "4" errors, anything else is fine.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

class CProfileStore;

class CPinConnectRules {
 public:
  static constexpr int kRows = 8;
  static constexpr int kCells = kRows * kRows;

  CPinConnectRules() { SetDefaults(); }

  void SetDefaults();
  // A missing or empty stored value gives the built-in matrix. A stored
  // value is used as it is, cut to 64 cells; a shorter one is filled up with
  // "0" (no check) cells so that no cell is ever undefined.
  void Load(CProfileStore& profile);
  void Save(CProfileStore& profile) const;

  // Writes both (a, b) and (b, a): "1" to "4" for rules 1 to 4, "0" else.
  void SetRule(int typeA, int typeB, int rule);
  int GetRule(int typeA, int typeB) const;
  static int RowOf(int pinType);

  const CString& GetString() const { return m_rules; }
  bool operator==(const char* text) const { return m_rules == text; }
  bool operator==(const CPinConnectRules& other) const { return m_rules == other.m_rules; }

 private:
  static int RuleOf(char cell);
  friend BOOL PinConnectRowIsEmpty(const CPinConnectRules& rules, int pinType);

  CString m_rules;
};

// TRUE when no cell of the type's row holds a rule.
BOOL PinConnectRowIsEmpty(const CPinConnectRules& rules, int pinType);
