/*
 * Translates clipboard formats between numbers, names and mime types, and implements two
 * clipboards behind CClipboardService, one in memory and one on Qt. The table of names is shared
 * by both, and a number is just a position in it, so other programs are given the mime type
 * instead. SetData checks the items and then calls the virtual Replace of the clipboard at hand.
 * Clipboard() picks the installed service, or the one in memory when there is none.
 */
#include "platform/ui/Clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/gdi/GdiDevice.h"

namespace {

// Registered names in registration order; the first is the picture's.
struct FormatTable {
  // Names are only appended: a number is derived from the position, so removing or reordering
  // names would change numbers already handed out.
  std::vector<CString> names{CString("image/png")};

  static CString Folded(const CString& name) {
    CString folded(name);
    folded.MakeLower();
    return folded;
  }
  CLIPFORMAT Find(const CString& name) const {
    const CString folded = Folded(name);
    for (size_t i = 0; i < names.size(); ++i)
      if (Folded(names[i]) == folded) return NumberAt(i);
    return 0;
  }
  // Position 0 is CF_PNG, position 1 is 0xC000 and position 3 is 0xC002. NameOf goes back the same
  // way: 0xC002 - 0xC000 + 1 = 3.
  static CLIPFORMAT NumberAt(size_t i) {
    return i == 0 ? CClipboardService::CF_PNG
                  : CClipboardService::kFirstRegistered + static_cast<CLIPFORMAT>(i - 1);
  }
  // Points into the vector, which may move when a name is added, so use the result before
  // registering another format.
  const CString* NameOf(CLIPFORMAT format) const {
    if (format == CClipboardService::CF_PNG) return &names[0];
    // Must come before the subtraction, which is unsigned and would wrap for smaller numbers.
    if (format < CClipboardService::kFirstRegistered) return nullptr;
    const size_t i = format - CClipboardService::kFirstRegistered + 1;
    return i < names.size() ? &names[i] : nullptr;
  }
};

// Built on first use, so a format may be registered while other static objects are still being set
// up.
FormatTable& Formats() {
  static FormatTable table;
  return table;
}

CMemoryClipboard& DefaultClipboard() {
  static CMemoryClipboard clipboard;
  return clipboard;
}

// Returns the pointer by reference so that SetClipboardService can assign to it; null stands for
// the clipboard in memory.
CClipboardService*& InstalledClipboard() {
  static CClipboardService* clipboard = nullptr;
  return clipboard;
}

class CSystemClipboard : public CClipboardService {
 public:
  CSystemClipboard() { vlgdi::EnsureGuiApplication(); }

  BOOL IsFormatAvailable(CLIPFORMAT format) const override {
    const QMimeData* data = Current();
    const QString mime = MimeOf(format);
    return data != nullptr && !mime.isEmpty() && data->hasFormat(mime);
  }

  BOOL GetData(CLIPFORMAT format, Bytes& data) const override {
    data.clear();
    // Also guards the next line: Current() may be null, and then no format is available. A format
    // that is present with no bytes still gives TRUE.
    if (!IsFormatAvailable(format)) return FALSE;
    const QByteArray bytes = Current()->data(MimeOf(format));
    data.assign(bytes.begin(), bytes.end());
    return TRUE;
  }

  void Empty() override {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->clear();
  }

 protected:
  BOOL Replace(const std::vector<Item>& items) override {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Tested before the QMimeData is allocated, since nobody would own it if there were no
    // clipboard.
    if (clipboard == nullptr) return FALSE;
    auto* data = new QMimeData;
    // The formats go into one QMimeData because setMimeData replaces the whole contents; set one
    // by one, only the last would remain. QByteArray copies the bytes, so items may go away
    // afterwards.
    for (const Item& item : items)
      data->setData(MimeOf(item.format), QByteArray(reinterpret_cast<const char*>(item.data.data()),
                                                    static_cast<qsizetype>(item.data.size())));
    clipboard->setMimeData(data);  // the clipboard owns it now
    return TRUE;
  }

