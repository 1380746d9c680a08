// The document's attribute fonts: a design holds thousands of texts but few
// distinct fonts, so texts share use-counted entries of one list per
// document, found by LOGFONT equality.
#pragma once

#include <memory>
#include <vector>

#include "platform/mfc/AfxTypes.h"
#include "platform/mfc/Object.h"
#include "platform/qsgen/SerialFont.h"

// Face name (exact, up to the terminator), then every other field.
BOOL IsEqualLogFont(const LOGFONT& a, const LOGFONT& b);

// One font of the list: the font object that texts point to, the number of
// texts using it and its id within the list.
class CAttribFontInfo : public CObject {
  DECLARE_SERIAL(CAttribFontInfo)

 public:
  static constexpr UINT kSchema = 530;

  // An empty font object (used when reading).
  CAttribFontInfo();
  // The font made from the LOGFONT with default output precision, clip
  // precision CLIP_LH_ANGLES and proof quality.
  explicit CAttribFontInfo(const LOGFONT& font);
  ~CAttribFontInfo() override;
  CAttribFontInfo(const CAttribFontInfo&) = delete;
  CAttribFontInfo& operator=(const CAttribFontInfo&) = delete;

  // Whether the font reads back equal to the LOGFONT.
  BOOL IsFont(const LOGFONT& font) const;
  // The font becomes the LOGFONT with CLIP_LH_ANGLES added to its clip
  // precision; nothing when it already is that font. The font object stays
  // the same, so every text using the entry draws with the new font.
  void SetFont(const LOGFONT& font);

  // The font object, then the use count and the id. The object read must
  // be a font: anything else is an archive error.
  void Serialize(CArchive& ar) override;

  CSerialFont* GetFont() const { return m_pFont.get(); }
  int GetUseCount() const { return m_nUseCount; }
  void SetUseCount(int count) { m_nUseCount = count; }
  int GetId() const { return m_nId; }
  void SetId(int id) { m_nId = id; }

 private:
  friend class CAttribFontList;
  std::unique_ptr<CSerialFont> m_pFont;
  int m_nUseCount = 0;
  int m_nId = 0;
};

class CAttribFontList : public CObject {
  DECLARE_SERIAL(CAttribFontList)

 public:
  static constexpr UINT kSchema = 530;
  static constexpr int kNoId = -1;

  CAttribFontList();
  ~CAttribFontList() override;
  CAttribFontList(const CAttribFontList&) = delete;
  CAttribFontList& operator=(const CAttribFontList&) = delete;

  // The list used by texts made or read while no document is current, so
  // that such a text still has fonts to share. It lives for the whole run.
  static CAttribFontList& Fallback();

  int FindFontId(const LOGFONT& font) const;
  int GetFontId(const CSerialFont* font) const;
  // The id of the entry for the LOGFONT, made with the lowest free id when
  // missing; the use count is not changed.
  int AddFont(const LOGFONT& font);
  // AddFont and one use more; answers the entry's font object.
  CSerialFont* AcquireFont(const LOGFONT& font);
  // AcquireFont of the font a text takes for a chosen one: the chosen font
  // with default output precision, clip precision CLIP_LH_ANGLES and proof
  // quality.
  CSerialFont* AcquireTextFont(const LOGFONT& chosen);
  // One use less; the entry goes with its last use, except while loading.
  // Nothing for null.
  void ReleaseFont(CSerialFont* font);

  CSerialFont* GetFontById(int id) const;
  CAttribFontInfo* FindEntryById(int id) const;
  // Inline for the first entry, the one most texts use.
  CAttribFontInfo* FindEntryByFont(const CSerialFont* font) const {
    if (font != nullptr && !m_entries.empty() && m_entries.front()->GetFont() == font)
      return m_entries.front().get();
    return FindLaterEntryByFont(font);
  }
  CAttribFontInfo* AddRefById(int id);
  CAttribFontInfo* AddRefByFont(const CSerialFont* font);
  // Never below 0.
  CAttribFontInfo* DropRef(const CSerialFont* font);
  int GetUseCount(const CSerialFont* font) const;
  // Deletes every entry holding the font object.
  void RemoveFont(const CSerialFont* font);
  int GetFreeId() const;
  // Every entry that is `oldFont` gets `newFont`, each at most once; the
  // entries, their ids and the font objects texts hold stay.
  void ReplaceFont(const LOGFONT& oldFont, const LOGFONT& newFont);
  BOOL GetLogFont(int index, LOGFONT& font) const;

  int GetCount() const { return static_cast<int>(m_entries.size()); }
  CAttribFontInfo* GetEntry(int index) const;

  // Takes a font object that a text read from an archive but that is no
  // entry here. Later references in the same archive may name it, so it is
  // kept until the list is read again, finishes loading or is destroyed.
  void AdoptLoadedFont(CSerialFont* font);
  BOOL HoldsLoadedFont(const CSerialFont* font) const;
  int GetLoadedFontCount() const { return static_cast<int>(m_loadedFonts.size()); }

  // The framework object array of the entries. The stored use counts are
  // written as they are, but on reading they are set to 0: undo history is
  // not saved by default, so the counts in a file can exceed the texts that
  // come with it. The texts read afterwards add their uses again. Until
  // FinishLoading no entry is deleted, since later texts of the same
  // archive refer to the entries' font objects.
  void Serialize(CArchive& ar) override;
  // After the texts of a load: entries that no text took are deleted, the
  // font objects kept for the load are dropped, and entries go with their
  // last use again.
  void FinishLoading();
  BOOL IsLoading() const { return m_bLoading; }

 private:
  // FindEntryByFont past the first entry.
  CAttribFontInfo* FindLaterEntryByFont(const CSerialFont* font) const;

  std::vector<std::unique_ptr<CAttribFontInfo>> m_entries;
  std::vector<std::unique_ptr<CSerialFont>> m_loadedFonts;
  BOOL m_bLoading = FALSE;
};
