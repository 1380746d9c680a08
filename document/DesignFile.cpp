// Reading and writing the whole design: the top level of the "Contents"
// stream of a design file. Each object writes its own fields.
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "app/settings/Preferences.h"
#include "app/services/ShellServices.h"
#include "document/DesignFileIO.h"
#include "document/PardoDoc.h"
#include "model/Shape.h"
#include "model/Symbol.h"
#include "model/SymbolPart.h"
#include "model/VlAttribute.h"
#include "platform/mfc/Archive.h"
#include "platform/mfc/Exceptions.h"
#include "platform/mfc/File.h"
#include "platform/qsgen/Helpers.h"
#include "platform/qsgen/PointerSet.h"
#include "platform/qsgen/StatusBar.h"
#include "sheet/Connection.h"
#include "sheet/ReadLinks.h"
#include "sheet/Sheet.h"

namespace {

constexpr DWORD kOldestSchema = 530;
constexpr DWORD kSchemaKeepsNets = 550;
constexpr int kMinMajor = 5;
constexpr int kMinorWithLabelIndex = 33;
// Smallest stored size of one element, to refuse counts the file cannot hold.
constexpr UINT kMinObjectBytes = 2;
constexpr UINT kMinLabelArrayBytes = 4;

DesignLoadContext g_loadContext;

void Enter(int number, const char* type) {
  g_loadContext.number = number;
  g_loadContext.type = type;
}

[[noreturn]] void Refuse(const char* why) {
  AfxThrowArchiveException(CArchiveException::badIndex, why);
}

LONGLONG FilePosition(CArchive& ar) {
  CFile* file = ar.GetFile();
  return file != nullptr ? static_cast<LONGLONG>(file->GetPosition()) : 0;
}

template <class Owned>
void WriteObjects(CArchive& ar, const std::vector<std::unique_ptr<Owned>>& objects) {
  ar.WriteCount(objects.size());
  for (const auto& object : objects) ar.WriteObject(object.get());
}

// Reads a counted run of objects the design owns, of one class, each
// handed over as read.
template <class T, class Take>
void ReadObjects(CArchive& ar, const CRuntimeClass* cls, const char* type, Take take) {
  ReadObjects<T>(ar, cls, type, take, [](size_t) {});
}
// The same, told first how many to make room for: the count, unless it is
// more than the bytes left could hold at kBytesPerReservedObject each (a
// count that is damage reserves no more).
constexpr ULONGLONG kBytesPerReservedObject = 64;
template <class T, class Take, class Reserve>
void ReadObjects(CArchive& ar, const CRuntimeClass* cls, const char* type, Take take,
                 Reserve reserve) {
  Enter(0, type);
  const DWORD_PTR count = ar.ReadCount(ar.BytesRemaining(), kMinObjectBytes);
  reserve(static_cast<size_t>(
      std::min<ULONGLONG>(count, ar.BytesRemaining() / kBytesPerReservedObject)));
  for (DWORD_PTR i = 0; i < count; ++i) {
    Enter(static_cast<int>(i + 1), type);
    take(static_cast<T*>(ar.ReadOwned(cls)));
  }
}

// Reads a counted map of objects the design owns, all of exactly one class,
// into `into`. An entry of the file replaces one made before reading (the
// built-in sheet shape); two of the file under one name make it damaged,
// the second kept under a spare name until the design is cleared.
void ReadOwnedMap(CArchive& ar, CMapStringToOb& into, const CRuntimeClass* cls, const char* type) {
  Enter(0, type);
  const DWORD_PTR count = ar.ReadCount(ar.BytesRemaining(), kMinObjectBytes + 1);
  into.Reserve(static_cast<INT_PTR>(count));
  // The names made before reading (a few, if any) that no entry of the file
  // has replaced yet: any other name the map holds came from the file.
  std::vector<CString> madeBefore;
  into.ForEachAssoc([&](const CString& key, CObject*) { madeBefore.push_back(key); });
  for (DWORD_PTR i = 0; i < count; ++i) {
    Enter(static_cast<int>(i + 1), type);
    CString key;
    ar >> key;
    CObject* value = ar.ReadOwned(cls, TRUE);
    CObject* old = nullptr;
    if (into.Lookup(key, old)) {
      const auto made = std::find_if(madeBefore.begin(), madeBefore.end(),
                                     [&](const CString& name) { return name == key.GetString(); });
      if (made != madeBefore.end()) {
        madeBefore.erase(made);
        delete old;
      } else {
        CString spare = key;
        do spare += '\n';
        while (into.Lookup(spare, old));
        into.SetAt(spare, value);
        Refuse("a name listed twice");
      }
    }
    into.SetAt(key, value);
  }
  // Written in the map's order: turned, it is in that order again, which
  // MapToUpper then finds as it would make it.
  into.ReverseBucketOrder();
}

CSchemaAttributePart* OwnerOfEntry(const CObject* entry) {
  const auto* info = static_cast<const CLabelInfo*>(entry);
  return info != nullptr && info->GetLabel() != nullptr ? info->GetLabel()->GetOwner() : nullptr;
}

void CheckLabelArray(const CObArray& entries) {
  for (INT_PTR i = 0; i < entries.GetSize(); ++i) {
    const CObject* entry = entries.GetAt(i);
    if (entry == nullptr || !entry->IsKindOf(RUNTIME_CLASS(CLabelInfo)))
      Refuse("label array holds no label entry");
    if (OwnerOfEntry(entry) == nullptr) Refuse("label without owner");
  }
}

}  // namespace

