#include "model/AttribFontList.h"

#include <cstddef>
#include <cstring>

#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"

IMPLEMENT_SERIAL(CAttribFontInfo, CObject, VERSIONABLE_SCHEMA | CAttribFontInfo::kSchema)
IMPLEMENT_SERIAL(CAttribFontList, CObject, VERSIONABLE_SCHEMA | CAttribFontList::kSchema)

namespace {

// An entry takes 2 bytes of object tag and 8 of counts at the least.
constexpr UINT kMinEntryBytes = 10;
constexpr DWORD_PTR kMaxEntries = 0x100000;

}  // namespace

static_assert(sizeof(LOGFONT) == 5 * sizeof(LONG) + 8 + LF_FACESIZE, "no padding to compare");

BOOL IsEqualLogFont(const LOGFONT& a, const LOGFONT& b) {
  // The same bytes: the same font (the usual answer, every text made takes
  // the list's font so). Otherwise field by field, the numbers first: they
  // tell most different fonts apart at once; bytes after the face name's
  // terminator do not count.
  if (std::memcmp(&a, &b, sizeof(LOGFONT)) == 0) return TRUE;
  const bool numbers =
      a.lfHeight == b.lfHeight && a.lfWidth == b.lfWidth && a.lfEscapement == b.lfEscapement &&
      a.lfOrientation == b.lfOrientation && a.lfWeight == b.lfWeight &&
      a.lfItalic == b.lfItalic && a.lfUnderline == b.lfUnderline &&
      a.lfStrikeOut == b.lfStrikeOut && a.lfCharSet == b.lfCharSet &&
      a.lfOutPrecision == b.lfOutPrecision && a.lfClipPrecision == b.lfClipPrecision &&
      a.lfQuality == b.lfQuality && a.lfPitchAndFamily == b.lfPitchAndFamily;
  if (!numbers) return FALSE;
  for (int i = 0; i < LF_FACESIZE; ++i) {
    if (a.lfFaceName[i] != b.lfFaceName[i]) return FALSE;
    if (a.lfFaceName[i] == '\0') break;
  }
  return TRUE;
}

// --- CAttribFontInfo ---

CAttribFontInfo::CAttribFontInfo() : m_pFont(std::make_unique<CSerialFont>()) {}

CAttribFontInfo::CAttribFontInfo(const LOGFONT& font) : m_pFont(std::make_unique<CSerialFont>()) {
  LOGFONT copy = font;
  copy.lfOutPrecision = OUT_DEFAULT_PRECIS;
  copy.lfClipPrecision = CLIP_LH_ANGLES;
  copy.lfQuality = PROOF_QUALITY;
  m_pFont->CreateFontIndirect(&copy);
}

CAttribFontInfo::~CAttribFontInfo() {
  if (m_pFont) m_pFont->DeleteObject();
}

BOOL CAttribFontInfo::IsFont(const LOGFONT& font) const {
  const LOGFONT* own = m_pFont ? m_pFont->PeekLogFont() : nullptr;
  return own != nullptr && IsEqualLogFont(*own, font);
}

void CAttribFontInfo::SetFont(const LOGFONT& font) {
  if (IsFont(font)) return;
  LOGFONT copy = font;
  copy.lfClipPrecision |= CLIP_LH_ANGLES;
  if (!m_pFont) m_pFont = std::make_unique<CSerialFont>();
  m_pFont->DeleteObject();
  m_pFont->CreateFontIndirect(&copy);
}

void CAttribFontInfo::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteObject(m_pFont.get());
    ar << static_cast<LONG>(m_nUseCount) << static_cast<LONG>(m_nId);
    return;
  }
  m_pFont.reset(static_cast<CSerialFont*>(ar.ReadOwned(RUNTIME_CLASS(CSerialFont))));
  LONG useCount = 0;
  LONG id = 0;
  ar >> useCount >> id;
  m_nUseCount = useCount;
  m_nId = id;
}

// --- CAttribFontList ---

CAttribFontList::CAttribFontList() = default;

CAttribFontList::~CAttribFontList() = default;

CAttribFontList& CAttribFontList::Fallback() {
  // Never destroyed: texts that outlive static destruction may still
  // release their fonts here.
  static CAttribFontList* list = new CAttribFontList;
  return *list;
}

