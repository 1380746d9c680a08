/*
 * Converts a class id between its fields, its 16 stored bytes and its text form, and compares ids
 * by value. The first three fields are little-endian in bytes but read most significant digit
 * first in text, so the two forms order those eight bytes differently, while the last eight keep
 * their order in both.
 */
#include "platform/storage/Clsid.h"

#include <cstdio>
#include <cstring>

VlClsid VlClsid::FromBytes(const BYTE b[16]) {
  VlClsid c;
  // Each byte is widened to DWORD before its shift, so bytes 67 45 23 01 give 0x01234567 on a host
  // of either byte order.
  c.Data1 = DWORD{b[0]} | (DWORD{b[1]} << 8) | (DWORD{b[2]} << 16) | (DWORD{b[3]} << 24);
  c.Data2 = static_cast<WORD>(b[4] | (b[5] << 8));
  c.Data3 = static_cast<WORD>(b[6] | (b[7] << 8));
  std::memcpy(c.Data4, b + 8, 8);
  return c;
}

void VlClsid::ToBytes(BYTE b[16]) const {
  b[0] = static_cast<BYTE>(Data1);
  b[1] = static_cast<BYTE>(Data1 >> 8);
  b[2] = static_cast<BYTE>(Data1 >> 16);
  b[3] = static_cast<BYTE>(Data1 >> 24);
  b[4] = static_cast<BYTE>(Data2);
  b[5] = static_cast<BYTE>(Data2 >> 8);
  b[6] = static_cast<BYTE>(Data3);
  b[7] = static_cast<BYTE>(Data3 >> 8);
  std::memcpy(b + 8, Data4, 8);
}

CString VlClsid::ToString() const {
  // The text is always 38 characters, so 40 holds it with its terminating null.
  char buf[40];
  std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
                static_cast<unsigned>(Data1), Data2, Data3, Data4[0], Data4[1], Data4[2], Data4[3],
                Data4[4], Data4[5], Data4[6], Data4[7]);
  return CString(buf);
}

BOOL VlClsid::FromString(const char* text, VlClsid& clsid) {
  if (!text) return FALSE;
  size_t len = std::strlen(text);
  if (len == 38) {
    // The length alone does not prove braces; once they are stripped, the 36 characters left
    // follow the same path as unbraced text.
    if (text[0] != '{' || text[37] != '}') return FALSE;
    ++text;
    len = 36;
  }
  if (len != 36) return FALSE;
  // Hex digits at every place but the four dashes.
  BYTE nibbles[32];
  int n = 0;
  for (size_t i = 0; i < 36; ++i) {
    const char ch = text[i];
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (ch != '-') return FALSE;
      continue;
    }
    int v;
    if (ch >= '0' && ch <= '9')
      v = ch - '0';
    else if (ch >= 'a' && ch <= 'f')
      v = ch - 'a' + 10;
    else if (ch >= 'A' && ch <= 'F')
      v = ch - 'A' + 10;
    else
      return FALSE;
    nibbles[n++] = static_cast<BYTE>(v);
  }
  // Joins two digits into a byte, so "4F" gives 0x4F. The digits run high to low, hence the shifts
  // below descend where FromBytes ascends.
  auto byteAt = [&](int i) { return static_cast<BYTE>(nibbles[2 * i] << 4 | nibbles[2 * i + 1]); };
  VlClsid c;
  c.Data1 = DWORD{byteAt(0)} << 24 | DWORD{byteAt(1)} << 16 | DWORD{byteAt(2)} << 8 | byteAt(3);
  c.Data2 = static_cast<WORD>(byteAt(4) << 8 | byteAt(5));
  c.Data3 = static_cast<WORD>(byteAt(6) << 8 | byteAt(7));
  for (int i = 0; i < 8; ++i) c.Data4[i] = byteAt(8 + i);
  // Assigned only after the whole text has passed, which keeps the caller's value intact on each
  // FALSE return.
  clsid = c;
  return TRUE;
}

BOOL VlClsid::IsNull() const {
  return *this == VlClsid();
}

bool operator==(const VlClsid& a, const VlClsid& b) {
  return a.Data1 == b.Data1 && a.Data2 == b.Data2 && a.Data3 == b.Data3 &&
         std::memcmp(a.Data4, b.Data4, 8) == 0;
}
