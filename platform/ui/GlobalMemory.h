// Movable memory blocks by handle, as drag data and the clipboard hand
// them over: a handle stands for a block of bytes that is locked to be
// read or written. Handles come from a table and are never reused in a
// run, so a freed or made-up handle finds nothing (null, 0 or FALSE)
// instead of memory. The table is shared by all threads.
#pragma once

#include <vector>

#include "platform/mfc/AfxTypes.h"

struct HGLOBAL__;
using HGLOBAL = HGLOBAL__*;

constexpr UINT GMEM_FIXED = 0x0000;
constexpr UINT GMEM_MOVEABLE = 0x0002;
constexpr UINT GMEM_ZEROINIT = 0x0040;
constexpr UINT GMEM_SHARE = 0x2000;
constexpr UINT GMEM_DDESHARE = GMEM_SHARE;
constexpr UINT GHND = GMEM_MOVEABLE | GMEM_ZEROINIT;

// A block of bytes bytes (zeroed with GMEM_ZEROINIT); null when bytes is
// beyond what the table hands out (1 GiB).
HGLOBAL GlobalAlloc(UINT flags, size_t bytes);
// The block's bytes until the matching GlobalUnlock; null for a stale
// handle. A block of 0 bytes locks to null as well.
void* GlobalLock(HGLOBAL h);
// FALSE once the lock count is back at 0.
BOOL GlobalUnlock(HGLOBAL h);
size_t GlobalSize(HGLOBAL h);
// Keeps the bytes up to the new size; the same handle, or null (the old
// block left as it was) for a stale handle or a locked block.
HGLOBAL GlobalReAlloc(HGLOBAL h, size_t bytes, UINT flags);
// Null when freed, else the handle back (stale handle).
HGLOBAL GlobalFree(HGLOBAL h);

// A new block holding a copy of the bytes; and the bytes of a block.
HGLOBAL VlGlobalFromBytes(const BYTE* data, size_t bytes);
std::vector<BYTE> VlGlobalBytes(HGLOBAL h);
// Blocks alive, for leak checks in tests.
size_t VlGlobalBlockCount();