DesignLoadContext& LoadContext() {
  return g_loadContext;
}

// The block a sheet shows on its parent, read from the file, before the
// sheet builds a new one: it leaves the parent and is deleted, so neither a
// stale block nor a lost part remains.
static void DropSheetSymbol(CSheet& sheet) {
  for (int slot = 0; slot < sheet.GetPartCount(); ++slot) {
    CSymbolPart* part = sheet.GetPart(slot);
    if (part == nullptr) continue;
    CSheet* parent = sheet.GetParentSheet();
    if (parent != nullptr && parent->ContainsObject(part)) parent->RemoveObjectNoLog(part, nullptr);
    sheet.SetPart(slot, nullptr);
    delete part;
  }
}

// --- Clean-ups around the file ---

void CPardoDoc::RemoveSymbolsWithoutParts() {
  m_nSymbolIdHint = -1;
  std::vector<CString> empty;
  POSITION position = m_symbolMap.GetStartPosition();
  while (position != nullptr) {
    CString key;
    CObject* symbol = nullptr;
    m_symbolMap.GetNextAssoc(position, key, symbol);
    if (!static_cast<CSymbol*>(symbol)->HasOwnParts()) empty.push_back(key);
  }
  for (const CString& key : empty) {
    CObject* symbol = nullptr;
    m_symbolMap.Lookup(key, symbol);
    m_symbolMap.RemoveKey(key);
    delete symbol;
  }
}

void CPardoDoc::PurgeUnplacedSymbols() {
  // The symbols in map order, so that each and its parts can be fetched a
  // few ahead: every one is a cache miss in a large design.
  std::vector<CSymbol*> symbols;
  symbols.reserve(static_cast<size_t>(m_symbolMap.GetCount()));
  m_symbolMap.ForEachAssoc(
      [&symbols](const CString&, CObject* symbol) { symbols.push_back(static_cast<CSymbol*>(symbol)); });
  // A live part names the store it lives in: one lookup instead of asking
  // every sheet.
  PointerSet<CUndoStorArray> stores;
  for (const auto& sheet : m_sheets) stores.insert(&sheet->GetStore());
  constexpr size_t kAhead = 8;
  for (size_t i = 0; i < std::min(kAhead, symbols.size()); ++i) __builtin_prefetch(symbols[i]);
  std::vector<CSymbol*> emptied;
  for (size_t s = 0; s < symbols.size(); ++s) {
    if (s + kAhead < symbols.size()) __builtin_prefetch(symbols[s + kAhead]);
    if (s + kAhead / 2 < symbols.size()) {
      const CSymbol* ahead = symbols[s + kAhead / 2];
      for (int i = std::min(ahead->GetPartCount(), 4); i-- > 0;) __builtin_prefetch(ahead->GetPart(i));
    }
    CSymbol* symbol = symbols[s];
    for (int i = symbol->GetPartCount(); i-- > 0;) {
      CSymbolPart* part = symbol->GetPart(i);
      if (part == nullptr || part->GetOwner() == nullptr) continue;
      // The part exists (its symbol holds it): the sheets answer from it.
      const bool placed =
          part->IsLiveInSeveral()
              ? std::any_of(m_sheets.begin(), m_sheets.end(),
                            [part](const auto& sheet) { return sheet->HoldsLiveObject(*part); })
              : stores.count(part->GetLiveStore()) != 0;
      if (!placed) part->SetOwner(nullptr);
    }
    if (!symbol->HasOwnParts()) emptied.push_back(symbol);
  }
  for (CSymbol* symbol : emptied) RemoveSymbolObject(symbol);
}