int CAttribFontList::FindFontId(const LOGFONT& font) const {
  for (const auto& entry : m_entries)
    if (entry->IsFont(font)) return entry->GetId();
  return kNoId;
}

int CAttribFontList::GetFontId(const CSerialFont* font) const {
  const CAttribFontInfo* entry = FindEntryByFont(font);
  return entry ? entry->GetId() : kNoId;
}

int CAttribFontList::AddFont(const LOGFONT& font) {
  int id = FindFontId(font);
  if (id != kNoId) return id;
  id = GetFreeId();
  auto entry = std::make_unique<CAttribFontInfo>(font);
  entry->SetId(id);
  m_entries.push_back(std::move(entry));
  return id;
}

CSerialFont* CAttribFontList::AcquireFont(const LOGFONT& font) {
  // Every text made takes a font here: the entry is found in one walk, not
  // once by font and twice more by id.
  CAttribFontInfo* found = nullptr;
  size_t at = 0;
  for (; at < m_entries.size(); ++at)
    if (m_entries[at]->IsFont(font)) {
      found = m_entries[at].get();
      break;
    }
  if (found == nullptr) {
    AddFont(font);
    found = m_entries.back().get();
  }
  // Should two entries share an id, the first one with it counts the use
  // (none before the first entry).
  CAttribFontInfo* named = at == 0 ? found : FindEntryById(found->GetId());
  named->SetUseCount(named->GetUseCount() + 1);
  return named->GetFont();
}

CSerialFont* CAttribFontList::AcquireTextFont(const LOGFONT& chosen) {
  // Every text made asks here, mostly for the first entry's very bytes: a
  // first entry that is the font is the one AcquireFont counts. It is
  // compared with the choice around the three fields a text sets, without
  // a copy of the choice first.
  if (!m_entries.empty()) {
    CAttribFontInfo& first = *m_entries.front();
    const LOGFONT* own = first.m_pFont ? first.m_pFont->PeekLogFont() : nullptr;
    constexpr size_t kSetFrom = offsetof(LOGFONT, lfOutPrecision);
    constexpr size_t kSetTo = offsetof(LOGFONT, lfPitchAndFamily);
    static_assert(kSetTo == kSetFrom + 3, "the three fields a text sets lie side by side");
    if (own != nullptr && std::memcmp(own, &chosen, kSetFrom) == 0 &&
        own->lfOutPrecision == OUT_DEFAULT_PRECIS && own->lfClipPrecision == CLIP_LH_ANGLES &&
        own->lfQuality == PROOF_QUALITY &&
        std::memcmp(reinterpret_cast<const BYTE*>(own) + kSetTo,
                    reinterpret_cast<const BYTE*>(&chosen) + kSetTo, sizeof(LOGFONT) - kSetTo) == 0) {
      ++first.m_nUseCount;
      return first.m_pFont.get();
    }
  }
  LOGFONT font = chosen;
  font.lfOutPrecision = OUT_DEFAULT_PRECIS;
  font.lfClipPrecision = CLIP_LH_ANGLES;
  font.lfQuality = PROOF_QUALITY;
  return AcquireFont(font);
}

void CAttribFontList::ReleaseFont(CSerialFont* font) {
  if (font == nullptr) return;
  CAttribFontInfo* entry = DropRef(font);
  if (entry != nullptr && entry->GetUseCount() == 0 && !m_bLoading) RemoveFont(font);
}

CSerialFont* CAttribFontList::GetFontById(int id) const {
  const CAttribFontInfo* entry = FindEntryById(id);
  return entry ? entry->GetFont() : nullptr;
}

CAttribFontInfo* CAttribFontList::FindEntryById(int id) const {
  for (const auto& entry : m_entries)
    if (entry->GetId() == id) return entry.get();
  return nullptr;
}

CAttribFontInfo* CAttribFontList::FindLaterEntryByFont(const CSerialFont* font) const {
  if (font == nullptr) return nullptr;
  for (size_t i = 1; i < m_entries.size(); ++i)
    if (m_entries[i]->GetFont() == font) return m_entries[i].get();
  return nullptr;
}

CAttribFontInfo* CAttribFontList::AddRefById(int id) {
  CAttribFontInfo* entry = FindEntryById(id);
  if (entry) entry->SetUseCount(entry->GetUseCount() + 1);
  return entry;
}

