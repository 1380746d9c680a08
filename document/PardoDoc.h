// The document: owner of the whole design. Only the members that the
// design objects use are declared so far; the document layer completes it.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "document/NewPointList.h"
#include "document/PardoCntrItem.h"
#include "document/PrintPage.h"
#include "model/AttribFontList.h"
#include "model/DocVariant.h"
#include "platform/mfc/Arrays.h"
#include "platform/ui/Document.h"
#include "platform/mfc/Maps.h"
#include "platform/mfc/String.h"
#include "platform/mfc/Time.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"
#include "sheet/NetChangeLog.h"
#include "sheet/NetNumberList.h"
#include "sheet/NetRegistry.h"
#include "sheet/RuleCheckRunner.h"  // rule check: document runner

class CConnection;
class CDC;
struct CPrintInfo;
class CSchemaPart;
class CSheet;
class CSymbol;
class CDocVariant;
class CNetNumberList;
class CShape;
class CSymbolPart;
class CSymbolPin;
class CStringArray;
class CDocSymbolIndex;
class CNetNumberIndex;
class CNetNameIndex;
class CAutoWire;
class CConnectionList;
class CWire;

class CPardoDoc : public CDocument {
  DECLARE_DYNCREATE(CPardoDoc)

 public:
  CPardoDoc();
  ~CPardoDoc() override;

  // --- The framework's document (PardoDocFile.cpp) ---
  // Renames the design's item in the hierarchy pane and the captions of its
  // windows.
  void SetTitle(const char* title) override;
  BOOL IsModified() override { return m_bModified; }
  // Set: every sheet keeps its mark when it or its undo store holds
  // changes and loses it otherwise; cleared: every sheet loses its mark.
  void SetModifiedFlag(BOOL modified = TRUE) override;
  BOOL OnNewDocument() override;
  // Reads the design file; a file that is no compound file is offered to
  // the import formats first. FALSE, the reason shown, on failure.
  BOOL OnOpenDocument(const char* lpszPathName) override;
  // Offers the file to each import format in turn until one takes it; the
  // design is a new design again between attempts.
  BOOL ImportWithAddIns(const char* lpszPathName);
  // Save (path) and Save As (null path): the save dialog when a name is
  // needed or the design came from an import, export through an add-in
  // format, then OnSaveDocument.
  BOOL DoSave(const char* lpszPathName, BOOL bReplace = TRUE) override;
  // The save dialog until a name is chosen (and an existing file may be
  // overwritten): name comes in as the proposal when forced, and goes out
  // as the chosen name; exportFormat is the add-in format chosen, else -1.
  // FALSE when the user cancelled.
  BOOL AskSaveName(CString& name, BOOL forced, BOOL bReplace, int& exportFormat);
  // Refuses a target that cannot be overwritten, copies the file there to
  // its backup, then writes the design through a temporary file renamed
  // over it. FALSE, the file and cause shown, on failure: the old file
  // stays as it was.
  BOOL OnSaveDocument(const char* lpszPathName) override;
  // The backup beside a design file: its name without extension followed
  // by ".vlBak" (board.QSSCH and board both give board.vlBak).
  static CString BackupPathOf(const char* path);
  // TRUE when the design came from an import and has not been saved as a
  // design file since.
  BOOL IsConverted() const { return m_bConverted; }
  BOOL m_bConverted = FALSE;
  // When the design was last opened, started or saved; auto-save counts
  // from here.
  CTime m_lastSaveTime;

  // The fonts of every text and attribute of the design. Archived before
  // the texts that use it.
  CAttribFontList& GetAttribFontList() { return m_attribFonts; }
  const CAttribFontList& GetAttribFontList() const { return m_attribFonts; }

  // The first design variant whose visible flag is set; none until the
  // design has variants.
  CDocVariant* GetActiveVariant() const;

  // --- Symbols, owned, by reference designator ---
  // Moves the symbol to the new designator; FALSE, nothing changed, when
  // the old one is missing or the new one taken.
  BOOL RenameSymbol(const CString& oldRefdes, const CString& newRefdes);
  // The sheet whose store holds the object; none while no sheet is
  // registered with the document.
  CSheet* FindSheetOfObject(const CSchemaPart* object) const;
  // Deletes every symbol of the map and empties it.
  void DeleteSymbols();

