// A class id in the Windows GUID layout. Stored as 16 bytes: Data1, Data2
// and Data3 little-endian, then the eight bytes of Data4 as they are.
#pragma once

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

struct VlClsid {
  DWORD Data1 = 0;
  WORD Data2 = 0;
  WORD Data3 = 0;
  BYTE Data4[8] = {};

  static VlClsid FromBytes(const BYTE bytes[16]);
  void ToBytes(BYTE bytes[16]) const;

  // The registry form "{01234567-89AB-CDEF-0123-456789ABCDEF}".
  CString ToString() const;
  // Accepts the registry form (braces optional, any letter case); FALSE and
  // clsid unchanged otherwise.
  static BOOL FromString(const char* text, VlClsid& clsid);

  BOOL IsNull() const;
  friend bool operator==(const VlClsid& a, const VlClsid& b);
  friend bool operator!=(const VlClsid& a, const VlClsid& b) { return !(a == b); }
};
