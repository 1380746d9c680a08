/*
 * Saves and restores the arrays through a CArchive and builds the exceptions their index and
 * argument checks throw. Each Serialize runs the base class first, then handles the element count
 * and the elements, in the same order for storing and loading. Integer arrays share SerializeRaw,
 * which works on chunks of bytes; object and string arrays use the archive's stream operators one
 * element at a time.
 */
#include "platform/mfc/Arrays.h"

#include <cstdio>

#include "platform/mfc/Archive.h"

namespace vl_detail {

void ThrowBadIndex(INT_PTR index, INT_PTR size) {
  char text[96];
  // Two 20-character numbers, the longest possible here, make 87 characters, so the text fits.
  std::snprintf(text, sizeof text, "Index %lld is out of range (the collection holds %lld).",
                static_cast<long long>(index), static_cast<long long>(size));
  throw CInvalidArgException(CString(text));
}

void ThrowBadArgument(const char* what) {
  throw CInvalidArgException(CString("Invalid collection argument: ") + what + ".");
}

}  // namespace vl_detail

IMPLEMENT_SERIAL(CObArray, CObject, 0)
IMPLEMENT_DYNAMIC(CPtrArray, CObject)
IMPLEMENT_SERIAL(CStringArray, CObject, 0)
IMPLEMENT_SERIAL(CDWordArray, CObject, 0)
IMPLEMENT_SERIAL(CWordArray, CObject, 0)
IMPLEMENT_SERIAL(CByteArray, CObject, 0)
IMPLEMENT_DYNAMIC(CUIntArray, CObject)

namespace {

// The smallest archived form of an object reference is its 16-bit tag.
constexpr UINT kMinObjectBytes = 2;
constexpr size_t kChunkElements = 4096;

// Unsigned integers as raw little-endian bytes, in chunks so that neither a
// large array nor a large count needs one big buffer.
template <class T>
void StoreRaw(CArchive& ar, const std::vector<T>& data) {
  BYTE buf[kChunkElements * sizeof(T)];
  // 10000 DWORDs go out as 4096, 4096 and 1808 elements, the last write being 7232 bytes; an empty
  // array writes nothing.
  for (size_t first = 0; first < data.size(); first += kChunkElements) {
    size_t n = std::min(kChunkElements, data.size() - first);
    for (size_t i = 0; i < n; ++i) {
      T v = data[first + i];
      for (size_t b = 0; b < sizeof(T); ++b)
        buf[i * sizeof(T) + b] = static_cast<BYTE>(v >> (8 * b));
    }
    ar.Write(buf, static_cast<UINT>(n * sizeof(T)));
  }
}

template <class T>
void LoadRaw(CArchive& ar, std::vector<T>& data) {
  BYTE buf[kChunkElements * sizeof(T)];
  for (size_t first = 0; first < data.size(); first += kChunkElements) {
    size_t n = std::min(kChunkElements, data.size() - first);
    ar.EnsureRead(buf, static_cast<UINT>(n * sizeof(T)));
    for (size_t i = 0; i < n; ++i) {
      T v = 0;
      // Each byte becomes a T before the shift, so a DWORD's top byte is shifted unsigned and
      // cannot overflow a signed int.
      for (size_t b = 0; b < sizeof(T); ++b)
        v = static_cast<T>(v | static_cast<T>(buf[i * sizeof(T) + b]) << (8 * b));
      data[first + i] = v;
    }
  }
}

template <class T>
void SerializeRaw(CArchive& ar, std::vector<T>& data) {
  if (ar.IsStoring()) {
    ar.WriteCount(data.size());
    StoreRaw(ar, data);
  } else {
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, sizeof(T));
    // LoadRaw takes its element count from the vector's size, so the resize must come first.
    data.resize(count);
    LoadRaw(ar, data);
  }
}

}  // namespace

void CObArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(m_data.size());
    for (CObject* obj : m_data) ar << obj;
  } else {
    // Loading drops the old pointers without deleting their objects; an owner must delete those
    // beforehand.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, kMinObjectBytes);
    // Fresh null slots: a failure part way leaves no stale pointers behind.
    m_data.assign(count, nullptr);
    for (CObject*& obj : m_data) ar >> obj;
  }
}

void CStringArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(m_data.size());
    for (const CString& s : m_data) ar << s;
  } else {
    // A string takes at least its one-byte length.
    DWORD_PTR count = ar.ReadCount(vl_detail::kMaxArchivedCount, 1);
    // Old strings are cleared first, so slots not yet read stay empty if loading stops early.
    m_data.assign(count, CString());
    for (CString& s : m_data) ar >> s;
  }
}

void CDWordArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeRaw(ar, m_data);
}

void CWordArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeRaw(ar, m_data);
}

void CByteArray::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  SerializeRaw(ar, m_data);
}
