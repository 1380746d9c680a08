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
      : m_data(std::move(data)), m_bytes(m_data.data()), m_size(m_data.size()), m_filled(m_size) {
    SetPos(0);
  }
  ~CMemFile() override = default;

  BOOL Open(const char*, UINT, CFileException* = nullptr) override { return FALSE; }
  void Close() override {}
  void Abort() override {}
  // Final: an archive reads the bytes of a memory file straight (Unread).
  UINT Read(void* buf, UINT count) final;
  void Write(const void* buf, UINT count) override;
  ULONGLONG Seek(LONGLONG offset, UINT from) final;
  ULONGLONG GetPosition() const final { return Pos(); }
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
    const size_t pos = Pos();
    left = pos < m_filled ? m_filled - pos : 0;
    return m_bytes + (left != 0 ? pos : 0);
  }
  void Consume(size_t count) {
    if (m_window.at != nullptr)
      m_window.at += count;
    else
      m_pos += count;
  }
  // Makes the next `count` bytes (all that are left, when fewer) readable
  // through Unread: a file whose bytes still arrive waits for them.
  void Want(size_t count) {
    if (count >= kTakeLimit || Pos() + count > m_filled) Arrive(count);
  }
  // How many bytes are left from the position, arrived or not.
  size_t Left() const {
    const size_t pos = Pos();
    return pos < m_size ? m_size - pos : 0;
  }
  // The bytes there now from the position on, for reads in place: a
  // reader takes n of them (n at most end - at) by moving `at` on by n,
  // which moves the file's position with it. Empty (both null) while the
  // position lies past them. It stays where it is for the file's life, and
  // follows every change of the bytes or the position.
  struct Window {
    const BYTE* at = nullptr;
    const BYTE* end = nullptr;
    size_t Size() const { return static_cast<size_t>(end - at); }
  };
  Window& InPlace() { return m_window; }
  // The next `count` bytes in place, the position moved past them; null
  // (the position kept) when fewer are left or have arrived: Read waits
  // for them.
  const BYTE* Take(size_t count) {
    if (m_window.at == nullptr || m_window.Size() < count) return nullptr;
    const BYTE* at = m_window.at;
    m_window.at += count;
    return at;
  }
  // Waits for every byte of a file whose bytes arrive while it is read;
  // throws the error of their reading when they broke off.
  void ArriveAll() {
    if (m_filled < m_size) {
      const size_t pos = Pos();
      m_filled = FillTo(m_size);
      SetPos(pos);
    }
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
  // m_data, kept whole whenever it changes, or the bytes of ReadArriving;
  // the position then at `pos`.
  void UseData(size_t pos);
  std::vector<BYTE> m_data;
  const BYTE* m_bytes = nullptr;  // where the bytes are read from
  size_t m_size = 0;              // their length
  size_t m_filled = 0;            // how many are there, as this file last looked
  // The position: where m_window.at points while it is set, else m_pos
  // (m_window.at moves on alone as bytes are taken in place).
  size_t m_pos = 0;
  Window m_window;
  size_t Pos() const {
    return m_window.at != nullptr ? static_cast<size_t>(m_window.at - m_bytes) : m_pos;
  }
  void SetPos(size_t pos) {
    m_pos = pos;
    if (m_bytes != nullptr && pos <= m_filled)
      m_window = {m_bytes + pos, m_bytes + m_filled};
    else
      m_window = {};
  }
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