  // --- Connection points ---
  // The points made or touched since the last net pass: appends the point
  // unless it is listed already. Inline: a repair enters every point.
  void AddConnection(CConnection* point) {
    if (point != nullptr) m_newConnections.Add(point);
  }
  // The point leaves its net and the list of new points (every
  // occurrence); with del set it is then ended. Nothing for null.
  void RemoveConnection(CConnection* point, BOOL del);
  const std::vector<CConnection*>& GetNewConnections() const { return m_newConnections.Items(); }

  // --- Design variants, owned, in the document's order ---
  // Empties the array and fills it with the design variants.
  void GetVariants(CObArray& variants) const;
  // The design variant with that number, or null.
  CDocVariant* FindVariantByIndex(int number) const;
  // Appends a design variant and answers it.
  CDocVariant* AddVariant(std::unique_ptr<CDocVariant> variant);

  // --- Nets, owned, in the document's order ---
  // Registers a copy of the net (its points then name the copy).
  CNet* AddNet(const CNet& net);
  int GetNetCount() const { return static_cast<int>(m_nets.size()); }
  CNet* GetNet(int i) const;
  CNet* FindNetByName(const CString& name) const;
  // The first net in the document's order with the number.
  CNet* FindNetByNumber(int number) const;
  // Every net of the document, kept up to date by the nets.
  CNetRegistry& GetNetRegistry() { return m_netRegistry; }
  const CNetRegistry& GetNetRegistry() const { return m_netRegistry; }
  // "$$%04d" from the counter, counting on after each try, until no net
  // has the name (the registered net-name index, or the net registry).
  CString NewAutoNetName(int& counter);
  void DeleteNetsWithNumber(int number);
  void DeleteEmptyNets();
  // Repaints every view of the document.
  void UpdateAllViews();

  // --- Label index ---
  const CObArray* FindLabelInfosOf(const CObject* owner) const {
    return m_labelIndex.FindByOwner(owner);
  }
  const CObArray* FindLabelInfosNamed(const CString& text) const {
    return m_labelIndex.FindByText(text);
  }
  const CLabelIndex& GetLabelIndex() const { return m_labelIndex; }
  CLabelInfo* AddLabelInfo(const CLabelInfo& entry);
  void RemoveLabelInfosOf(const CObject* owner);
  // The next rebuild then walks every point.
  void ClearLabelIndex() {
    LabelIndexChanged(nullptr);
    m_labelIndex.Clear();
    m_netChangeLog.TouchAll(CNetChangeLog::kLabels);
  }
  // Label entries read from older net records; the same entries may come
  // back later in the file. DropReadLabelInfos deletes those the label
  // index did not take over.
  void KeepReadLabelInfo(CLabelInfo* entry);
  void DropReadLabelInfos();

  // --- Shapes, owned, by name ---
  // A copy of the shape under the name; null when the name is taken.
  CShape* AddShapeCopy(const CShape& shape, const CString& name);
  // Takes the shape (shape is then empty); FALSE, shape kept by the
  // caller, when the name is taken.
  BOOL AddShape(std::unique_ptr<CShape>& shape, const CString& name);
  // Null for an empty or unknown name.
  CShape* FindShape(const CString& name) const;
  // The shape takes the new key and name; FALSE when the old one is missing
  // or the new one taken.
  BOOL RenameShape(const CString& oldName, const CString& newName);
  void RemoveShape(const CString& name);
  const CMapStringToOb& GetShapeMap() const { return m_shapes; }

