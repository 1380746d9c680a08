// A named set of attribute values of one symbol (by default QS_DEVICE,
// QS_VALUE and QS_PKGTYPE) with the design variants in which the symbol
// uses them. The symbol's variant map and the part variants using it hold
// it together.
#pragma once

#include <memory>
#include <vector>

#include "model/JointlyHeld.h"
#include "model/SmallObList.h"
#include "model/SymbolPin.h"
#include "platform/mfc/Arrays.h"
#include "platform/mfc/Object.h"
#include "platform/mfc/String.h"
#include "platform/qsgen/InlineList.h"

class CDocVariant;
class CStringAttribute;
class CSymbol;
class CSymbolPartVariant;
class CVlAttribute;

// An element of a symbol variant's list without data of its own.
class CAlternatives : public CObject {
  DECLARE_SERIAL(CAlternatives)

 public:
  static constexpr UINT kSchema = 530;
  void Serialize(CArchive&) override {}
};

class CSymbolVariant : public CObject, public CJointlyHeld<CSymbolVariant, CSymbol> {
  DECLARE_SERIAL(CSymbolVariant)

 public:
  static constexpr UINT kSchema = 530;

  CSymbolVariant();
  // With the owner set and the three default attributes, each "-".
  explicit CSymbolVariant(CSymbol* owner);
  // A copy sharing the source's design variants.
  CSymbolVariant(const CSymbolVariant& source);
  ~CSymbolVariant() override;
  CSymbolVariant& operator=(const CSymbolVariant&) = delete;

  // Name, owner, then attributes, design variants, alternatives and part
  // variants as object arrays. Reading empties the variant first and
  // upper-cases the name.
  void Serialize(CArchive& ar) override;

  // share: the design variants are the source's own objects (their
  // ownership shared); otherwise private copies that this variant owns.
  void CopyFrom(const CSymbolVariant& source, BOOL share);
  // Part variants lose their symbol variant, owned design variants are
  // released, alternatives and attributes deleted, the name emptied.
  void RemoveAll();

  // --- Design variants ---
  void AddDesignVariant(CDocVariant* variant);
  CDocVariant* GetDesignVariant(int i) const;
  int GetDesignVariantCount() const { return static_cast<int>(m_designVariants.size()); }
  BOOL HasDesignVariant(const CDocVariant* variant) const;
  void RemoveDesignVariant(const CDocVariant* variant);
  // Whether entry i is a private copy that this variant (jointly) owns.
  BOOL OwnsDesignVariant(int i) const;

  // --- Part variants and owner ---
  CSymbolPartVariant* GetPartVariant(int i) const;
  int GetPartVariantCount() const { return static_cast<int>(m_users.GetSize()); }
  // Joins unless listed (no deletion rule).
  void JoinPartVariant(CSymbolPartVariant* partVariant);
  // After reading: cells listed here that name another variant go.
  void DropStrayPartVariants();
  // Every occurrence leaves; FALSE when the variant, left with neither
  // owner nor part variants, deleted itself.
  bool RemovePartVariant(CSymbolPartVariant* partVariant);
  // Null lets go: FALSE when the variant deleted itself.
  bool SetOwner(CSymbol* symbol);

  // --- Attributes ---
  CStringAttribute* GetAttribute(int i) const;
  int GetAttributeCount() const { return static_cast<int>(m_attributes.GetSize()); }
  // Keywords matched upper-cased, as they are held.
  CStringAttribute* FindAttribute(const CString& keyword) const;
  CStringAttribute* FindAttributeByType(SHORT kind) const;
  // Appends a duplicate and answers it.
  CStringAttribute* AddAttribute(const CStringAttribute& attribute);
  // The value (and keyword) of the attribute goes into the variant's
  // attribute of that keyword and every part variant follows.
  CStringAttribute* UpdateAttribute(const CVlAttribute& attribute);

  // Same name, same counts, every design variant matched. Values are not
  // compared.
  BOOL IsEqual(const CSymbolVariant& other) const;

  const CString& GetName() const { return m_strName; }
  void SetName(const CString& name) { m_strName = name; }

 private:
  // One served design variant. `owned` holds it when it is a private copy
  // (shared by every variant that lists the same copy); the document's own
  // entries are not held.
  struct DesignEntry {
    CDocVariant* variant = nullptr;
    std::shared_ptr<CDocVariant> owned;
  };
  void AddEntry(DesignEntry entry);
  // The hold on a private copy this variant lists; null for the others.
  std::shared_ptr<CDocVariant> OwnedCopyOf(const CDocVariant* variant) const;
  // Whether the archive's document holds this very object as its own.
  static bool IsDocumentsOwn(CArchive& ar, const CDocVariant* variant);

  // The served design variants in order (mostly one, kept in the
  // variant); the private copies among them are held in m_ownedCopies too.
  InlineList<CDocVariant*, 1> m_designVariants;
  // Mostly none: the list is made with the first.
  std::unique_ptr<std::vector<std::shared_ptr<CDocVariant>>> m_ownedCopies;
  // Mostly none and the three values: kept in the variant.
  SmallObList<1> m_alternatives;  // CAlternatives, owned
  SmallObList<3> m_attributes;    // CStringAttribute, owned
  CString m_strName;
};