 private:
  static QString MimeOf(CLIPFORMAT format) {
    // GetMimeType yields ASCII only, so Latin-1 loses nothing.
    return QString::fromLatin1(GetMimeType(format).GetString());
  }
  static const QMimeData* Current() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard != nullptr ? clipboard->mimeData() : nullptr;
  }
};

}  // namespace

CClipboardService::~CClipboardService() = default;

CLIPFORMAT CClipboardService::RegisterFormat(const CString& name) {
  if (name.IsEmpty()) return 0;
  FormatTable& table = Formats();
  // The first spelling registered is kept. "image/png" in any letter case finds position 0 and so
  // answers CF_PNG.
  if (const CLIPFORMAT known = table.Find(name)) return known;
  table.names.push_back(name);
  return FormatTable::NumberAt(table.names.size() - 1);
}

CLIPFORMAT CClipboardService::LookupFormat(const CString& name) {
  return name.IsEmpty() ? 0 : Formats().Find(name);
}

CString CClipboardService::GetFormatName(CLIPFORMAT format) {
  const CString* name = Formats().NameOf(format);
  return name != nullptr ? *name : CString();
}

CString CClipboardService::GetMimeType(CLIPFORMAT format) {
  if (format == CF_PNG) return CString("image/png");
  const CString* name = Formats().NameOf(format);
  if (name == nullptr) return CString();
  // One spelling per name, whatever its letter case; distinct names never
  // meet on one type.
  std::string mime = "application/x-";
  static const char kHex[] = "0123456789abcdef";
  for (int i = 0; i < name->GetLength(); ++i) {
    // Unsigned, so that a byte above 127 gives valid indexes into kHex.
    const auto c = static_cast<unsigned char>((*name)[i]);
    if (c >= 'A' && c <= 'Z')
      mime += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      mime += static_cast<char>(c);
    else if (c == ' ')
      mime += '-';
    else {
      // A hyphen or underscore in the name is escaped too, which keeps it apart from a blank or an
      // escape: "A-b c" becomes "a_2db-c".
      mime += '_';
      mime += kHex[c >> 4];
      mime += kHex[c & 15];
    }
  }
  return CString(mime.c_str());
}

BOOL CClipboardService::SetData(const std::vector<Item>& items) {
  if (items.empty()) return FALSE;
  // The whole list is checked before Replace runs, so a refused call leaves the contents alone. An
  // empty mime type means an unknown number, and the inner loop compares with earlier items to
  // find a repeated format.
  for (size_t i = 0; i < items.size(); ++i) {
    if (GetMimeType(items[i].format).IsEmpty()) return FALSE;
    for (size_t j = 0; j < i; ++j)
      if (items[j].format == items[i].format) return FALSE;
  }
  return Replace(items);
}

BOOL CMemoryClipboard::IsFormatAvailable(CLIPFORMAT format) const {
  return std::any_of(m_items.begin(), m_items.end(),
                     [format](const Item& item) { return item.format == format; });
}

BOOL CMemoryClipboard::GetData(CLIPFORMAT format, Bytes& data) const {
  data.clear();
  // SetData refuses repeated formats, so the first match is the only one.
  for (const Item& item : m_items)
    if (item.format == format) {
      data = item.data;
      return TRUE;
    }
  return FALSE;
}

BOOL CMemoryClipboard::Replace(const std::vector<Item>& items) {
  m_items = items;
  return TRUE;
}

std::unique_ptr<CClipboardService> CreateSystemClipboard() {
  return std::make_unique<CSystemClipboard>();
}

// Looks up the service on each call; a reference kept across SetClipboardService still means the
// earlier clipboard.
CClipboardService& Clipboard() {
  CClipboardService* installed = InstalledClipboard();
  return installed != nullptr ? *installed : DefaultClipboard();
}

CClipboardService* SetClipboardService(CClipboardService* clipboard) {
  CClipboardService*& installed = InstalledClipboard();
  CClipboardService* previous = installed;
  installed = clipboard;
  return previous;
}
