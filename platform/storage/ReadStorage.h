// A compound file (or one of its sub-storages) opened for reading. Opening
// checks the file's structure; a missing, truncated or garbage file raises
// CFileException, a stream that cannot be read raises CArchiveException,
// each with a message naming the file. Never crashes on damaged input.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/String.h"
#include "platform/storage/Clsid.h"
#include "platform/storage/StorageStream.h"

struct CStorageEntry {
  CString name;
  BOOL isStorage = FALSE;
  ULONGLONG size = 0;  // of a stream; 0 for a storage
};

class CReadStorage {
 public:
  static std::unique_ptr<CReadStorage> Open(const char* path);
  // The bytes are copied; name stands for the file in messages.
  static std::unique_ptr<CReadStorage> OpenMemory(const BYTE* data, size_t size,
                                                  const char* name = "(memory)");
  ~CReadStorage();
  CReadStorage(const CReadStorage&) = delete;
  CReadStorage& operator=(const CReadStorage&) = delete;

  // The storage's name ("" for the root) and its path for messages.
  const CString& GetName() const;
  const CString& GetPath() const;
  VlClsid GetClassId() const;

  // Children in the file's order. Names compare case-insensitively.
  std::vector<CStorageEntry> GetEntries() const;
  BOOL HasStream(const char* name) const;
  BOOL HasStorage(const char* name) const;
  std::unique_ptr<CStorageStream> OpenStream(const char* name) const;
  std::unique_ptr<CReadStorage> OpenStorage(const char* name) const;

  struct Impl;

 private:
  explicit CReadStorage(std::unique_ptr<Impl> impl);
  friend class CWriteStorage;
  std::unique_ptr<Impl> m_impl;
};