// --- The archive ---

void CPardoDoc::Serialize(CArchive& ar) {
  // Objects read ask the archive whose design they join.
  ar.m_pDocument = this;
  try {
    if (ar.IsStoring())
      StoreDesign(ar);
    else
      LoadDesign(ar);
  } catch (const CException&) {
    // Bytes of the file that cannot be read are its reader's error to show.
    if (!ar.IsSourceBroken()) {
      CString text;
      text.Format("The %d object of type \"%s\" could not be loaded", g_loadContext.number,
                  g_loadContext.type.GetString());
      Shell().MessageBox(text, MB_OK);
    }
    if (ar.IsLoading()) {
      // Links the stream gave on one side only go first, so that whatever
      // ends below leaves nothing pointing at it.
      MendReadLinks(ar);
      // What was read so far is dropped: the document goes on as a new,
      // usable design. Objects no owner took (read only through references,
      // or failed half read) join the lists they belong in, so that they end
      // in the design's safe order.
      m_oleItems.clear();
      DropReadLabelInfos();
      std::vector<std::unique_ptr<CObject>> strays;
      for (CObject* object : ar.TakeUnadopted()) TakeUnadopted(object, strays);
      // The strays end first, newest first, while the design they may look
      // into is whole.
      vl_detail::DeleteEachOnce(strays);
      ClearDesign();
      StartNewDesign();
      Shell().ShowSheetInView(this, GetSheet(0));
    }
    throw;
  }
}

void CPardoDoc::TakeUnadopted(CObject* object, std::vector<std::unique_ptr<CObject>>& strays) {
  auto spareKey = [](CMapStringToOb& map) {
    CString key("\n");
    CObject* taken = nullptr;
    while (map.Lookup(key, taken)) key += '\n';
    return key;
  };
  if (auto* sheet = dynamic_cast<CSheet*>(object)) {
    // As a sheet of this design it ends the parts of its symbols' own way.
    sheet->SetDocument(this);
    m_sheets.emplace_back(sheet);
  } else if (auto* net = dynamic_cast<CNet*>(object)) {
    m_nets.emplace_back(net);
  } else if (auto* variant = dynamic_cast<CDocVariant*>(object)) {
    m_variants.emplace_back(variant);
  } else if (dynamic_cast<CSymbol*>(object) != nullptr) {
    m_symbolMap.SetAt(spareKey(m_symbolMap), object);
  } else if (dynamic_cast<CShape*>(object) != nullptr) {
    m_shapes.SetAt(spareKey(m_shapes), object);
  } else {
    strays.emplace_back(object);
  }
}

