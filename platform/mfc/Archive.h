// The framework's binary archive: little-endian scalars, counted strings,
// class tags and object back-references in one index space per archive.
// Reading is hardened: a damaged or hostile stream raises CArchiveException
// with a message; it never reads past the end or allocates from an absurd
// count.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CDocument;

class CArchive {
 public:
  enum Mode : UINT { store = 0, load = 1, bNoFlushOnDelete = 2 };

  CArchive(CFile* file, UINT mode, int bufSize = 4096, void* buf = nullptr);
  ~CArchive();
  CArchive(const CArchive&) = delete;
  CArchive& operator=(const CArchive&) = delete;

  BOOL IsLoading() const;
  BOOL IsStoring() const;
  BOOL IsBufferEmpty() const;
  CFile* GetFile() const { return m_file; }
  void Flush();
  void Close();  // flushes when storing
  void Abort();  // closes without flushing or throwing

  UINT Read(void* buf, UINT count);  // the bytes read; fewer only at the end
  void Write(const void* buf, UINT count);
  // Reads exactly count bytes or throws endOfFile.
  void EnsureRead(void* buf, UINT count);

  // The schema of the object being read, once; then NO_SCHEMA until the next
  // object. Saved and restored across nested ReadObject calls. NO_SCHEMA
  // also when Serialize was called directly.
  UINT GetObjectSchema();
  void SetObjectSchema(UINT schema);

  // Looks at the next 32-bit value without consuming it; FALSE when fewer
  // than four bytes are left.
  BOOL PeekDword(DWORD& value);
  // Bytes left to read in the underlying file (for sanity checks of counts).
  ULONGLONG BytesRemaining() const;

  // Objects and classes.
  void WriteObject(const CObject* obj);
  // Checks that the object read is a `cls` when cls is given.
  CObject* ReadObject(const CRuntimeClass* cls);
  void WriteClass(const CRuntimeClass* cls);
  const CRuntimeClass* ReadClass(const CRuntimeClass* expected = nullptr, UINT* schema = nullptr,
                                 DWORD* objTag = nullptr);
  void SerializeClass(const CRuntimeClass* cls);
  // Enters an object in the index space without writing it.
  void MapObject(const CObject* obj);

  // Element counts: 16-bit, or 0xFFFF then 32-bit.
  void WriteCount(DWORD_PTR count);
  DWORD_PTR ReadCount();
  // ReadCount that also refuses counts above `limit` or above what the
  // rest of the stream could hold at minElementSize bytes an element.
  DWORD_PTR ReadCount(DWORD_PTR limit, UINT minElementSize);

  // Text lines (for the framework's text archives).
  void WriteString(const char* s);
  BOOL ReadString(CString& s);

  // Scalars.
  CArchive& operator<<(BYTE v);
  CArchive& operator<<(char v) { return *this << static_cast<BYTE>(v); }
  CArchive& operator<<(bool v) { return *this << static_cast<BYTE>(v ? 1 : 0); }
  CArchive& operator<<(WORD v);
  CArchive& operator<<(SHORT v) { return *this << static_cast<WORD>(v); }
  CArchive& operator<<(DWORD v);
  CArchive& operator<<(LONG v) { return *this << static_cast<DWORD>(v); }
  CArchive& operator<<(LONGLONG v);
  CArchive& operator<<(ULONGLONG v) { return *this << static_cast<LONGLONG>(v); }
  CArchive& operator<<(float v);
  CArchive& operator<<(double v);
  CArchive& operator>>(BYTE& v);
  CArchive& operator>>(char& v);
  CArchive& operator>>(bool& v);
  CArchive& operator>>(WORD& v);
  CArchive& operator>>(SHORT& v);
  CArchive& operator>>(DWORD& v);
  CArchive& operator>>(LONG& v);
  CArchive& operator>>(LONGLONG& v);
  CArchive& operator>>(ULONGLONG& v);
  CArchive& operator>>(float& v);
  CArchive& operator>>(double& v);

  CArchive& operator<<(const CObject* obj) {
    WriteObject(obj);
    return *this;
  }
  CArchive& operator>>(CObject*& obj) {
    obj = ReadObject(nullptr);
    return *this;
  }

  CDocument* m_pDocument = nullptr;

  // Implementation state is private; see Archive.cpp.
 private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
  CFile* m_file;
  UINT m_mode;
};

// Strings: length as 8-bit, or 0xFF + 16-bit, or 0xFF 0xFFFF + 32-bit.
CArchive& operator<<(CArchive& ar, const CString& s);
CArchive& operator>>(CArchive& ar, CString& s);
// POINT, SIZE and RECT as 32-bit fields in declaration order.
CArchive& operator<<(CArchive& ar, const POINT& p);
CArchive& operator>>(CArchive& ar, POINT& p);
CArchive& operator<<(CArchive& ar, const SIZE& s);
CArchive& operator>>(CArchive& ar, SIZE& s);
CArchive& operator<<(CArchive& ar, const RECT& r);
CArchive& operator>>(CArchive& ar, RECT& r);
