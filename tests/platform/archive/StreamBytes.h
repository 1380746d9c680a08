// Helpers for archive tests: build byte streams by hand and run code
// against an archive over memory.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "platform/mfc/Archive.h"
#include "platform/mfc/File.h"

using Bytes = std::vector<BYTE>;

// Little-endian stream builder.
class StreamBuilder {
 public:
  StreamBuilder& b(BYTE v) {
    m_bytes.push_back(v);
    return *this;
  }
  StreamBuilder& w(WORD v) { return b(BYTE(v)).b(BYTE(v >> 8)); }
  StreamBuilder& d(DWORD v) { return w(WORD(v)).w(WORD(v >> 16)); }
  StreamBuilder& raw(const std::string& s) {
    m_bytes.insert(m_bytes.end(), s.begin(), s.end());
    return *this;
  }
  // A "new class" tag with its schema and name.
  StreamBuilder& newClass(WORD schema, const std::string& name) {
    return w(0xFFFF).w(schema).w(WORD(name.size())).raw(name);
  }
  // A string in the short form (under 255 bytes).
  StreamBuilder& str(const std::string& s) { return b(BYTE(s.size())).raw(s); }
  StreamBuilder& append(const Bytes& more) {
    m_bytes.insert(m_bytes.end(), more.begin(), more.end());
    return *this;
  }
  const Bytes& bytes() const { return m_bytes; }

 private:
  Bytes m_bytes;
};

template <typename F>
Bytes StoreBytes(F&& write) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    write(ar);
    ar.Close();
  }
  return file.Data();
}

template <typename F>
void LoadBytes(const Bytes& bytes, F&& read) {
  CMemFile file(bytes.data(), static_cast<UINT>(bytes.size()));
  CArchive ar(&file, CArchive::load);
  read(ar);
}

inline std::string Hex(const Bytes& bytes, size_t max = 48) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size() && i < max; ++i) {
    std::snprintf(buf, sizeof buf, "%02X ", bytes[i]);
    out += buf;
  }
  if (bytes.size() > max) out += "...";
  return out;
}