void CPardoDoc::StoreDesign(CArchive& ar) {
  ar << kFileSchema;
  Shell().SetActiveDocument(this);
  CQSStatusBar* bar = Shell().GetStatusBar();
  bar->SetTextInfo("Writing file ...");
  bar->StartProgress(0, 472LL * GetSymbolCount() + 444LL * GetSheetCount() +
                            412LL * m_shapes.GetCount() + 56LL * GetNetCount());
  ar << m_strVersionMajor << m_strVersionMinor;
  RemoveSymbolsWithoutParts();

  Enter(0, "CDocVariant");
  bar->SetCurrentPos(FilePosition(ar));
  // Upper-cased before they are written (not after), so that a second save
  // of the same design gives the same bytes.
  for (const auto& variant : m_variants) {
    CString name = variant->GetName();
    name.MakeUpper();
    variant->SetName(name);
  }
  WriteObjects(ar, m_variants);
  Enter(0, "CAttribFontList");
  bar->SetCurrentPos(FilePosition(ar));
  m_attribFonts.Serialize(ar);
  Enter(0, "CNet");
  bar->SetCurrentPos(FilePosition(ar));
  WriteObjects(ar, m_nets);
  Enter(0, "CShape");
  bar->SetCurrentPos(FilePosition(ar));
  m_shapes.Serialize(ar);
  Enter(0, "CSymbol");
  bar->SetCurrentPos(FilePosition(ar));
  m_symbolMap.Serialize(ar);
  Enter(0, "CSheet");
  bar->SetCurrentPos(FilePosition(ar));
  WriteObjects(ar, m_sheets);
  Enter(0, "CLabelInfo");
  bar->SetCurrentPos(FilePosition(ar));
  StoreLabels(ar);

  bar->EndProgress();
  bar->SetTextInfo("");
  m_strVersionMajor = kVersionMajor;
  m_strVersionMinor = kVersionMinor;
  StoreOleItems(ar);
}

void CPardoDoc::StoreLabels(CArchive& ar) {
  // The owners' arrays in the order of the by-name map, which does not
  // depend on where objects lie in memory: two saves give the same bytes.
  const CMapPtrToPtr& byOwner = m_labelIndex.ByOwner();
  const CMapStringToOb& byText = m_labelIndex.ByText();
  std::vector<const CObArray*> ownerArrays;
  std::unordered_set<const void*> taken;
  POSITION position = byText.GetStartPosition();
  while (position != nullptr) {
    CString text;
    CObject* array = nullptr;
    byText.GetNextAssoc(position, text, array);
    const auto* entries = static_cast<const CObArray*>(array);
    for (INT_PTR i = 0; i < entries->GetSize(); ++i) {
      void* owner = OwnerOfEntry(entries->GetAt(i));
      void* found = nullptr;
      if (owner == nullptr || taken.count(owner) || !byOwner.Lookup(owner, found)) continue;
      taken.insert(owner);
      ownerArrays.push_back(static_cast<const CObArray*>(found));
    }
  }
  // Owners no text leads to follow in the order of the sheets and what is
  // on them, never in the order of their addresses: two processes saving
  // one design write the same bytes.
  std::vector<std::pair<const void*, const CObArray*>> rest;
  position = byOwner.GetStartPosition();
  while (position != nullptr) {
    void* owner = nullptr;
    void* array = nullptr;
    byOwner.GetNextAssoc(position, owner, array);
    if (taken.insert(owner).second) rest.emplace_back(owner, static_cast<const CObArray*>(array));
  }
  if (!rest.empty()) {
    std::unordered_map<const void*, size_t> walk;
    auto note = [&walk](const void* object) { walk.emplace(object, walk.size()); };
    for (const auto& sheet : m_sheets) {
      note(sheet.get());
      for (int i = 0; i < sheet->GetObjectCount(); ++i) {
        CSchemaPart* object = sheet->GetObjectAt(i);
        note(object);
        if (auto* part = dynamic_cast<CSymbolPart*>(object))
          for (int p = 0; p < part->GetPartPinCount(); ++p) note(part->GetPartPin(p));
      }
    }
    auto rank = [&walk](const void* owner) {
      const auto found = walk.find(owner);
      return found != walk.end() ? found->second : walk.size();
    };
    auto firstText = [](const CObArray* entries) {
      const auto* info =
          entries->GetSize() > 0 ? static_cast<const CLabelInfo*>(entries->GetAt(0)) : nullptr;
      return info != nullptr && info->GetLabel() != nullptr ? CString(info->GetLabel()->GetText()) : CString();
    };
    std::stable_sort(rest.begin(), rest.end(), [&](const auto& a, const auto& b) {
      const size_t ra = rank(a.first), rb = rank(b.first);
      if (ra != rb) return ra < rb;
      return firstText(a.second) < firstText(b.second);
    });
    for (const auto& [owner, array] : rest) ownerArrays.push_back(array);
  }
  ar << static_cast<DWORD>(ownerArrays.size());
  for (const CObArray* entries : ownerArrays) ar.WriteObject(entries);
  const_cast<CMapStringToOb&>(byText).Serialize(ar);
}

