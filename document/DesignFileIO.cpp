#include "document/DesignFileIO.h"

#include <memory>

#include "app/services/ShellServices.h"
#include "document/PardoDoc.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/BigStack.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Heap.h"
#include "platform/storage/ReadStorage.h"
#include "platform/storage/StorageStream.h"
#include "platform/storage/WriteStorage.h"

namespace {

CString EmbeddingName(DWORD number) {
  CString name;
  name.Format("Embedding %u", static_cast<unsigned>(number));
  return name;
}

// Deep sheet trees recurse deeply: reading and writing run on a large stack,
// and an exception is carried back to the caller's stack.
void OnLargeStack(const std::function<void()>& work) {
  std::exception_ptr failure;
  RunWithLargeStack([&] {
    try {
      work();
    } catch (...) {
      failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

void ReadFromStorage(CPardoDoc& document, std::shared_ptr<CReadStorage> root) {
  if (!root->HasStream(kContentsStreamName))
    AfxThrowArchiveException(CArchiveException::badClass, "no \"Contents\" stream");
  std::unique_ptr<CStorageStream> stream = root->OpenStream(kContentsStreamName);
  try {
    ReadDesignContents(document, *stream);
    stream->EndArrival();
  } catch (...) {
    // A stream whose bytes broke off while the design was read from them
    // fails the load as a stream that cannot be opened: with its own error,
    // and no load error shown.
    if (stream->FailedToArrive()) {
      LoadContext() = DesignLoadContext{};
      stream->EndArrival();
    }
    throw;
  }
  for (const auto& item : document.m_oleItems) {
    const CString name = EmbeddingName(item->GetItemNumber());
    if (root->HasStorage(name.GetString()))
      item->SetStorage(std::shared_ptr<CReadStorage>(root->OpenStorage(name.GetString())));
  }
}

}  // namespace

VlClsid DesignFileClassId() {
  VlClsid id;
  VlClsid::FromString("{5A3C9E17-4B2D-4F61-9C8E-2D7B1A6E0F43}", id);
  return id;
}

void ReadDesignContents(CPardoDoc& document, CFile& contents) {
  OnLargeStack([&] {
    CArchive ar(&contents, CArchive::load);
    // A design's objects and their lists take three to four times its
    // stream's bytes of heap: a large one finds its pages mapped already.
    // Begun once the archive has taken its own tables' room, so that the
    // pages warmed are those the objects come to.
    constexpr ULONGLONG kWarmFrom = 4 << 20;
    const ULONGLONG length = contents.GetLength();
    VlHeapWarmer warm(length >= kWarmFrom ? static_cast<size_t>(length) * 4 : 0);
    try {
      document.Serialize(ar);
    } catch (...) {
      ar.Abort();
      throw;
    }
    ar.Close();
  });
}

void WriteDesignContents(CPardoDoc& document, CFile& contents) {
  OnLargeStack([&] {
    CArchive ar(&contents, CArchive::store);
    document.Serialize(ar);
    ar.Close();
  });
}

void ReadDesignFile(CPardoDoc& document, const char* path) {
  ReadFromStorage(document, std::shared_ptr<CReadStorage>(CReadStorage::Open(path)));
}

void ReadDesignMemory(CPardoDoc& document, const BYTE* data, size_t size) {
  ReadFromStorage(document, std::shared_ptr<CReadStorage>(CReadStorage::OpenMemory(data, size)));
}

void WriteDesignFile(CPardoDoc& document, const char* path) {
  std::unique_ptr<CWriteStorage> root = CWriteStorage::Create(path);
  root->SetClassId(DesignFileClassId());
  // The embedded objects first: one that cannot be copied is left out of
  // the item section and the design is saved all the same.
  BOOL lost = FALSE;
  for (const auto& item : document.m_oleItems) {
    item->SetWritable(FALSE);
    if (item->IsBlank()) continue;
    try {
      root->CopyStorage(*item->GetStorage(), EmbeddingName(item->GetItemNumber()).GetString());
      item->SetWritable(TRUE);
    } catch (const CException&) {
      lost = TRUE;
    }
  }
  if (lost) Shell().MessageBox("Some OLE objects could not be written", MB_ICONEXCLAMATION);
  std::unique_ptr<CStorageStream> stream = root->CreateStream(kContentsStreamName);
  WriteDesignContents(document, *stream);
  stream->Close();
  stream.reset();
  root->Commit();
}
