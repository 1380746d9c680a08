// Files in the framework's model: CFile over an OS file, CMemFile over a
// growable memory buffer, CStdioFile for text lines. Errors raise
// CFileException.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"

class CFileException;

class CFile : public CObject {
 public:
  enum OpenFlags : UINT {
    modeRead = 0x0000,
    modeWrite = 0x0001,
    modeReadWrite = 0x0002,
    shareCompat = 0x0000,
    shareExclusive = 0x0010,
    shareDenyWrite = 0x0020,
    shareDenyRead = 0x0030,
    shareDenyNone = 0x0040,
    modeNoInherit = 0x0080,
    modeCreate = 0x1000,
    modeNoTruncate = 0x2000,
    typeText = 0x4000,
    typeBinary = 0x8000,
  };
  enum SeekPosition { begin = 0, current = 1, end = 2 };

  CFile() = default;
  CFile(const char* fileName, UINT openFlags);  // throws CFileException
  ~CFile() override;
  CFile(const CFile&) = delete;
  CFile& operator=(const CFile&) = delete;

  // FALSE (and *error filled when given) instead of throwing.
  virtual BOOL Open(const char* fileName, UINT openFlags, CFileException* error = nullptr);
  virtual void Close();
  virtual void Abort();  // closes, never throws
  virtual UINT Read(void* buf, UINT count);
  virtual void Write(const void* buf, UINT count);
  virtual ULONGLONG Seek(LONGLONG offset, UINT from);
  ULONGLONG SeekToBegin() { return Seek(0, begin); }
  ULONGLONG SeekToEnd() { return Seek(0, end); }
  virtual ULONGLONG GetPosition() const;
  virtual ULONGLONG GetLength() const;
  virtual void SetLength(ULONGLONG newLength);
  virtual void Flush();
  virtual CString GetFilePath() const { return m_strFileName; }
  virtual CString GetFileName() const;
  BOOL IsOpen() const;

  static void Rename(const char* oldName, const char* newName);  // throws
  static void Remove(const char* fileName);                      // throws

 protected:
  enum class LastOp { none, read, write };
  void SwitchTo(LastOp op);
  void CheckOpen() const;  // throws invalidFile when closed

  std::FILE* m_fp = nullptr;
  CString m_strFileName;
  LastOp m_lastOp = LastOp::none;
};

class CMemFile : public CFile {
 public:
  CMemFile() = default;
  // Reads from (and writes over) a copy of the given bytes.
  CMemFile(const BYTE* data, UINT size);
  // Reads from (and writes over) the given bytes, taken over.
  explicit CMemFile(std::vector<BYTE>&& data)
      : m_data(std::move(data)), m_bytes(m_data.data()), m_size(m_data.size()), m_filled(m_size) {}
  ~CMemFile() override = default;

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  void Close() override {}
  void Abort() override {}
  // Final: an archive reads the bytes of a memory file straight (Unread).
  UINT Read(void* buf, UINT count) final;
  void Write(const void* buf, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) final;
  ULONGLONG GetPosition() const final { return m_pos; }
  ULONGLONG GetLength() const final { return m_size; }
  void SetLength(ULONGLONG newLength) override;
  void Flush() override {}

  // The bytes written (a file whose bytes arrive while it is read keeps
  // them apart; Detach hands those out too).
  const std::vector<BYTE>& Data() const { return m_data; }
  // The bytes from the position to the end of those there now (count of
  // them in `left`), and the position moved past bytes taken from there:
  // what Read does, without the copy. Want makes sure of a count first.
  const BYTE* Unread(size_t& left) const {
    left = m_pos < m_filled ? m_filled - m_pos : 0;
    return m_bytes + (left != 0 ? m_pos : 0);
  }
  void Consume(size_t count) { m_pos += count; }
  // Makes the next `count` bytes (all that are left, when fewer) readable
  // through Unread: a file whose bytes still arrive waits for them.
  void Want(size_t count) {
    if (count >= kTakeLimit || m_pos + count > m_filled) Arrive(count);
  }
  // How many bytes are left from the position, arrived or not.
  size_t Left() const { return m_pos < m_size ? m_size - m_pos : 0; }
  // The next `count` bytes in place, the position moved past them; null
  // (the position kept) when fewer are left or have arrived: Read waits
  // for them.
  const BYTE* Take(size_t count) {
    // One comparison for the small counts of an archive's values: the
    // position stays below 2^63 (Seek refuses more), so the sum cannot
    // wrap for a count below 2^62.
    if (count >= kTakeLimit || m_pos + count > m_filled) return nullptr;
    const BYTE* at = m_bytes + m_pos;
    m_pos += count;
    return at;
  }
  // Waits for every byte of a file whose bytes arrive while it is read;
  // throws the error of their reading when they broke off.
  void ArriveAll() {
    if (m_filled < m_size) m_filled = FillTo(m_size);
  }
  // Whether the bytes of such a file broke off before the end; waits until
  // that is known. FALSE for every other memory file.
  virtual BOOL FailedToArrive() { return FALSE; }
  std::vector<BYTE> Detach();

 protected:
  // For a file whose bytes arrive while it is read: it reads the `size`
  // bytes at `bytes` (kept by the caller), the first `filled` there now.
  void ReadArriving(const BYTE* bytes, size_t size, size_t filled);
  // Waits until the bytes before `upTo` (at most the length) are there and
  // gives how many are; throws when the rest will never come. Called only
  // while fewer than the length are there, which only such a file has.
  virtual size_t FillTo(size_t upTo) { return upTo; }

 private:
  static constexpr size_t kTakeLimit = size_t{1} << 62;
  void Arrive(size_t count);
  // m_data, kept whole whenever it changes, or the bytes of ReadArriving.
  void UseData();
  std::vector<BYTE> m_data;
  const BYTE* m_bytes = nullptr;  // where the bytes are read from
  size_t m_size = 0;              // their length
  size_t m_filled = 0;            // how many are there, as this file last looked
  size_t m_pos = 0;
};

class CStdioFile : public CFile {
 public:
  CStdioFile() = default;
  CStdioFile(const char* fileName, UINT openFlags) : CFile(fileName, openFlags) {}
  // One line without its line break; FALSE at the end of the file.
  virtual BOOL ReadString(CString& line);
  // Writes the text as it is (no line break added).
  virtual void WriteString(const char* text);
};

// File system helpers the Parts use.
BOOL VlFileExists(const char* path);
BOOL VlDirectoryExists(const char* path);
CString VlPathJoin(const char* dir, const char* name);
CString VlPathDirectory(const char* path);  // without a trailing separator
CString VlPathFileName(const char* path);
CString VlPathExtension(const char* path);  // with its dot, or empty
CString VlPathWithoutExtension(const char* path);

// Finds files by a wildcard pattern ("dir/*.qslib"), in name order.
class CFileFind {
 public:
  BOOL FindFile(const char* pattern = "*");
  BOOL FindNextFile();  // FALSE when the current one is the last
  CString GetFileName() const;
  CString GetFilePath() const;
  CString GetFileTitle() const;
  BOOL IsDirectory() const;
  BOOL IsDots() const;
  void Close();

 private:
  std::vector<CString> m_paths;
  std::vector<bool> m_dirs;
  int m_index = -1;
};