  // --- Symbols (continued) ---
  // Takes the symbol (symbol is then empty) and gives it an id unique among
  // symbols and sheets; FALSE, symbol kept by the caller, when the
  // designator is taken.
  BOOL AddSymbol(std::unique_ptr<CSymbol>& symbol, const CString& refdes);
  CSymbol* FindSymbol(const CString& refdes) const;
  // Walks the symbol map from GetSymbolStart; null once position is at the
  // end.
  POSITION GetSymbolStart() const { return m_symbolMap.GetStartPosition(); }
  CSymbol* GetNextSymbol(POSITION& position) const;
  int GetSymbolCount() const { return static_cast<int>(m_symbolMap.GetCount()); }
  // Takes every part of the symbol off the sheets, drops its label entries
  // and deletes it. FALSE, nothing changed, for an unknown designator.
  BOOL RemoveSymbol(const CString& refdes);
  BOOL RemoveSymbolObject(CSymbol* symbol);
  // A registered symbol equal to `symbol` (same shape object) with a free
  // part on sub-shape gateIndex, that part in freePart; null when none.
  CSymbol* FindSymbolWithFreePart(CSymbol* symbol, int gateIndex, CSymbolPart*& freePart);
  // A designator no symbol carries, from the symbol's designator pattern
  // numbered from start (0: the first step) up, or down with countDown.
  CString MakeRefDes(CSymbol* symbol, DWORD start, BOOL countDown, BOOL bang);
  // The same numbered from the first step, skipping the excluded texts.
  CString MakeRefDesExcluding(CSymbol* symbol, const CStringArray& excluded, BOOL countDown,
                              BOOL bang);
  // The designator pattern of the symbol: "?" for its first run of digits.
  CString GetRefDesPattern(const CSymbol* symbol) const;

  // --- Allocators ---
  // `requested` when it is 0 or more and free; otherwise the first free
  // value above hint, which becomes the last one handed out.
  int NewSymbolId(int requested, int hint);
  int NewNetNumber(int requested, int hint);
  int GetSymbolIdHint() const { return m_nSymbolIdHint; }
  int GetNetNumberHint() const { return m_nNetNumberHint; }

  // --- Sheets, owned; roots and sub-sheets alike, each once ---
  // Takes the sheet, gives it an id unique among symbols and sheets and
  // appends it. A sheet listed already stays as it is.
  CSheet* AddSheet(std::unique_ptr<CSheet> sheet);
  int GetSheetCount() const { return static_cast<int>(m_sheets.size()); }
  CSheet* GetSheet(int i) const;
  // Inserts every sheet at the front of the array.
  void GetSheets(CObArray& sheets) const;
  CSheet* FindSheetByName(const CString& name) const;
  // Takes the sheet out with every sheet below it. Deleted, unless
  // detachOnly: then each is detached from its nets and handed back (the
  // sheet last) for the caller to keep or drop.
  std::vector<std::unique_ptr<CSheet>> RemoveSheet(CSheet* sheet, BOOL closeWindows,
                                                   BOOL detachOnly);
  std::vector<std::unique_ptr<CSheet>> RemoveSheetAt(int index, BOOL closeWindows, BOOL detachOnly);
  // A root sheet, and the only one.
  BOOL IsOnlyRootSheet(const CSheet* sheet) const;
  // Undo-group values -1 / -2 on every sheet around an edit of several.
  void BeginSheetUndoGroups();
  void EndSheetUndoGroups();
  void ClearUndoBuffers();

  // --- Printing (PardoDocPrint.cpp) ---
  // Replaces `pages` by one page per tile of the sheet, or of every sheet
  // in the document's order when sheet is null, each sheet laid out on dc
  // as it will print.
  void BuildPrintPages(CDC* dc, CPrintInfo* info, CPrintPageList& pages, CSheet* sheet);

  // --- Label index (continued) ---
  // Files the entry (taking it: info is then empty) under its owner and
  // its text; FALSE, nothing filed and info kept, when either list holds
  // an equal entry.
  BOOL IndexLabelInfo(std::unique_ptr<CLabelInfo>& info);
  // Empties the array and collects the entries of the sheet; FALSE for no
  // sheet or none.
  BOOL FindLabelInfos(CObArray& entries, const CSheet* sheet) const;
  // Refiles the labels of every pin, wire and bus at every point of every
  // sheet, then lets every net choose its name again.
  void RebuildLabelIndex();
  // The points whose label offers changed in the last rebuild that looked
  // only at the changed points (points that ended are not listed); after a
  // whole walk (WasLabelRebuildWhole) every point may have changed.
  const std::vector<const CConnection*>& GetLabelChangedPoints() const {
    return m_labelChangedPoints;
  }
  bool WasLabelRebuildWhole() const { return m_labelRebuildWhole; }
  // Every net (or only those that may choose differently: the nets that
  // changed and the nets of the points the rebuild looked at) chooses its
  // name from the index; nets left without one get automatic names.
  void ChooseNetNames(bool everyNet);