void CPardoDoc::StoreOleItems(CArchive& ar) {
  // Each item goes through a buffer first, so one that fails leaves no
  // half-written record behind and the design is still saved.
  std::vector<CPardoCntrItem*> written;
  for (const auto& item : m_oleItems)
    if (!item->IsBlank() && item->IsWritable()) written.push_back(item.get());
  ar << static_cast<DWORD>(written.size());
  for (CPardoCntrItem* item : written) {
    // The owner reference must name a sheet of this design.
    bool listed = false;
    for (const auto& sheet : m_sheets) listed = listed || sheet.get() == item->GetSheet();
    if (!listed) item->SetSheet(nullptr);
    ar.WriteObject(item);
  }
}

void CPardoDoc::LoadDesign(CArchive& ar) {
  // Nothing read is deleted half way: a failure ends it all at once.
  ar.KeepFailedObjects(TRUE);
  Enter(0, "schema");
  DWORD schema = 0;
  if (!ar.PeekDword(schema)) Refuse("file too short");
  const bool hasSchema = schema >= kOldestSchema && schema <= kFileSchema;
  if (hasSchema)
    ar >> schema;
  else
    schema = 0;
  Shell().SetActiveDocument(this);
  m_nSymbolIdHint = -1;
  m_nNetNumberHint = -1;
  if (!hasSchema) LoadOleItems(ar);

  // Safe order: labels and parts first, the sheets, and the shapes they use
  // last (ClearDesign), so no sheet is left looking at a deleted shape.
  // The views let go of the sheets before they are deleted: a box shown
  // while loading repaints them.
  Shell().ShowSheetInView(this, nullptr);
  for (const auto& sheet : m_sheets) Shell().HierarchyRemoveSheet(sheet.get());
  ClearDesign();

  CQSStatusBar* bar = Shell().GetStatusBar();
  bar->SetTextInfo("Reading file ...");
  CFile* file = ar.GetFile();
  bar->StartProgress(0, file != nullptr ? static_cast<LONGLONG>(file->GetLength()) : 0);

  Enter(0, "version");
  ar >> m_strVersionMajor >> m_strVersionMinor;
  const int major = std::atoi(m_strVersionMajor.GetString());
  const int minor = std::atoi(m_strVersionMinor.GetString());
  // Such a file would open as an empty design with no sheet at all.
  if (major < kMinMajor) Refuse("unknown major version");

  ReadObjects<CDocVariant>(ar, RUNTIME_CLASS(CDocVariant), "CDocVariant",
                           [this](CDocVariant* variant) { m_variants.emplace_back(variant); });
  for (const auto& variant : m_variants) {
    CString name = variant->GetName();
    name.MakeUpper();
    variant->SetName(name);
  }
  Enter(0, "CAttribFontList");
  m_attribFonts.Serialize(ar);
  if (minor < kMinorWithLabelIndex) CreateSheetShape();

  ReadObjects<CNet>(
      ar, RUNTIME_CLASS(CNet), "CNet",
      [this](CNet* net) {
        m_nets.emplace_back(net);
        m_netRegistry.Adopt(net);
      },
      [this](size_t nets) {
        m_nets.reserve(m_nets.size() + nets);
        m_netRegistry.Reserve(nets);
      });
  if (schema < kSchemaKeepsNets)
    for (size_t i = m_nets.size(); i-- > 0;) {
      const int number = m_nets[i]->GetNumber();
      if (number == -1 || number == -2) {
        m_netRegistry.Release(m_nets[i].get());
        m_nets.erase(m_nets.begin() + static_cast<long>(i));
      }
    }

  // A shape read under the name of the built-in one replaces it.
  ReadOwnedMap(ar, m_shapes, RUNTIME_CLASS(CShape), "CShape");
  MapToUpper(m_shapes);
  ReadOwnedMap(ar, m_symbolMap, RUNTIME_CLASS(CSymbol), "CSymbol");
  MapToUpper(m_symbolMap);

  std::unordered_set<const CSheet*> listedSheets;
  for (const auto& listed : m_sheets) listedSheets.insert(listed.get());
  const size_t sheetsBefore = m_sheets.size();
  ReadObjects<CSheet>(ar, RUNTIME_CLASS(CSheet), "CSheet", [&](CSheet* sheet) {
    if (!listedSheets.insert(sheet).second) Refuse("sheet listed twice");
    m_sheets.emplace_back(sheet);
  });
  if (m_sheets.empty()) Refuse("design without sheets");
  // Everything that links points, pins and variants is read: a link the
  // stream gave on one side only is taken out before anything may end.
  size_t sheetsMade = 0;
  MendReadLinks(ar, &sheetsMade);
  // A store cannot hold a sheet the document owns, each being owned once:
  // with no sheet made but those read as the document's, no object of
  // theirs needs asking its type.
  const bool noSubSheets = sheetsMade <= m_sheets.size() - sheetsBefore;
  for (size_t i = 0; i < m_sheets.size(); ++i)
    m_sheets[i]->SetDocRecursive(this, noSubSheets && i >= sheetsBefore);
  Shell().ShowSheetInView(this, GetSheet(0));
  if (schema < kSchemaKeepsNets)
    for (const auto& sheet : m_sheets) sheet->ExtractSubSheets();
  for (const auto& sheet : m_sheets) Shell().HierarchyAddSheet(sheet.get(), this);

  if (minor >= kMinorWithLabelIndex) {
    LoadLabels(ar);
    // Sheets stored before sheet symbols were kept need theirs built.
    for (const auto& sheet : m_sheets)
      if (sheet->GetSheetSymbolPart() == nullptr) {
        sheet->BuildSheetSymbol();
        CreateSheetPinConnections(sheet.get());
      }
  } else {
    LoadFlatLabels(ar);
    for (const auto& sheet : m_sheets) {
      DropSheetSymbol(*sheet);
      sheet->BuildSheetSymbol();
      CreateSheetPinConnections(sheet.get());
    }
  }
  DropReadLabelInfos();

  bar->EndProgress();
  bar->SetTextInfo("");
  m_strVersionMajor = kVersionMajor;
  m_strVersionMinor = kVersionMinor;

  if (schema < kFileSchema) {
    while (!m_newConnections.empty()) RemoveConnection(m_newConnections.back(), TRUE);
  }
  if (schema < kFileSchema || Shell().Preferences().LoadPreCheck)
    RebuildAllNets();
  else
    PurgeUnplacedSymbols();
  if (schema < kFileSchema) {
    ClearUndoBuffers();
    CheckAllNets();
  }
  if (hasSchema) LoadOleItems(ar);
  // Whatever was read only through a reference must have found its owner.
  Enter(0, "design");
  ar.CheckAllAdopted();
  // What failed inside a section that was skipped (the embedded items).
  for (CObject* object : ar.TakeUnadopted()) delete object;
}

