#pragma once

// Sets a re-entry guard for its lifetime and restores the previous value.
class CGuardFlag {
 public:
  explicit CGuardFlag(bool& flag) : m_flag(flag), m_saved(flag) { m_flag = true; }
  ~CGuardFlag() { m_flag = m_saved; }
  CGuardFlag(const CGuardFlag&) = delete;
  CGuardFlag& operator=(const CGuardFlag&) = delete;

 private:
  bool& m_flag;
  bool m_saved;
};