  // --- Design variants (continued) ---
  // A copy of the variant with the lowest free number; the parts' variants
  // serving templ (null: the active one) serve it too. Null when the name
  // is taken.
  CDocVariant* AddVariant(const CDocVariant& variant, const CDocVariant* templ);
  int GetVariantCount() const { return static_cast<int>(m_variants.size()); }
  CDocVariant* GetVariant(int i) const;
  CDocVariant* FindVariantByName(const CString& name) const;
  // The last variant is never removed.
  void RemoveVariant(CDocVariant* variant);
  void RemoveVariantAt(int i);

  // Deletes every sheet, symbol, label entry, variant, net and shape.
  void ClearDesign();

  // --- Net maintenance (NetMaintenance.cpp) ---
  // Works off the list of new points: coincident points merge, the lines
  // through a point take it, netless points share one new net; idle points
  // go. The auto wire, when given, follows the merges.
  void MergeConnectionsIntoNets(CAutoWire* autoWire);
  // The same; with mostPointsNew (after a repair of every sheet) each
  // sheet's coincident points are found in one pass over its index first,
  // and only those points ask their place.
  void MergeNewPoints(CAutoWire* autoWire, bool mostPointsNew);
  // Splits the dirty nets, gives netless points nets and renames clashing
  // labels ("-%d"), in rounds until nothing is dirty. With ask: bus points
  // split and labels re-indexed first, question IDS_EQUAL_NET_NAMES_RENAMED after a renaming.
  // FALSE when the rounds ran out with clashes left.
  BOOL UpdateNets(BOOL ask);
  BOOL SplitNet(CNet* net);
  void SplitNetComponents(CNet* net, CConnectionList& first);
  void JoinFirstComponent(CNet* net, CConnectionList& first, int& counter);
  void GiveNetsToNetlessPoints();
  void StripIdlePoints();
  // Asks for what the split of the dirty nets after entry i reads next.
  void FetchDirtyNetsAhead(INT_PTR i) const;
  // The net points that may have become idle since the last strip, in no
  // particular order; nothing when the strip must walk every net.
  std::optional<std::vector<CConnection*>> TakePendingNetPoints();
  void SplitBusPoints();
  BOOL NetsShareLabel(const CNet* net, const CNet* other) const;
  CNet* FindOtherNetWithLabel(const CString& name, const CNet* net) const;
  CNet* FindNetWithName(const CString& name) const;
  void RenameClashingLabels(CNet* net);
  BOOL CheckAllNets();
  void RepairAllConnections();
  void RebuildAllNets();
  // CNetRename orders: the nets named in an order take its name.
  void ApplyNetRenames(const CObArray& renames);
  // Labels of the old names (on the sheet, or anywhere without one) take
  // the new name; the nets are then updated.
  void RenameNetLabels(const CString& newName, const CStringArray& oldNames, CSheet* sheet);
  BOOL CanNameWire(const CString& name, CWire* wire);
  // The sheet's own symbol pins get points of their own, on no sheet.
  void CreateSheetPinConnections(CSheet* sheet);
  int ClearNetHighlights();
  BOOL IsAnyNetHighlighted() const;
  // The nets the next UpdateNets splits and re-checks.
  CNetNumberList* GetDirtyNets() const { return m_pDirtyNets; }
  // Which points changed since each step of the net update last looked.
  CNetChangeLog& GetNetChangeLog() { return m_netChangeLog; }

