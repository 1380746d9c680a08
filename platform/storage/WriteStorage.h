// A compound file being written, or one of its sub-storages. The root
// writes into a temporary file in the target's folder; only Commit, after
// every part was written successfully, renames it over the target. A root
// destroyed without Commit (an exception on the way) removes the temporary
// file and leaves the old target untouched.
//
// Streams (CreateStream) are written when they are closed; close them
// before Commit, which refuses a write with streams still open.
#pragma once

#include <memory>

#include "platform/mfc/String.h"
#include "platform/storage/Clsid.h"
#include "platform/storage/ReadStorage.h"
#include "platform/storage/StorageStream.h"

class CWriteStorage {
 public:
  // Throws CFileException when the temporary file cannot be made.
  static std::unique_ptr<CWriteStorage> Create(const char* path);
  ~CWriteStorage();
  CWriteStorage(const CWriteStorage&) = delete;
  CWriteStorage& operator=(const CWriteStorage&) = delete;

  const CString& GetPath() const;
  void SetClassId(const VlClsid& clsid);

  // Names: 1 to 31 characters, no '/', '\\', ':' or '!', unique within the
  // storage (case-insensitively). A bad or repeated name, or a call after
  // the file was committed or abandoned, throws CFileException.
  std::unique_ptr<CStorageStream> CreateStream(const char* name);
  std::unique_ptr<CWriteStorage> CreateStorage(const char* name);
  // Copies a sub-storage of a file being read, with its class id, streams
  // and sub-storages, byte for byte, under the given name.
  void CopyStorage(const CReadStorage& source, const char* name);

  // Root only: finishes the file, flushes it to disk and renames it over the
  // target. Throws CFileException on failure (the target stays as it was).
  void Commit();

  struct Node;
  struct Root;

 private:
  CWriteStorage(std::shared_ptr<Root> root, std::shared_ptr<Node> node);
  void CheckName(const char* name);
  std::shared_ptr<Root> m_root;
  std::shared_ptr<Node> m_node;
  bool m_isRoot;
};
