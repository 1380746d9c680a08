/*
 * Keeps each block in a process-wide map from a number to a byte vector and a lock count, and
 * hands that number out as the handle. Each call that touches the map takes the one mutex for its
 * own duration; the bytes behind a pointer from GlobalLock are not covered by it. The lock count
 * guards only against resizing, which could move the bytes.
 */
#include "platform/ui/GlobalMemory.h"

#include <cstdint>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace {

constexpr size_t kMaxBlock = size_t{1} << 30;

struct Block {
  std::vector<BYTE> bytes;
  int locks = 0;
};

struct Table {
  std::mutex mutex;
  std::unordered_map<std::uintptr_t, Block> blocks;
  // Handles count up and are never handed out twice; 0 stays null.
  std::uintptr_t next = 0x10;
};

Table& GetTable() {
  static Table* table = new Table;  // outlives every static user
  return *table;
}

std::uintptr_t Key(HGLOBAL h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, size_t bytes) {
  if (bytes > kMaxBlock)
    return nullptr;
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  std::uintptr_t key = t.next;
  // The first handles are 0x10, 0x20 and 0x30.
  t.next += 0x10;
  Block& b = t.blocks[key];
  b.bytes.assign(bytes, 0);  // always zeroed: no stale bytes travel
  (void)flags;
  return reinterpret_cast<HGLOBAL>(key);
}

void* GlobalLock(HGLOBAL h) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(Key(h));
  if (it == t.blocks.end())
    return nullptr;
  // An empty block counts the lock too, although the caller gets null, so it still needs its
  // GlobalUnlock before GlobalReAlloc accepts it.
  ++it->second.locks;
  return it->second.bytes.empty() ? nullptr : it->second.bytes.data();
}

BOOL GlobalUnlock(HGLOBAL h) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(Key(h));
  if (it == t.blocks.end() || it->second.locks == 0)
    return FALSE;
  // After two locks the first unlock gives TRUE (count 1) and the second FALSE (count 0).
  return --it->second.locks > 0 ? TRUE : FALSE;
}

size_t GlobalSize(HGLOBAL h) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(Key(h));
  return it == t.blocks.end() ? 0 : it->second.bytes.size();
}

HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags) {
  if (bytes > kMaxBlock)
    return nullptr;
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(Key(h));
  if (it == t.blocks.end() || it->second.locks > 0)
    return nullptr;
  it->second.bytes.resize(bytes, 0);
  (void)flags;
  return h;
}

HGLOBAL GlobalFree(HGLOBAL h) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  return t.blocks.erase(Key(h)) ? nullptr : h;
}

HGLOBAL VlGlobalFromBytes(const BYTE* data, size_t bytes) {
  HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!h || !bytes)
    return h;
  // The mutex is not recursive, so this function must not hold it while calling these functions.
  void* p = GlobalLock(h);
  std::memcpy(p, data, bytes);
  GlobalUnlock(h);
  return h;
}

std::vector<BYTE> VlGlobalBytes(HGLOBAL h) {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  auto it = t.blocks.find(Key(h));
  return it == t.blocks.end() ? std::vector<BYTE>{} : it->second.bytes;
}

size_t VlGlobalBlockCount() {
  Table& t = GetTable();
  std::lock_guard lock(t.mutex);
  return t.blocks.size();
}