  // Set while a library's shapes are read in.
  BOOL m_bNetUpdatesSuspended = FALSE;
  // Set by the view from the lift of a move or drag until it is placed,
  // refused or cancelled: the net updates meanwhile leave unconnected nets
  // that share a name as they are.
  BOOL m_bClashRenamingOff = FALSE;
  // Set when clashing labels were renamed; shared by every document.
  static BOOL s_bNetClashRenamed;
  // More rounds than any settled clash needs: names drawn are unique, so
  // clashes left after this are ones renaming cannot clear.
  static constexpr int kMaxNetUpdateRounds = 64;

  // --- Rule check (RuleCheck.cpp) ---
  // Every net, in order, through the document's runner, with the
  // "checked out Ok." report; FALSE when an error was found.
  BOOL RuleCheckAllNets();
  // The document's runner, on the preferences' pin-connect matrix.
  CRuleCheckRunner& GetRuleCheckRunner();
  // The part pins on the points, in point order, as the check reads them.
  static RuleCheckNet RuleCheckPinsOf(const std::vector<CConnection*>& points);
  // The logical pin a check result names; null once it is gone.
  CSymbolPin* FindRuleCheckPin(ULONGLONG key) const;
  class CRuleCheckLink : public CRuleCheckDocument {
   public:
    explicit CRuleCheckLink(CPardoDoc* document) : m_pDocument(document) {}
    void ShowRuleCheckPin(ULONGLONG key) override;

   private:
    CPardoDoc* m_pDocument;
  };
  CRuleCheckLink m_ruleCheckLink{this};
  CRuleCheckRunner m_ruleCheckRunner;
  // --- end rule check ---

  // --- Going to an object (ShowObject.cpp) ---
  // Brings up the window of the sheet that holds the part (a part pin
  // stands for its part) or sheet and zooms to it. A part that lies on no
  // sheet leaves its symbol (an emptied symbol goes) and FALSE is answered.
  BOOL ShowObject(CSchemaPart* object);
  // The same for the first part, wire or bus at the net's points that a
  // sheet holds, with 500 units around it. FALSE when there is none.
  BOOL ShowFirstObjectOfNet(CNet* net);
  // Set once the document is being torn down: no window is brought up then.
  BOOL m_bDestroying = FALSE;

  // --- Design file (SheetShapes.cpp, DesignFile.cpp) ---
  static constexpr const char* kSheetShapeName = "QS_SHEETSHAPE";
  static constexpr const char* kNoPinSheetShapeName = "QS_NOPINSHEETSHAPE";
  static constexpr const char* kDefaultVariantName = "DEFAULT";
  static constexpr const char* kVersionMajor = "5";
  static constexpr const char* kVersionMinor = "33";
  static constexpr DWORD kFileSchema = 560;
  // Register the built-in sheet shapes (nothing when the name is taken).
  void CreateSheetShape();
  void CreateNoPinSheetShape();
  // The new design: the sheet shape, variant "DEFAULT" and the root sheet.
  void StartNewDesign();
  // Reads or writes the whole design (the "Contents" stream).
  void Serialize(CArchive& ar) override;
  // Parts that lie on no sheet leave their symbols; emptied symbols go.
  void PurgeUnplacedSymbols();
  // Deletes every symbol without parts of its own.
  void RemoveSymbolsWithoutParts();
  // The sections of the file (DesignFile.cpp).
  void StoreDesign(CArchive& ar);
  void LoadDesign(CArchive& ar);
  // After a failed load: files an object no owner adopted where the
  // design's own kind of it lives, else into `strays`.
  void TakeUnadopted(CObject* object, std::vector<std::unique_ptr<CObject>>& strays);
  void StoreLabels(CArchive& ar);
  void StoreOleItems(CArchive& ar);
  void LoadLabels(CArchive& ar);
  void LoadFlatLabels(CArchive& ar);
  void LoadOleItems(CArchive& ar);
  void ReadOleItems(CArchive& ar);
  // Files a read label entry once; one the index refuses is deleted unless
  // an older net record still holds it.
  void FileLabelEntry(CObject* entry, std::unordered_set<const CObject*>& seen);
  CString m_strVersionMajor = kVersionMajor;
  CString m_strVersionMinor = kVersionMinor;
  // The embedded-object records, each with its sub-storage kept verbatim.
  std::vector<std::unique_ptr<CPardoCntrItem>> m_oleItems;