CAttribFontInfo* CAttribFontList::AddRefByFont(const CSerialFont* font) {
  CAttribFontInfo* entry = FindEntryByFont(font);
  if (entry) entry->SetUseCount(entry->GetUseCount() + 1);
  return entry;
}

CAttribFontInfo* CAttribFontList::DropRef(const CSerialFont* font) {
  CAttribFontInfo* entry = FindEntryByFont(font);
  if (entry && entry->GetUseCount() > 0) entry->SetUseCount(entry->GetUseCount() - 1);
  return entry;
}

int CAttribFontList::GetUseCount(const CSerialFont* font) const {
  const CAttribFontInfo* entry = FindEntryByFont(font);
  return entry ? entry->GetUseCount() : 0;
}

void CAttribFontList::RemoveFont(const CSerialFont* font) {
  for (size_t i = m_entries.size(); i-- > 0;)
    if (m_entries[i]->GetFont() == font) m_entries.erase(m_entries.begin() + static_cast<long>(i));
}

int CAttribFontList::GetFreeId() const {
  for (int id = 0;; ++id)
    if (FindEntryById(id) == nullptr) return id;
}

void CAttribFontList::ReplaceFont(const LOGFONT& oldFont, const LOGFONT& newFont) {
  if (IsEqualLogFont(oldFont, newFont)) return;
  // One pass in list order: an entry given the new font is not looked at
  // again, even when the new font reads back equal to the old one.
  for (const auto& entry : m_entries)
    if (entry->IsFont(oldFont)) entry->SetFont(newFont);
}

BOOL CAttribFontList::GetLogFont(int index, LOGFONT& font) const {
  const CAttribFontInfo* entry = GetEntry(index);
  if (entry == nullptr || entry->GetFont() == nullptr) return FALSE;
  return entry->GetFont()->GetLogFont(&font) != 0;
}

CAttribFontInfo* CAttribFontList::GetEntry(int index) const {
  if (index < 0 || index >= GetCount()) return nullptr;
  return m_entries[static_cast<size_t>(index)].get();
}

void CAttribFontList::AdoptLoadedFont(CSerialFont* font) {
  if (font == nullptr) return;
  for (const auto& kept : m_loadedFonts)
    if (kept.get() == font) return;
  m_loadedFonts.emplace_back(font);
}

BOOL CAttribFontList::HoldsLoadedFont(const CSerialFont* font) const {
  for (const auto& kept : m_loadedFonts)
    if (kept.get() == font) return TRUE;
  return FALSE;
}

void CAttribFontList::Serialize(CArchive& ar) {
  CObject::Serialize(ar);
  if (ar.IsStoring()) {
    ar.WriteCount(m_entries.size());
    for (const auto& entry : m_entries) ar.WriteObject(entry.get());
    return;
  }
  m_entries.clear();
  m_loadedFonts.clear();
  m_bLoading = TRUE;
  const DWORD_PTR count = ar.ReadCount(kMaxEntries, kMinEntryBytes);
  for (DWORD_PTR i = 0; i < count; ++i) {
    CObject* read = ar.ReadOwned(RUNTIME_CLASS(CAttribFontInfo));
    // A damaged file may name an entry, or an entry's font, twice; what is
    // owned already must not be deleted a second time.
    for (const auto& kept : m_entries)
      if (kept.get() == read)
        AfxThrowArchiveException(CArchiveException::badIndex, "an attribute font listed twice");
    std::unique_ptr<CAttribFontInfo> entry(static_cast<CAttribFontInfo*>(read));
    if (FindEntryByFont(entry->GetFont()) != nullptr) {
      static_cast<void>(entry->m_pFont.release());
      AfxThrowArchiveException(CArchiveException::badIndex, "two attribute fonts share a font");
    }
    if (FindEntryById(entry->GetId()) != nullptr)
      AfxThrowArchiveException(CArchiveException::badIndex, "two attribute fonts share an id");
    entry->SetUseCount(0);
    m_entries.push_back(std::move(entry));
  }
}

void CAttribFontList::FinishLoading() {
  m_bLoading = FALSE;
  for (size_t i = m_entries.size(); i-- > 0;)
    if (m_entries[i]->GetUseCount() == 0) m_entries.erase(m_entries.begin() + static_cast<long>(i));
  m_loadedFonts.clear();
}
