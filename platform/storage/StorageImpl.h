// Inside the storage library only: the parts the readers, writers and
// streams share.
#pragma once

#include <memory>
#include <vector>

#include "platform/storage/GsfSupport.h"
#include "platform/storage/ReadStorage.h"

struct CReadStorage::Impl {
  // The bytes a file opened from memory is read from; shared by every
  // sub-storage, which reads through the same input. Declared first so it
  // outlives the input.
  std::shared_ptr<const std::vector<BYTE>> memory;
  vl_storage::GRef<GsfInfile> infile;
  CString name;
  CString path;
  // The size of the whole compound file: no stream in it is longer.
  ULONGLONG fileBytes = 0;
};

// Hands a written stream's content to its storage (throws CFileException),
// or drops it.
void VlStreamSinkWrite(VlStreamSink& sink, const std::vector<BYTE>& data);
void VlStreamSinkDrop(VlStreamSink& sink);
