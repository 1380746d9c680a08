// The system clipboard as the program sees it: formats are registered by
// name once per process, data for one or more formats is put on the
// clipboard at once (replacing whatever it held), and read back as bytes.
// Only bytes travel: never a pointer, a handle or an object address, so data
// read from the clipboard may come from any process and must be checked
// like a file.
//
// The picture beside the design data: the Windows program offered a
// metafile, which has no counterpart here. The picture is offered as a PNG
// image under the predefined format CF_PNG, whose bytes are the PNG file
// itself; other programs find it as "image/png".
//
// In the application the clipboard is Qt's (CreateSystemClipboard); until
// one is installed, and in tests, a clipboard held in memory answers.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/String.h"

using CLIPFORMAT = UINT;

class CClipboardService {
 public:
  using Bytes = std::vector<BYTE>;
  struct Item {
    CLIPFORMAT format;
    Bytes data;
  };

  // The picture: a PNG file's bytes, "image/png".
  static constexpr CLIPFORMAT CF_PNG = 0xBF00;
  // Registered formats are numbered from here on, as on Windows.
  static constexpr CLIPFORMAT kFirstRegistered = 0xC000;

  CClipboardService() = default;
  virtual ~CClipboardService();
  CClipboardService(const CClipboardService&) = delete;
  CClipboardService& operator=(const CClipboardService&) = delete;

  // --- Formats, the same for every clipboard of the process ---
  // The number of a named format; the same name, in any letter case, gives
  // the same number. 0 for an empty name.
  static CLIPFORMAT RegisterFormat(const CString& name);
  // The number of a format registered so far (CF_PNG included), or 0.
  static CLIPFORMAT LookupFormat(const CString& name);
  // The name a format was registered with; empty for an unknown number.
  static CString GetFormatName(CLIPFORMAT format);
  // The mime type a format travels under between programs: "image/png" for
  // the picture, else "application/x-" and the name in lower case with
  // blanks as '-' and other characters as "_" and two hex digits ("Vorlant
  // for windows" gives "application/x-vorlant-for-windows"). Empty for an
  // unknown number.
  static CString GetMimeType(CLIPFORMAT format);

  // --- Contents ---
  // Replaces the clipboard's contents by the items. FALSE, with the
  // contents unchanged, for no items, an unknown format or a format given
  // twice, or when the clipboard cannot be written.
  BOOL SetData(const std::vector<Item>& items);
  virtual BOOL IsFormatAvailable(CLIPFORMAT format) const = 0;
  // The bytes of the format; FALSE with data emptied when it is not there.
  virtual BOOL GetData(CLIPFORMAT format, Bytes& data) const = 0;
  // Empties the clipboard.
  virtual void Empty() = 0;

 protected:
  // Items already checked: known, distinct formats, at least one.
  virtual BOOL Replace(const std::vector<Item>& items) = 0;
};

// A clipboard of this process only.
class CMemoryClipboard : public CClipboardService {
 public:
  BOOL IsFormatAvailable(CLIPFORMAT format) const override;
  BOOL GetData(CLIPFORMAT format, Bytes& data) const override;
  void Empty() override { m_items.clear(); }

 protected:
  BOOL Replace(const std::vector<Item>& items) override;

 private:
  std::vector<Item> m_items;
};

// The desktop's clipboard, shared with other programs (Qt's). It starts the
// process's Qt application when there is none yet.
std::unique_ptr<CClipboardService> CreateSystemClipboard();

// The process-wide clipboard. Until one is installed, an in-memory one.
CClipboardService& Clipboard();
// Installs a clipboard (null: the in-memory one again); answers the
// previous one. The caller keeps ownership.
CClipboardService* SetClipboardService(CClipboardService* clipboard);
