/*
 * Stores a map as its count and then each key followed by its value, in iteration order, and loads
 * the pairs through SetAt. Entries already in the map stay, and a repeated key keeps the value
 * read last. Since a new key goes to the head of its bucket, filling an empty map this way turns
 * the order within each bucket around.
 */
#include "platform/mfc/Maps.h"

#include "platform/mfc/Archive.h"

IMPLEMENT_SERIAL(CMapStringToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapStringToPtr, CObject)
IMPLEMENT_SERIAL(CMapStringToString, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToPtr, CObject)
IMPLEMENT_SERIAL(CMapWordToOb, CObject, 0)
IMPLEMENT_DYNAMIC(CMapPtrToWord, CObject)
IMPLEMENT_DYNAMIC(CMapWordToPtr, CObject)

namespace {
// Smallest archived sizes: a string's one-byte length, an object's 16-bit tag.
constexpr UINT kMinStringBytes = 1;
constexpr UINT kMinObjectBytes = 2;
}  // namespace

void CMapStringToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    ForEachAssoc([&ar](const CString& key, CObject* value) {
      ar << key;
      ar << value;
    });
  } else {
    // The smallest pair is an empty key and an object tag, 1 + 2 = 3 bytes.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, kMinStringBytes + kMinObjectBytes);
    Reserve(static_cast<INT_PTR>(count));
    while (count-- > 0) {
      CString key;
      CObject* value = nullptr;
      ar >> key;
      ar >> value;
      SetAt(key, value);
    }
  }
}

void CMapStringToString::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    ForEachAssoc([&ar](const CString& key, const CString& value) {
      ar << key;
      ar << value;
    });
  } else {
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, 2 * kMinStringBytes);
    // Has an effect only on a map without entries or blocks. With the default 17 buckets, a count
    // of 40 reaches the limit of 34 and gets a lookup table of 64 slots at once.
    Reserve(static_cast<INT_PTR>(count));
    while (count-- > 0) {
      CString key;
      CString value;
      ar >> key;
      ar >> value;
      SetAt(key, value);
    }
  }
}

void CMapWordToOb::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(static_cast<DWORD_PTR>(GetCount()));
    ForEachAssoc([&ar](WORD key, CObject* value) {
      ar << key;
      ar << value;
    });
  } else {
    // Word keys have a fixed size, so the smallest pair is 2 + 2 = 4 bytes.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, sizeof(WORD) + kMinObjectBytes);
    Reserve(static_cast<INT_PTR>(count));
    while (count-- > 0) {
      WORD key = 0;
      CObject* value = nullptr;
      ar >> key;
      ar >> value;
      SetAt(key, value);
    }
  }
}