  // Declared first so that it is destroyed last: every text the document
  // owns holds a use of one of its entries until the text is gone.
  CAttribFontList m_attribFonts;
  // Outlives the points, which forget it as they end.
  CNetChangeLog m_netChangeLog;
  // While a full check runs its net update, the check's number: each net
  // split then notes its prune (0 otherwise).
  std::uint64_t m_pruneRun = 0;

  // The nets that the next net update must examine; owned by the document.
  CNetNumberList m_dirtyNets;
  CNetNumberList* m_pDirtyNets = &m_dirtyNets;

  std::vector<std::unique_ptr<CDocVariant>> m_variants;
  CMapStringToOb m_symbolMap;  // CSymbol, owned
  CNewPointList m_newConnections;
  int m_nNetNumberHint = -1;
  CLabelIndex m_labelIndex;
  // What the last label-index rebuild offered to the index, in its order:
  // the same offers file the same index, so it is kept while nothing else
  // has changed it (m_labelIndexRebuilt).
  struct LabelOffer {
    const CObject* owner = nullptr;
    const CObject* label = nullptr;
    const CSheet* sheet = nullptr;
    CString text;
    bool operator==(const LabelOffer& other) const {
      return owner == other.owner && label == other.label && sheet == other.sheet &&
             text == other.text;
    }
  };
  std::vector<LabelOffer> m_labelOffers;
  bool m_labelIndexRebuilt = false;
  // The owner's entries changed (null: any owner's). Whether a net point
  // is idle reads the label index, so the strip looks at the owner's
  // points again.
  void LabelIndexChanged(const CObject* owner);
  // One offer of a point, with what filing it needs (LabelIndexUpdate.cpp).
  struct PointLabelOffer {
    CVlAttribute* label = nullptr;
    CSheet* sheet = nullptr;
    LabelOffer offer;
  };
  using PointLabelOffers = std::vector<PointLabelOffer>;
  // What the walk offers for the objects on the point, in its order.
  static void CollectLabelOffers(const CConnection* point, PointLabelOffers& offers);
  // The whole walk: every listed point offers again.
  void WalkLabelOffers();
  // Only the points the change log lists offer again; the index is filed
  // from the kept offers when they changed or something else changed the
  // index. FALSE, nothing decided, when the whole walk must run instead.
  BOOL UpdateLabelOffersOfChangedPoints();
  // Files the index from empty with the offers, unless they equal the
  // last ones and nothing else changed the index.
  void FileLabelOffers(std::vector<PointLabelOffer> offers);
  // The offers of each labelled point as of the last rebuild; every point
  // that lists offers here is kept by the change log. Only meaningful
  // while m_labelOffersKept is set.
  std::unordered_map<const CConnection*, PointLabelOffers> m_pointLabelOffers;
  bool m_labelOffersKept = false;
  std::vector<const CConnection*> m_labelChangedPoints;
  bool m_labelRebuildWhole = true;
  // The points the running rebuild looked at, when it looked only at the
  // changed ones.
  std::vector<CConnection*> m_labelVisitedPoints;
  std::vector<CLabelInfo*> m_readLabelInfos;
  std::unordered_set<const CObject*> m_readLabelInfoSet;  // the same entries
  // Declared before the nets so that it outlives them: a net leaves it as
  // it ends. Every net of m_nets is adopted by it.
  CNetRegistry m_netRegistry;
  std::vector<std::unique_ptr<CNet>> m_nets;

  // The lookup index of each kind while one lives; the index sets and
  // clears its slot.
  CDocSymbolIndex* m_pSymbolIdIndex = nullptr;
  CNetNumberIndex* m_pNetNumberIndex = nullptr;
  CNetNameIndex* m_pNetNameIndex = nullptr;
  int m_nSymbolIdHint = -1;
  CMapStringToOb m_shapes;  // CShape, owned
  std::vector<std::unique_ptr<CSheet>> m_sheets;

  // The document's number among this process's documents, given by the
  // selection store when it first names the document (0: none yet).
  DWORD m_nStoreSerial = 0;
};
