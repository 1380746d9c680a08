// Quick tests on compound files without opening them fully, and the
// framework's naming of embedded items' storages.
#pragma once

#include "platform/mfc/String.h"
#include "platform/storage/Clsid.h"

// The compound-file signature D0 CF 11 E0 A1 B1 1A E1 at the start.
BOOL IsCompoundFile(const char* path);
BOOL IsCompoundFile(const BYTE* data, size_t size);
// The root storage's class id; FALSE when the file cannot be opened as a
// compound file.
BOOL VlGetCompoundFileClassId(const char* path, VlClsid& clsid);

// "Embedding %d": the storage of the n-th embedded item.
CString VlEmbeddingStorageName(int n);
// The name of the design's contents stream.
constexpr const char* VL_CONTENTS_STREAM = "Contents";

// Receives the warnings the compound-file library prints about damaged
// input (default: none are shown; failures reach callers as exceptions).
using StorageWarningHandler = void (*)(const char* message);
void VlSetStorageWarningHandler(StorageWarningHandler handler);