void CPardoDoc::FileLabelEntry(CObject* entry, std::unordered_set<const CObject*>& seen) {
  if (!seen.insert(entry).second) return;
  std::unique_ptr<CLabelInfo> info(static_cast<CLabelInfo*>(entry));
  if (IndexLabelInfo(info)) return;
  // Refused: an entry also read with an older net record is dropped there.
  if (m_readLabelInfoSet.count(info.get()) != 0) (void)info.release();
}

void CPardoDoc::LoadLabels(CArchive& ar) {
  // Both sections are read into arrays of our own first; only a complete,
  // sound pair is filed, and on failure every entry read is dropped.
  std::vector<std::unique_ptr<CObArray>> arrays;
  std::unordered_set<const CObject*> kept;
  auto keep = [&arrays, &kept](CObject* object) {
    if (object == nullptr) return static_cast<CObArray*>(nullptr);
    if (!object->IsKindOf(RUNTIME_CLASS(CObArray))) Refuse("label array expected");
    if (!kept.insert(object).second) return static_cast<CObArray*>(nullptr);
    arrays.emplace_back(static_cast<CObArray*>(object));
    return arrays.back().get();
  };
  try {
    Enter(0, "CLabelInfo");
    DWORD count = 0;
    ar >> count;
    if (count > ar.BytesRemaining() / kMinLabelArrayBytes) Refuse("label count beyond the file");
    for (DWORD i = 0; i < count; ++i) {
      Enter(static_cast<int>(i + 1), "CLabelInfo");
      // An empty array carries nothing.
      if (CObArray* entries = keep(ar.ReadObject(RUNTIME_CLASS(CObArray))))
        CheckLabelArray(*entries);
    }
    Enter(0, "CLabelInfo");
    const DWORD_PTR names = ar.ReadCount(ar.BytesRemaining(), kMinObjectBytes);
    for (DWORD_PTR i = 0; i < names; ++i) {
      Enter(static_cast<int>(i + 1), "CLabelInfo");
      CString text;
      ar >> text;
      if (CObArray* entries = keep(ar.ReadObject(RUNTIME_CLASS(CObArray))))
        CheckLabelArray(*entries);
    }
  } catch (...) {
    // An entry may be listed more than once, and an array may name an
    // object that ended meanwhile: only what still exists is looked at,
    // and each once.
    const std::vector<CObject*> objects = ar.LiveObjects();
    const std::unordered_set<const CObject*> live(objects.begin(), objects.end());
    std::unordered_set<const CObject*> dropped;
    for (const auto& array : arrays)
      for (INT_PTR i = 0; i < array->GetSize(); ++i) {
        CObject* entry = array->GetAt(i);
        if (entry == nullptr || live.count(entry) == 0 || !dropped.insert(entry).second) continue;
        if (!entry->IsKindOf(RUNTIME_CLASS(CLabelInfo))) continue;
        if (m_readLabelInfoSet.count(entry) == 0) delete entry;
      }
    throw;
  }
  std::unordered_set<const CObject*> seen;
  for (const auto& array : arrays)
    for (INT_PTR i = 0; i < array->GetSize(); ++i) FileLabelEntry(array->GetAt(i), seen);
}

