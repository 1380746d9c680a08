// The document: owner of the whole design. Only the members that the
// design objects use are declared so far; the document layer completes it.
#pragma once

#include <memory>
#include <vector>

#include "model/AttribFontList.h"
#include "model/DocVariant.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Document.h"
#include "platform/mfc/Maps.h"
#include "platform/mfc/String.h"
#include "sheet/LabelInfo.h"
#include "sheet/Net.h"

class CConnection;
class CSchemaPart;
class CSheet;
class CSymbol;
class CDocVariant;
class CNetNumberList;

class CPardoDoc : public CDocument {
 public:
  CPardoDoc();
  ~CPardoDoc() override;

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
  // unless it is listed already.
  void AddConnection(CConnection* point);
  // The point leaves its net and the list of new points (every
  // occurrence); with del set it is then ended. Nothing for null.
  void RemoveConnection(CConnection* point, BOOL del);
  const std::vector<CConnection*>& GetNewConnections() const { return m_newConnections; }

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
  CNet* FindNetByNumber(int number) const;
  // "$$%04d" from the counter, counting on after each try, until no net
  // has the name.
  CString NewAutoNetName(int& counter) const;
  void DeleteNetsWithNumber(int number);
  void DeleteEmptyNets();
  // Repaints every view of the document; nothing until views register.
  void UpdateAllViews() {}

  // --- Label index ---
  const CObArray* FindLabelInfosOf(const CObject* owner) const {
    return m_labelIndex.FindByOwner(owner);
  }
  const CObArray* FindLabelInfosNamed(const CString& text) const {
    return m_labelIndex.FindByText(text);
  }
  CLabelInfo* AddLabelInfo(const CLabelInfo& entry) { return m_labelIndex.Add(entry); }
  void RemoveLabelInfosOf(const CObject* owner) { m_labelIndex.RemoveOwner(owner); }
  void ClearLabelIndex() { m_labelIndex.Clear(); }
  // Label entries read from older net records; the same entries may come
  // back later in the file. DropReadLabelInfos deletes those the label
  // index did not take over.
  void KeepReadLabelInfo(CLabelInfo* entry);
  void DropReadLabelInfos();

  // Declared first so that it is destroyed last: every text the document
  // owns holds a use of one of its entries until the text is gone.
  CAttribFontList m_attribFonts;

  // The nets that the next net update must examine; owned by the document.
  CNetNumberList* m_pDirtyNets = nullptr;

  std::vector<std::unique_ptr<CDocVariant>> m_variants;
  CMapStringToOb m_symbolMap;  // CSymbol, owned
  std::vector<CConnection*> m_newConnections;
  int m_nNetNumberHint = -1;
  CLabelIndex m_labelIndex;
  std::vector<CLabelInfo*> m_readLabelInfos;
  std::vector<std::unique_ptr<CNet>> m_nets;
};
