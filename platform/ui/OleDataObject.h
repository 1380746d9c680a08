// Data offered by a drag (or the clipboard) as the receiver reads it: by
// format, as bytes or as a new memory block. The data may come from this
// program or another; only bytes travel, so it is checked like a file.
#pragma once

#include <memory>
#include <vector>

#include "platform/ui/Clipboard.h"
#include "platform/ui/GlobalMemory.h"

using DROPEFFECT = DWORD;
constexpr DROPEFFECT DROPEFFECT_NONE = 0;
constexpr DROPEFFECT DROPEFFECT_COPY = 1;
constexpr DROPEFFECT DROPEFFECT_MOVE = 2;
constexpr DROPEFFECT DROPEFFECT_LINK = 4;
constexpr DROPEFFECT DROPEFFECT_SCROLL = 0x80000000;
// The key state of drag messages: MK_ flags and this for Alt.
constexpr DWORD MK_ALT = 0x20;
// Files, as the desktop drops them.
constexpr CLIPFORMAT CF_HDROP = 15;

struct FORMATETC {
  CLIPFORMAT cfFormat = 0;
};

class COleDataObject {
 public:
  COleDataObject();
  ~COleDataObject();
  COleDataObject(const COleDataObject&) = delete;
  COleDataObject& operator=(const COleDataObject&) = delete;

  BOOL IsDataAvailable(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc = nullptr) const;
  // A new block with the data (the caller frees it), or null.
  HGLOBAL GetGlobalData(CLIPFORMAT cfFormat, FORMATETC* lpFormatEtc = nullptr) const;
  BOOL GetData(CLIPFORMAT cfFormat, std::vector<BYTE>& data) const;
  // The formats offered, in order.
  std::vector<CLIPFORMAT> GetFormats() const;
  void BeginEnumFormats() { m_next = 0; }
  BOOL GetNextFormat(FORMATETC* lpFormatEtc);
  // Dropped files: their paths, the file system's bytes.
  std::vector<CString> GetFiles() const;
  // Whether the data came from this program.
  BOOL IsFromThisProgram() const;
  void Release();

  // Filled by the drag code (the window layer's side).
  struct Source;
  void Attach(std::shared_ptr<const Source> source);

 private:
  std::shared_ptr<const Source> m_source;
  size_t m_next = 0;
};
