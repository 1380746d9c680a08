#include "platform/qsgen/Helpers.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <unordered_set>

namespace {

template <class Array, class Key>
int RemoveRepeats(Array& array, Key key) {
  using K = decltype(key(array.GetAt(0)));
  std::set<K> seen;
  int kept = 0;
  const int n = static_cast<int>(array.GetSize());
  for (int i = 0; i < n; ++i) {
    auto value = array.GetAt(i);
    if (seen.insert(key(value)).second) array.SetAt(kept++, value);
  }
  const int dropped = n - kept;
  if (dropped > 0) array.RemoveAt(kept, dropped);
  return dropped;
}

CString Upper(const CString& key) {
  CString upper(key);
  upper.MakeUpper();
  return upper;
}

bool IsUpper(const CString& key) {
  return key.IsUpperCase();
}

// The first eight bytes of a key as one number, zeros after its end: two
// keys whose numbers differ compare as their numbers do.
std::uint64_t Prefix(const CString& key) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.GetString());
  const int length = std::min(key.GetLength(), 8);
  std::uint64_t prefix = 0;
  for (int i = 0; i < 8; ++i) prefix = prefix << 8 | (i < length ? bytes[i] : 0u);
  return prefix;
}

// Works on the entries taken out of the map, so the outcome does not depend
// on the map's iteration order.
template <class Map, class Value>
int RebuildUpper(Map& map, CStringArray* renamed) {
  // Every key upper-case already (a map read from a file, mostly): no two
  // can meet, and the rebuild below would only enter them again in byte
  // order, each at the head of its bucket, so each bucket from the largest
  // key down. That order is made in place.
  // A map read from a file this program wrote is in that order already:
  // one walk finds so.
  auto largerFirst = [](const CString& a, const CString& b) { return b < a; };
  if (map.AllKeysAndEachBucketOrdered(IsUpper, largerFirst)) return 0;
  if (map.AllKeys(IsUpper)) {
    map.OrderEachBucket([](const CString& key) { return ~Prefix(key); }, largerFirst);
    return 0;
  }
  struct Entry {
    CString key;
    CString upper;
    Value value;
    bool isUpper;
  };
  std::vector<Entry> entries;
  entries.reserve(static_cast<size_t>(map.GetCount()));
  POSITION pos = map.GetStartPosition();
  while (pos) {
    CString key;
    Value value{};
    map.GetNextAssoc(pos, key, value);
    const bool isUpper = key.IsUpperCase();
    CString upper = isUpper ? key : Upper(key);
    entries.push_back({std::move(key), std::move(upper), std::move(value), isUpper});
  }
  // Keys that are upper-case already first, then the others; byte order
  // within each group.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    if (a.isUpper != b.isUpper) return a.isUpper;
    return a.key < b.key;
  });
  map.RemoveAll();
  int clashes = 0;
  for (const Entry& entry : entries) {
    const CString& upper = entry.upper;
    const Value& value = entry.value;
    Value existing{};
    if (!map.Lookup(upper, existing)) {
      map.SetAt(upper, value);
      continue;
    }
    if (existing == value) continue;  // nothing lost
    CString candidate;
    for (int n = 1;; ++n) {
      candidate.Format("%s_%d", upper.GetString(), n);
      if (!map.Lookup(candidate, existing)) break;
    }
    map.SetAt(candidate, value);
    if (renamed) renamed->Add(candidate);
    ++clashes;
  }
  return clashes;
}

}  // namespace

BOOL ElementInArray(const char* text, const CStringArray& strings) {
  const CString wanted(text);
  for (int i = 0; i < static_cast<int>(strings.GetSize()); ++i) {
    if (strings.GetAt(i) == wanted) return TRUE;
  }
  return FALSE;
}

BOOL ElementInArray(const CObject* object, const CObArray& objects) {
  for (int i = 0; i < static_cast<int>(objects.GetSize()); ++i) {
    if (objects.GetAt(i) == object) return TRUE;
  }
  return FALSE;
}

int RemoveDuplicates(CObArray& objects) {
  return RemoveRepeats(objects, [](CObject* p) { return static_cast<const void*>(p); });
}
int RemoveDuplicates(CPtrArray& pointers) {
  return RemoveRepeats(pointers, [](void* p) { return static_cast<const void*>(p); });
}
int RemoveDuplicates(CDWordArray& values) {
  return RemoveRepeats(values, [](DWORD v) { return v; });
}
int RemoveDuplicates(CStringArray& strings) {
  return RemoveRepeats(strings, [](const CString& s) { return s.str(); });
}

int MapToUpper(CMapStringToOb& map, CStringArray* renamed) {
  return RebuildUpper<CMapStringToOb, CObject*>(map, renamed);
}
int MapToUpper(CMapStringToPtr& map, CStringArray* renamed) {
  return RebuildUpper<CMapStringToPtr, void*>(map, renamed);
}
int MapToUpper(CMapStringToString& map, CStringArray* renamed) {
  return RebuildUpper<CMapStringToString, CString>(map, renamed);
}