void CPardoDoc::LoadFlatLabels(CArchive& ar) {
  Enter(0, "CLabelInfo");
  std::unique_ptr<CObArray> entries(static_cast<CObArray*>(ar.ReadObject(RUNTIME_CLASS(CObArray))));
  if (entries == nullptr) return;
  std::unordered_set<const CObject*> seen;
  // Entries without an owner cannot be filed; they are dropped.
  for (INT_PTR i = 0; i < entries->GetSize(); ++i) {
    CObject* entry = entries->GetAt(i);
    // An entry listed again may have been dropped the first time.
    if (entry == nullptr || seen.count(entry) != 0) continue;
    if (!entry->IsKindOf(RUNTIME_CLASS(CLabelInfo))) continue;
    if (OwnerOfEntry(entry) == nullptr) {
      if (seen.insert(entry).second && m_readLabelInfoSet.count(entry) == 0) delete entry;
      continue;
    }
    FileLabelEntry(entry, seen);
  }
  entries->RemoveAll();
}

void CPardoDoc::LoadOleItems(CArchive& ar) {
  try {
    ReadOleItems(ar);
  } catch (const CException&) {
    if (ar.IsSourceBroken()) throw;
    Shell().MessageBox("Some OLE objects could not be read", MB_ICONEXCLAMATION);
  }
}

void CPardoDoc::ReadOleItems(CArchive& ar) {
  Enter(0, "CPardoCntrItem");
  DWORD count = 0;
  ar >> count;
  if (count > ar.BytesRemaining() / kMinObjectBytes) Refuse("item count beyond the file");
  std::unordered_set<const CObject*> known;
  for (const auto& listed : m_oleItems) known.insert(listed.get());
  for (DWORD i = 0; i < count; ++i) {
    Enter(static_cast<int>(i + 1), "CPardoCntrItem");
    CObject* object = ar.ReadObject(RUNTIME_CLASS(CPardoCntrItem));
    if (object == nullptr) continue;
    if (known.insert(object).second) m_oleItems.emplace_back(static_cast<CPardoCntrItem*>(object));
  }
}
