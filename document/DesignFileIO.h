// Design files on disk: an OLE compound file whose "Contents" stream holds
// the design and whose "Embedding N" storages hold the embedded objects.
#pragma once

#include <cstddef>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"
#include "platform/storage/Clsid.h"

class CFile;
class CPardoDoc;

// What was being read when loading failed, for the load error message.
struct DesignLoadContext {
  int number = 0;
  CString type;
};
DesignLoadContext& LoadContext();

// The root class id written into every design file we save:
// {5A3C9E17-4B2D-4F61-9C8E-2D7B1A6E0F43}. Files written by the original
// program carry that program's id; they are read all the same.
VlClsid DesignFileClassId();

constexpr const char* kContentsStreamName = "Contents";

// Reads a design file into a freshly constructed document. Throws
// CFileException / CArchiveException on failure (the load error has been
// shown); the document then still holds a usable design.
void ReadDesignFile(CPardoDoc& document, const char* path);
// The same over the bytes of a whole compound file.
void ReadDesignMemory(CPardoDoc& document, const BYTE* data, size_t size);
// Reads a bare "Contents" stream.
void ReadDesignContents(CPardoDoc& document, CFile& contents);
// Writes a bare "Contents" stream.
void WriteDesignContents(CPardoDoc& document, CFile& contents);
// Writes the design through a temporary file renamed over path only once
// everything was written. Throws on failure; the old file stays as it was.
void WriteDesignFile(CPardoDoc& document, const char* path);
